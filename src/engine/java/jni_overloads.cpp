// The overload resolver of the JNI backend (see jni_overloads.h).
#include "engine/java/jni_overloads.h"

#ifdef SKYGUARD_JNI

namespace jni {

namespace {
// Picks the Java method or constructor for a call by asking reflection. FindMember lists the
// public members, drops those with the wrong name, staticness or parameter count, and lets Fits
// test the rest parameter by parameter. Survivors are kept as candidates with their parameter
// types, which the ranking at the end compares pairwise. Failures come back as an error text and a
// null reference, with KindsText describing the arguments.
struct Candidate {
    Local<jobject> member;  // java.lang.reflect.Method or Constructor
    std::vector<Local<jclass>> params;
};
}  // namespace

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Int:
            return "int";
        case Kind::String:
            return "String";
        case Kind::StringArray:
            return "String[]";
        case Kind::Object:
            return "Object";
        case Kind::Runnable:
            return "Runnable";
    }
    return "?";
}

// An int and a string give "(int, String)"; no arguments give "()".
std::string KindsText(const JavaArgs& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + std::string(KindName(args[i].GetKind()));
    return out + ")";
}

bool Fits(JNIEnv* env, const Lookups& l, jclass param, const Prepared& p, jclass runnable) {
    switch (p.kind) {
        case Kind::Int:
            // Only int.class itself takes an int: a long, Integer or Object parameter is not a
            // fit, as nothing is widened or boxed here.
            return env->IsSameObject(param, l.intType) == JNI_TRUE;
        case Kind::String:
            return env->IsAssignableFrom(l.stringClass, param) == JNI_TRUE;
        case Kind::StringArray:
            return env->IsAssignableFrom(l.stringArrayClass, param) == JNI_TRUE;
        case Kind::Object:
            // Null has no class to compare, and objectClass is empty then, so this must come
            // before the assignability test. Null fits every reference type and can therefore
            // leave several overloads standing.
            if (!p.object) return !IsPrimitive(env, l, param);
            return env->IsAssignableFrom(p.objectClass.get(), param) == JNI_TRUE;
        case Kind::Runnable:
            return env->IsAssignableFrom(runnable, param) == JNI_TRUE;
    }
    return false;
}

Local<jobject> FindMember(JNIEnv* env, const Lookups& l, jclass cls, MemberKind kind,
                          const std::string& name, const JavaArgs& args,
                          const std::vector<Prepared>& prepared, jclass runnable,
                          std::string& error) {
    const bool ctor = kind == MemberKind::Constructor;
    Local<jobjectArray> all(env, static_cast<jobjectArray>(env->CallObjectMethod(
                                     cls, ctor ? l.classGetConstructors : l.classGetMethods)));
    // A pending exception must be cleared before the next JNI call, so each reflective call is
    // followed by such a check.
    if (Threw(env, error, "the members could not be listed")) return {};
    const jsize n = all ? env->GetArrayLength(all.get()) : 0;
    std::vector<Candidate> fits;
    // Tells "no such name" from "name found, but nothing fits" in the error below. Constructors
    // have no name to miss.
    bool named = ctor;
    for (jsize i = 0; i < n; ++i) {
        Local<jobject> m(env, env->GetObjectArrayElement(all.get(), i));
        if (!ctor) {
            Local<jstring> mname(
                env, static_cast<jstring>(env->CallObjectMethod(m.get(), l.methodGetName)));
            if (Threw(env, error) || !mname) return {};
            if (ReadString(env, mname.get()) != name) continue;
            named = true;
            const jint mods = env->CallIntMethod(m.get(), l.methodGetModifiers);
            if (Threw(env, error)) return {};
            // Class.getMethods mixes static and instance methods. A public static one has
            // modifiers 0x0009, and 0x0009 & 0x0008 is not zero, so it is kept for a Static call
            // only.
            if (((mods & kStaticModifier) != 0) != (kind == MemberKind::Static)) continue;
        }
        Local<jobjectArray> types(
            env, static_cast<jobjectArray>(env->CallObjectMethod(
                     m.get(), ctor ? l.ctorGetParameterTypes : l.methodGetParameterTypes)));
        if (Threw(env, error) || !types) return {};
        const jsize count = env->GetArrayLength(types.get());
        if (static_cast<std::size_t>(count) != prepared.size()) continue;
        // Takes the reference out of m, which is null from here on; a member skipped earlier is
        // freed at the end of its turn.
        Candidate c{std::move(m), {}};
        bool ok = true;
        // Stops at the first misfit, leaving params short, but such a candidate is dropped. Those
        // kept have one type for each argument, so the ranking can index two of them alike.
        for (jsize k = 0; k < count && ok; ++k) {
            Local<jclass> t(env, static_cast<jclass>(env->GetObjectArrayElement(types.get(), k)));
            ok = Fits(env, l, t.get(), prepared[static_cast<std::size_t>(k)], runnable);
            c.params.push_back(std::move(t));
        }
        if (ok) fits.push_back(std::move(c));
    }
    const std::string what = ctor ? std::string("constructor") : name;
    if (fits.empty()) {
        if (!named)
            error = "no public method " + name;
        else if (ctor)
            error = "no public constructor takes " + KindsText(args);
        else
            error = std::string("no public ") +
                    (kind == MemberKind::Static ? "static" : "instance") + " method " + name +
                    " takes " + KindsText(args);
        return {};
    }
    // The one whose every parameter type is as narrow as that of every other.
    for (Candidate& a : fits) {
        // For a string, f(String) beats f(Object), since String is assignable to Object and not
        // the reverse. With two strings, f(String, Object) and f(Object, String) each lose one
        // position, so neither is best. A lone candidate wins at once.
        bool best = true;
        for (const Candidate& b : fits) {
            for (std::size_t k = 0; best && &a != &b && k < a.params.size(); ++k)
                best = env->IsAssignableFrom(a.params[k].get(), b.params[k].get()) == JNI_TRUE;
        }
        // Methods with identical parameter types, such as a bridge method beside its covariant
        // override, tie in both directions, and the first listed wins.
        if (best) return std::move(a.member);
    }
    error = "several public overloads of " + what + " take " + KindsText(args) + " equally";
    return {};
}

char ReturnLetter(JNIEnv* env, const Lookups& l, jclass type) {
    // Class.isPrimitive is true for void too, so 'L' here covers just classes, interfaces and
    // arrays.
    if (!IsPrimitive(env, l, type)) return 'L';
    const std::string n = ClassName(env, l, type);
    if (n == "void") return 'V';
    // boolean and long break the first-letter rule, because B is byte's and L marks a reference.
    // The others follow it: "int" gives 'I'.
    if (n == "boolean") return 'Z';
    if (n == "long") return 'J';
    return static_cast<char>(n.empty() ? '?'
                                       : n[0] - 'a' + 'A');  // byte char short int float double
}

}  // namespace jni

#endif  // SKYGUARD_JNI
