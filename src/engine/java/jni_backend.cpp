// The JNI backend of the Java bridge (see jni_backend.h).
#include "engine/java/jni_backend.h"

#ifdef SKYGUARD_JNI

#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/java/jni_overloads.h"
#include "engine/java/jni_support.h"
#include "engine/java/jni_text.h"
#include "platform/log.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace {

using namespace jni;
using JniText::ToModifiedUtf8;
using JniText::ToUtf16;

// Carries bridge calls into a Java VM through JNI, choosing members by reflection and remembering
// each choice in a table per class. Finding a class, reading a field, making an object and
// invoking a method all pass through Enter, which gets the thread's environment, clears a leftover
// exception and makes the shared lookups once. For a call the arguments are checked first, then
// the member is found, then the JNI values are built, and last Java runs. Objects come back as
// JniRef handles owning global references. The backend's fields, the table registry and each table
// have separate mutexes.
constexpr jint kJniVersion = JNI_VERSION_1_6;

// ------------------------------------------------------------- threads

// Detaches, when its thread ends, a thread this backend attached: Android
// aborts on threads that end attached.
struct AttachedThread {
    // Stays null on threads that something else attached, so those are left attached when they
    // end.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

// Gives the environment of the calling thread, attaching the thread if needed. The pointer belongs
// to that thread and must not be kept for another one.
JNIEnv* EnvFor(JavaVM* vm, std::string& error) {
    if (!vm) {
        error = "no Java VM";
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (rc == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other codes mean the VM refuses this JNI
    // version.
    if (rc != JNI_EDETACHED) {
        error = "the Java VM does not offer JNI 1.6";
        return nullptr;
    }
    JavaVMAttachArgs attach{kJniVersion, const_cast<char*>("native bridge"), nullptr};
#ifdef __ANDROID__
    // Android's JNI header declares this parameter as JNIEnv**, while the usual one takes void**.
    rc = vm->AttachCurrentThread(&env, &attach);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &attach);
#endif
    if (rc != JNI_OK || !env) {
        error = "this thread could not be attached to the Java VM";
        return nullptr;
    }
    // Reached only after this code attached the thread, so the thread's end undoes just that
    // attachment.
    tAttached.vm = vm;
    return env;
}

// Collects the classes and method ids the backend uses, all or nothing. After the first failure
// the helpers return null without calling JNI, so a missing class is not passed to GetMethodID,
// and error keeps the first cause.
std::unique_ptr<Lookups> MakeLookups(JNIEnv* env, std::string& error) {
    auto l = std::make_unique<Lookups>();
    bool ok = true;
    auto fail = [&](const std::string& what) {
        if (ok) error = "the Java VM has no " + what + ": " + TakeException(env);
        ok = false;
    };
    auto cls = [&](const char* name) -> jclass {
        if (!ok) return nullptr;
        Local<jclass> c(env, env->FindClass(name));
        // Local references end with the native call or frame and belong to one thread. The lookups
        // are shared by threads and later calls, so they need global ones.
        auto g = c ? static_cast<jclass>(env->NewGlobalRef(c.get())) : nullptr;
        if (!g) fail(name);
        return g;
    };
    auto method = [&](jclass c, const char* name, const char* sig) -> jmethodID {
        if (!ok) return nullptr;
        jmethodID id = env->GetMethodID(c, name, sig);
        if (!id) fail(std::string(name) + sig);
        return id;
    };
    l->classClass = cls("java/lang/Class");
    l->stringClass = cls("java/lang/String");
    l->stringArrayClass = cls("[Ljava/lang/String;");
    l->loaderClass = cls("java/lang/ClassLoader");
    if (ok) {
        // FindClass cannot name a primitive type, so int.class is read from the static field
        // Integer.TYPE.
        Local<jclass> integer(env, env->FindClass("java/lang/Integer"));
        jfieldID type =
            integer ? env->GetStaticFieldID(integer.get(), "TYPE", "Ljava/lang/Class;") : nullptr;
        Local<jobject> t(env, type ? env->GetStaticObjectField(integer.get(), type) : nullptr);
        l->intType = t ? static_cast<jclass>(env->NewGlobalRef(t.get())) : nullptr;
        if (!l->intType) fail("int.class");
    }
    // These three serve only to get method ids, so no global references are kept for them.
    Local<jclass> methodClass(env, ok ? env->FindClass("java/lang/reflect/Method") : nullptr);
    Local<jclass> ctorClass(env, ok ? env->FindClass("java/lang/reflect/Constructor") : nullptr);
    Local<jclass> fieldClass(env, ok ? env->FindClass("java/lang/reflect/Field") : nullptr);
    if (ok && (!methodClass || !ctorClass || !fieldClass)) fail("java.lang.reflect");
    const jclass c = l->classClass;
    l->classGetName = method(c, "getName", "()Ljava/lang/String;");
    l->classIsPrimitive = method(c, "isPrimitive", "()Z");
    l->classGetMethods = method(c, "getMethods", "()[Ljava/lang/reflect/Method;");
    l->classGetConstructors = method(c, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    l->classGetField = method(c, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    l->classGetDeclaredField =
        method(c, "getDeclaredField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    l->methodGetName = method(methodClass.get(), "getName", "()Ljava/lang/String;");
    l->methodGetModifiers = method(methodClass.get(), "getModifiers", "()I");
    l->methodGetParameterTypes =
        method(methodClass.get(), "getParameterTypes", "()[Ljava/lang/Class;");
    l->methodGetReturnType = method(methodClass.get(), "getReturnType", "()Ljava/lang/Class;");
    l->ctorGetParameterTypes = method(ctorClass.get(), "getParameterTypes", "()[Ljava/lang/Class;");
    l->fieldGetModifiers = method(fieldClass.get(), "getModifiers", "()I");
    l->fieldGetType = method(fieldClass.get(), "getType", "()Ljava/lang/Class;");
    l->fieldGetDeclaringClass =
        method(fieldClass.get(), "getDeclaringClass", "()Ljava/lang/Class;");
    l->loaderLoadClass =
        method(l->loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!ok) {
        // Gives back the global references made before the failure.
        l->Release(env);
        return nullptr;
    }
    return l;
}

// ---------------------------------------------------------- method tables
// The members a class's calls were resolved to, so that each call after the
// first of its kind goes straight to its method: per class, keyed by the
// member's name, its kind and the kinds of the arguments (an object
// argument by its class). The handles of the class and of its objects share
// the table; it holds the class (a global reference, so that the method ids
// stay valid) and goes with the last of them.

struct CachedMember {
    jmethodID id = nullptr;
    // Constructors leave this at 'V' and use only the id.
    char letter = 'V';           // the return type's signature letter
    bool returnsString = false;  // the return type is String (or a super type of it)
    std::string returnName;      // the return type, for error lines
};

class ClassTable {
public:
    // Takes over the global reference; the destructor deletes it.
    ClassTable(JavaVM* vm, jclass global, std::uint64_t serial)
        : vm_(vm), class_(global), serial_(serial) {}
    ~ClassTable() {
        std::string error;
        // The last handle may go on a thread Java has not seen, so EnvFor may attach it here.
        // Without an environment the reference cannot be deleted.
        if (JNIEnv* env = EnvFor(vm_, error)) env->DeleteGlobalRef(class_);
    }
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;
    [[nodiscard]] jclass Class() const { return class_; }
    [[nodiscard]] JavaVM* Vm() const { return vm_; }
    // Never reused, unlike an address: it names the class in other tables' keys.
    [[nodiscard]] std::uint64_t Serial() const { return serial_; }
    bool Find(const std::string& key, CachedMember& out) {
        std::lock_guard lock(mutex_);
        auto it = members_.find(key);
        if (it == members_.end()) return false;
        // Copied out, so the caller can use the member after the lock is gone.
        out = it->second;
        return true;
    }
    void Put(const std::string& key, const CachedMember& m) {
        std::lock_guard lock(mutex_);
        // emplace keeps an existing entry. Two threads may resolve the same call at once, and the
        // later result is dropped.
        members_.emplace(key, m);
    }

private:
    JavaVM* vm_;
    jclass class_;
    std::uint64_t serial_;
    std::mutex mutex_;
    std::unordered_map<std::string, CachedMember> members_;
};

// The live tables by class name (a name may stand for several classes, one
// per class loader), for the handles made next.
struct ClassTables {
    std::mutex mutex;
    // Weak pointers, so that this registry does not keep a class loaded once its last handle is
    // gone.
    std::unordered_map<std::string, std::vector<std::weak_ptr<ClassTable>>> byName;
    std::uint64_t nextSerial = 1;
};
ClassTables& Tables() {
    static ClassTables t;
    return t;
}

// The table of class `cls` (a local or global reference) named `name`; null
// when no global reference could be made.
std::shared_ptr<ClassTable> TableFor(JNIEnv* env, JavaVM* vm, jclass cls, const std::string& name) {
    ClassTables& t = Tables();
    // Held through search and insertion, so two threads cannot make separate tables for one class.
    std::lock_guard lock(t.mutex);
    auto& tables = t.byName[name];
    std::erase_if(tables, [](const std::weak_ptr<ClassTable>& w) { return w.expired(); });
    for (const auto& w : tables) {
        std::shared_ptr<ClassTable> table = w.lock();
        // Two references to one class need not have equal pointers, so the VM has to compare them.
        // The VM test comes first, because a reference from another VM means nothing to this env.
        if (table && table->Vm() == vm && env->IsSameObject(table->Class(), cls)) return table;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    if (!global) return nullptr;
    auto table = std::make_shared<ClassTable>(vm, global, t.nextSerial++);
    tables.push_back(table);
    return table;
}

// --------------------------------------------------------------- handles

class JniRef final : public JavaRef {
public:
    // Takes over the global reference. The table is shared with other handles of the same class.
    JniRef(std::string name, JavaVM* vm, jobject global, std::shared_ptr<ClassTable> table)
        : JavaRef(std::move(name)), vm_(vm), ref_(global), table_(std::move(table)) {}
    ~JniRef() override {
        std::string error;
        if (JNIEnv* env = EnvFor(vm_, error)) env->DeleteGlobalRef(ref_);
    }
    [[nodiscard]] jobject Get() const { return ref_; }
    // The members of the object's class, or of the class a class handle is.
    [[nodiscard]] ClassTable& Table() const { return *table_; }

private:
    JavaVM* vm_;
    jobject ref_;
    std::shared_ptr<ClassTable> table_;
};

// A handle named `name` for `local`, whose calls resolve in the table of
// class `cls`, named `className`.
std::shared_ptr<JavaRef> Share(JNIEnv* env, jobject local, jclass cls, std::string name,
                               const std::string& className) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) return nullptr;
    // Made before the object's own global reference, so a failure here leaves nothing to delete.
    std::shared_ptr<ClassTable> table = TableFor(env, vm, cls, className);
    if (!table) return nullptr;
    jobject global = env->NewGlobalRef(local);
    if (!global) return nullptr;
    return std::make_shared<JniRef>(std::move(name), vm, global, std::move(table));
}

const JniRef* RefOf(const std::shared_ptr<JavaRef>& ref) {
    // Null for an empty handle and for one made by another backend, so callers can refuse both.
    return dynamic_cast<const JniRef*>(ref.get());
}

// A handle for a local reference; null gives the empty handle.
bool Wrap(JNIEnv* env, const Lookups& l, jobject local, JavaObject& out, std::string& error) {
    out = {};
    if (!local) return true;
    Local<jclass> c(env, env->GetObjectClass(local));
    const std::string name = ClassName(env, l, c.get());
    std::shared_ptr<JavaRef> ref = Share(env, local, c.get(), name, name);
    if (!ref) {
        // A failed NewGlobalRef may leave an exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        error = "no JNI global reference could be made";
        return false;
    }
    out = JavaObject(std::move(ref));
    return true;
}

// ------------------------------------------------------------- runnables

JavaRunnable* FromHandle(jlong handle) {
    // Reverses the cast in Build: the function's address travels through Java as a long. The step
    // through intptr_t fits it to the pointer size, which may be 32 bits.
    return reinterpret_cast<JavaRunnable*>(static_cast<std::intptr_t>(handle));
}

// NativeRunnable.run0: runs the function once and frees it.
void JNICALL RunNative(JNIEnv*, jclass, jlong handle) {
    // Takes ownership at once, so the function is freed even when it throws. Both natives free
    // what the handle points to, so a nonzero handle may reach only one of them, and once.
    std::unique_ptr<JavaRunnable> run(FromHandle(handle));
    if (!run) return;
    // A C++ exception must not unwind into the Java frames that called this, so everything is
    // caught and logged.
    try {
        (*run)();
    } catch (const std::exception& e) {
        Log::Error(std::string("Java: a runnable failed: ") + e.what());
    } catch (...) {
        Log::Error("Java: a runnable failed");
    }
}

// NativeRunnable.release0: a runnable collected before it ran.
void JNICALL ReleaseNative(JNIEnv*, jclass, jlong handle) {
    delete FromHandle(handle);
}

// ------------------------------------------------------------- arguments

bool Prepare(const JavaArgs& args, std::vector<Prepared>& out, std::string& error) {
    out.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const JavaArg& a = args[i];
        Prepared& p = out[i];
        p.kind = a.GetKind();
        // Counted from 1 for the error text: the argument at index 0 is reported as "argument 1".
        const std::string which = "argument " + std::to_string(i + 1);
        switch (p.kind) {
            case Kind::Int:
                break;
            case Kind::String:
                if (!ToUtf16(a.String(), p.text)) {
                    error = which + " is not valid UTF-8";
                    return false;
                }
                break;
            case Kind::StringArray:
                p.texts.resize(a.StringArray().size());
                for (std::size_t k = 0; k < p.texts.size(); ++k) {
                    if (!ToUtf16(a.StringArray()[k], p.texts[k])) {
                        error = which + " element " + std::to_string(k + 1) + " is not valid UTF-8";
                        return false;
                    }
                }
                break;
            case Kind::Object:
                // An empty object passes the check and leaves p.object null, which Java receives
                // as null.
                if (a.Object()) {
                    // Borrowed from the handle's global reference, so it is valid while args is.
                    p.object = JniBackend::Handle(a.Object());
                    if (!p.object) {
                        error = which + " is an object of another Java backend";
                        return false;
                    }
                }
                break;
            case Kind::Runnable:
                // Refused now, while the caller can still be told, instead of when Java runs it
                // later.
                if (!a.Runnable()) {
                    error = which + " is an empty runnable";
                    return false;
                }
                break;
        }
    }
    return true;
}

// The call's argument values. Strings and arrays are local references of
// the operation's frame; a runnable's function belongs to its Java object
// from the moment that exists.
bool Build(JNIEnv* env, const Lookups& l, const JavaArgs& args,
           const std::vector<Prepared>& prepared, jclass runnable, jmethodID runnableCtor,
           std::vector<jvalue>& values, std::vector<Local<jobject>>& locals, std::string& error) {
    // Sized once at the start, so each value is written at its argument's own index.
    values.assign(args.size(), jvalue{});
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Prepared& p = prepared[i];
        const std::string which = "argument " + std::to_string(i + 1);
        switch (p.kind) {
            case Kind::Int:
                values[i].i = args[i].Int();
                break;
            case Kind::String: {
                Local<jobject> s(env, NewJString(env, p.text));
                if (Threw(env, error, which)) return false;
                values[i].l = s.get();
                // values holds the bare reference and owns nothing; locals keeps it alive until
                // the call has been made.
                locals.push_back(std::move(s));
                break;
            }
            case Kind::StringArray: {
                Local<jobject> arr(env, env->NewObjectArray(static_cast<jsize>(p.texts.size()),
                                                            l.stringClass, nullptr));
                if (Threw(env, error, which)) return false;
                for (std::size_t k = 0; k < p.texts.size(); ++k) {
                    // Each element's local reference ends with its turn of the loop, so a long
                    // array does not fill the local reference table. The Java array keeps the
                    // string.
                    Local<jstring> s(env, NewJString(env, p.texts[k]));
                    if (Threw(env, error, which)) return false;
                    env->SetObjectArrayElement(static_cast<jobjectArray>(arr.get()),
                                               static_cast<jsize>(k), s.get());
                    if (Threw(env, error, which)) return false;
                }
                values[i].l = arr.get();
                locals.push_back(std::move(arr));
                break;
            }
            case Kind::Object:
                values[i].l = p.object;
                break;
            case Kind::Runnable: {
                // A copy, as Java may run it long after args is gone. While the unique_ptr holds
                // it, a constructor that throws leaves nothing behind.
                auto fn = std::make_unique<JavaRunnable>(args[i].Runnable());
                jvalue handle;
                handle.j = static_cast<jlong>(reinterpret_cast<std::intptr_t>(fn.get()));
                Local<jobject> r(env, env->NewObjectA(runnable, runnableCtor, &handle));
                if (Threw(env, error, which)) return false;
                // Has to wait until the Java object exists. If a later argument then fails, the
                // function belongs to that object and is no longer freed here.
                fn.release();  // NativeRunnable frees it
                values[i].l = r.get();
                locals.push_back(std::move(r));
                break;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------- member search
// Calls a method of `target` (or a static one of `cls` when target is null);
// the result only for references.
jobject CallMethod(JNIEnv* env, jobject target, jclass cls, jmethodID id, char letter,
                   const jvalue* v) {
    if (target) {
        switch (letter) {
            case 'L':
                return env->CallObjectMethodA(target, id, v);
            case 'Z':
                env->CallBooleanMethodA(target, id, v);
                break;
            case 'B':
                env->CallByteMethodA(target, id, v);
                break;
            case 'C':
                env->CallCharMethodA(target, id, v);
                break;
            case 'S':
                env->CallShortMethodA(target, id, v);
                break;
            case 'I':
                env->CallIntMethodA(target, id, v);
                break;
            case 'J':
                env->CallLongMethodA(target, id, v);
                break;
            case 'F':
                env->CallFloatMethodA(target, id, v);
                break;
            case 'D':
                env->CallDoubleMethodA(target, id, v);
                break;
            default:
                // 'V' ends up here, since it has no case of its own.
                env->CallVoidMethodA(target, id, v);
                break;
        }
        return nullptr;
    }
    // No target means a static call, made on the class with the same choice by letter.
    switch (letter) {
        case 'L':
            return env->CallStaticObjectMethodA(cls, id, v);
        case 'Z':
            env->CallStaticBooleanMethodA(cls, id, v);
            break;
        case 'B':
            env->CallStaticByteMethodA(cls, id, v);
            break;
        case 'C':
            env->CallStaticCharMethodA(cls, id, v);
            break;
        case 'S':
            env->CallStaticShortMethodA(cls, id, v);
            break;
        case 'I':
            env->CallStaticIntMethodA(cls, id, v);
            break;
        case 'J':
            env->CallStaticLongMethodA(cls, id, v);
            break;
        case 'F':
            env->CallStaticFloatMethodA(cls, id, v);
            break;
        case 'D':
            env->CallStaticDoubleMethodA(cls, id, v);
            break;
        default:
            env->CallStaticVoidMethodA(cls, id, v);
            break;
    }
    return nullptr;
}

// The classes of the object arguments, which the member search needs.
void LoadObjectClasses(JNIEnv* env, std::vector<Prepared>& prepared) {
    // Called only when the table has no entry, so repeated calls skip this step. Null objects are
    // passed over, as they have no class to ask for.
    for (Prepared& p : prepared)
        if (p.kind == Kind::Object && p.object && !p.objectClass)
            p.objectClass = Local<jclass>(env, env->GetObjectClass(p.object));
}

// The key of a call in its class's table: the member's kind and name, and
// the arguments' kinds, an object argument by its class. False when an
// argument is an object of another backend (the call fails before).
bool CallKey(MemberKind kind, const std::string& name, const JavaArgs& args, std::string& key) {
    key.clear();
    key += static_cast<char>('0' + static_cast<int>(kind));
    key += name;
    key += '(';
    for (const JavaArg& a : args) {
        switch (a.GetKind()) {
            case Kind::Int:
                key += 'I';
                break;
            case Kind::String:
                key += 'S';
                break;
            case Kind::StringArray:
                key += 'A';
                break;
            case Kind::Runnable:
                key += 'R';
                break;
            case Kind::Object: {
                if (!a.Object()) {
                    // A null has no class, so it gets a letter of its own; the search may choose
                    // differently for it than for an object.
                    key += 'N';
                    break;
                }
                const JniRef* r = RefOf(a.Object().Ref());
                if (!r) return false;
                key += 'O';
                // The serial tells apart classes of one name from different loaders. The ';' ends
                // the number, so "O1;" cannot run into what follows and read as "O12".
                key += std::to_string(r->Table().Serial());
                key += ';';
                break;
            }
        }
    }
    return true;
}

// Lets calls without a runnable work even when no runnable class is set.
bool NeedsRunnable(const JavaArgs& args) {
    for (const JavaArg& a : args)
        if (a.GetKind() == Kind::Runnable) return true;
    return false;
}

#ifdef __ANDROID__
// SDL's Java VM, and the activity's class loader for the game's classes.
void AdoptSdlActivity(JniBackend& backend) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        Log::Error("Java: SDL gives no Java VM");
        return;
    }
    // Has to come before SetClassLoader, which goes through Enter and needs the VM.
    backend.SetVm(vm);
    Local<jobject> activity(env, static_cast<jobject>(SDL_AndroidGetActivity()));
    if (!activity) {
        Log::Error("Java: SDL gives no activity: " + TakeException(env));
        return;
    }
    Local<jclass> c(env, env->GetObjectClass(activity.get()));
    // On a thread attached from native code, Android's FindClass sees the system classes and not
    // the app's. The activity's own loader finds both.
    jmethodID get = env->GetMethodID(c.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!get) {
        Log::Error("Java: the activity has no class loader: " + TakeException(env));
        return;
    }
    Local<jobject> loader(env, env->CallObjectMethod(activity.get(), get));
    // Java may also return null without throwing; the second test catches that.
    if (std::string e = TakeException(env); !e.empty() || !loader) {
        Log::Error("Java: the activity has no class loader: " + e);
        return;
    }
    backend.SetClassLoader(loader.get());
}
#endif

}  // namespace

// ----------------------------------------------------------- JniBackend

std::shared_ptr<JniBackend> JniBackend::Shared() {
    // A function-local static: the setup runs once, even if several threads ask at the same time.
    static const std::shared_ptr<JniBackend> backend = [] {
        auto b = std::make_shared<JniBackend>();
#ifdef __ANDROID__
        AdoptSdlActivity(*b);
#endif
        return b;
    }();
    return backend;
}

JniBackend::JniBackend() = default;

JniBackend::~JniBackend() {
    // Released only where the thread is attached already: at process end
    // the thread may be past attaching.
    JNIEnv* env = nullptr;
    if (!vm_ || vm_->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return;
    if (loader_) env->DeleteGlobalRef(loader_);
    if (runnableClass_) env->DeleteGlobalRef(runnableClass_);
    if (lookups_) lookups_->Release(env);
}

void JniBackend::SetVm(JavaVM* vm) {
    std::lock_guard lock(mutex_);
    // Setting the same VM again keeps the class loader, the runnable class and the lookups.
    if (vm == vm_) return;
    // What was made in the old VM cannot be released through the new one.
    loader_ = nullptr;
    runnableClass_ = nullptr;
    runnableCtor_ = nullptr;
    lookups_.reset();
    vm_ = vm;
}

// Stores a global reference of its own, so the caller may drop the one it passed. A null loader
// removes the current one, and LoadClass goes back to FindClass. On failure the previous loader
// stays in use.
bool JniBackend::SetClassLoader(jobject loader) {
    std::string error;
    const Lookups* l = nullptr;
    JNIEnv* env = Enter(l, error);
    // l is set whenever env is not null, so the order of the tests matters. Calling loadClass on
    // an object of another type would be undefined.
    if (env && loader && env->IsInstanceOf(loader, l->loaderClass) != JNI_TRUE)
        error = "it is no java.lang.ClassLoader";
    jobject global = nullptr;
    if (env && error.empty() && loader) {
        global = env->NewGlobalRef(loader);
        if (!global) error = "no JNI global reference could be made";
    }
    if (!error.empty()) {
        if (env) env->ExceptionClear();
        Log::Error("Java: the class loader could not be set: " + error);
        return false;
    }
    jobject old = nullptr;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(loader_, global);
    }
    // Deleted after the swap. A thread in LoadClass takes its own reference under the same mutex,
    // so it either has that already or sees the new loader.
    if (old) env->DeleteGlobalRef(old);
    return true;
}

// The result is borrowed: it lives as long as the handle does and must not be deleted by the
// caller.
jobject JniBackend::Handle(const JavaObject& obj) {
    const auto* r = dynamic_cast<const JniRef*>(obj.Ref().get());
    return r ? r->Get() : nullptr;
}

jclass JniBackend::Handle(const JavaClass& cls) {
    const auto* r = dynamic_cast<const JniRef*>(cls.Ref().get());
    return r ? static_cast<jclass>(r->Get()) : nullptr;
}

// The way into Java for each operation here. It returns null with error set when there is no VM,
// the thread cannot be attached or the lookups fail; otherwise env and lookups are both usable.
JNIEnv* JniBackend::Enter(const Lookups*& lookups, std::string& error) {
    std::lock_guard lock(mutex_);
    JNIEnv* env = EnvFor(vm_, error);
    if (!env) return nullptr;
    // Most JNI calls are not allowed while an exception is pending, so one left by other code
    // would spoil the calls that follow.
    if (std::string pending = TakeException(env); !pending.empty())
        Log::Warning("Java: a Java exception left pending elsewhere was cleared: " + pending);
    // A failure leaves lookups_ null, so the next call tries again.
    if (!lookups_) lookups_ = MakeLookups(env, error);
    lookups = lookups_.get();
    return lookups ? env : nullptr;
}

// Returns a local reference that the caller has to own. Names may use dots or slashes; each path
// turns them into the form it needs.
jclass JniBackend::LoadClass(JNIEnv* env, const Lookups& l, const std::string& name,
                             std::string& error) {
    std::u16string u;
    if (name.empty()) {
        error = "no class name";
        return nullptr;
    }
    if (!ToUtf16(name, u)) {
        error = "the class name is not valid UTF-8";
        return nullptr;
    }
    Local<jobject> loader;
    {
        std::lock_guard lock(mutex_);
        // Taken under the lock, so the loader stays valid here even if SetClassLoader replaces it
        // during the load.
        if (loader_) loader = Local<jobject>(env, env->NewLocalRef(loader_));
    }
    if (loader) {
        for (char16_t& c : u)
            if (c == u'/') c = u'.';
        Local<jstring> jname(env, NewJString(env, u));
        if (Threw(env, error)) return nullptr;
        auto c = static_cast<jclass>(
            env->CallObjectMethod(loader.get(), l.loaderLoadClass, jname.get()));
        if (Threw(env, error)) return nullptr;
        if (!c) error = "the class loader gave no class";
        return c;
    }
    for (char16_t& c : u)
        if (c == u'.') c = u'/';
    // FindClass wants slashes and JNI's modified UTF-8, which differs from plain UTF-8 for NUL and
    // for characters beyond U+FFFF.
    jclass c = env->FindClass(ToModifiedUtf8(u).c_str());
    if (Threw(env, error)) return nullptr;
    if (!c) error = "class not found";
    return c;
}

jclass JniBackend::RunnableClass(JNIEnv* env, const Lookups& l, jmethodID& ctor,
                                 std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // Once cached, the class stays until SetVm clears it, so the configured name is no longer
        // read. The lock has to end with this block because LoadClass takes it too.
        if (runnableClass_) {
            ctor = runnableCtor_;
            return runnableClass_;
        }
    }
    const std::string runnableClass = Java::RunnableClass();
    if (runnableClass.empty()) {
        error = "runnables need the app's runnable class, and none is set";
        return nullptr;
    }
    Local<jclass> c(env, LoadClass(env, l, runnableClass, error));
    if (!c) {
        error = "runnables need " + runnableClass + ": " + error;
        return nullptr;
    }
    const JNINativeMethod natives[] = {
        {const_cast<char*>("run0"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&RunNative)},
        {const_cast<char*>("release0"), const_cast<char*>("(J)V"),
         reinterpret_cast<void*>(&ReleaseNative)},
    };
    if (env->RegisterNatives(c.get(), natives, 2) != JNI_OK) {
        if (!Threw(env, error, "the natives of NativeRunnable could not be registered"))
            error = "the natives of NativeRunnable could not be registered";
        return nullptr;
    }
    // The constructor has to take the one long in which Build passes the function's address.
    jmethodID id = env->GetMethodID(c.get(), "<init>", "(J)V");
    if (Threw(env, error, "NativeRunnable has no constructor (long)")) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(c.get()));
    if (!global) {
        env->ExceptionClear();
        error = "no JNI global reference could be made";
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // Loading ran without the lock, so another thread may have finished first. The first result
    // stays, and the constructor is read back with its class so that the two belong together.
    if (!runnableClass_) {
        runnableClass_ = global;
        runnableCtor_ = id;
    } else {
        env->DeleteGlobalRef(global);  // another thread was first
    }
    ctor = runnableCtor_;
    return runnableClass_;
}

JavaClass JniBackend::FindClass(const std::string& name, std::string& error) {
    const Lookups* l = nullptr;
    JNIEnv* env = Enter(l, error);
    if (!env) return {};
    // Declared before the local references, so it is destroyed after them. A native thread may not
    // return to Java for a long time, so its local references have to end with the operation.
    LocalFrame frame(env);
    Local<jclass> c(env, LoadClass(env, *l, name, error));
    if (!c) return {};
    const std::string className = ClassName(env, *l, c.get());
    // The class is passed both as the object to hold and as the owner of the table, so static
    // calls through this handle resolve in its own table.
    std::shared_ptr<JavaRef> ref = Share(env, c.get(), c.get(), className, className);
    if (!ref) {
        env->ExceptionClear();
        error = "no JNI global reference could be made";
        return {};
    }
    return JavaClass(std::move(ref));
}

// Goes through reflection because GetStaticFieldID would need the field's type, and the caller
// gives only a name.
JavaResult JniBackend::GetStaticObject(const JavaClass& cls, const std::string& field) {
    JavaResult out;
    const jclass c = Handle(cls);
    if (!c) {
        out.error = cls ? "the class is not one of the JNI backend" : "no class";
        return out;
    }
    std::u16string name;
    if (field.empty() || !ToUtf16(field, name)) {
        out.error = field.empty() ? "no field name" : "the field name is not valid UTF-8";
        return out;
    }
    const Lookups* l = nullptr;
    JNIEnv* env = Enter(l, out.error);
    if (!env) return out;
    LocalFrame frame(env);
    Local<jstring> jname(env, NewJString(env, name));
    if (Threw(env, out.error)) return out;
    // Public fields, inherited ones too, then the class's own of any access
    // (JNI reads those as well).
    Local<jobject> f(env, env->CallObjectMethod(c, l->classGetField, jname.get()));
    if (env->ExceptionCheck()) {
        // getField throws for a name that is not a public field. That exception has to be cleared
        // before the second lookup can be made.
        env->ExceptionClear();
        f = Local<jobject>(env, env->CallObjectMethod(c, l->classGetDeclaredField, jname.get()));
        if (Threw(env, out.error, "no field " + field)) return out;
    }
    const jint mods = env->CallIntMethod(f.get(), l->fieldGetModifiers);
    if (Threw(env, out.error)) return out;
    Local<jclass> type(env, static_cast<jclass>(env->CallObjectMethod(f.get(), l->fieldGetType)));
    if (Threw(env, out.error)) return out;
    // An inherited field belongs to the class that declares it, so the value is read from there
    // and not from c.
    Local<jclass> holder(
        env, static_cast<jclass>(env->CallObjectMethod(f.get(), l->fieldGetDeclaringClass)));
    if (Threw(env, out.error)) return out;
    // The value is read without an object, which is possible only for a static field.
    if ((mods & kStaticModifier) == 0) {
        out.error = "field " + field + " is not static";
        return out;
    }
    // GetStaticObjectField is valid for references only. An int field is refused with a text like
    // "field x is an int, not an object".
    if (IsPrimitive(env, *l, type.get())) {
        out.error =
            "field " + field + " is an " + ClassName(env, *l, type.get()) + ", not an object";
        return out;
    }
    jfieldID id = env->FromReflectedField(f.get());
    Local<jobject> value(env, id ? env->GetStaticObjectField(holder.get(), id) : nullptr);
    if (Threw(env, out.error)) return out;
    // A field holding null succeeds with an empty handle.
    out.ok = Wrap(env, *l, value.get(), out.object, out.error);
    return out;
}

// The arguments of one call: checked and converted before the member is
// chosen, made into JNI values once it is.
struct JniBackend::CallArgs {
    std::vector<Prepared> prepared;
    jclass runnable = nullptr;  // the NativeRunnable class, when a Runnable is passed
    jmethodID runnableCtor = nullptr;
    std::vector<jvalue> values;
    // Owns the local references that values points to, so it has to live until the call is over.
    std::vector<Local<jobject>> locals;
};

// Comes before the member search, which takes both the prepared arguments and the runnable class.
bool JniBackend::PrepareArgs(JNIEnv* env, const Lookups& l, const JavaArgs& args, CallArgs& call,
                             std::string& error) {
    if (!Prepare(args, call.prepared, error)) return false;
    if (!NeedsRunnable(args)) return true;
    call.runnable = RunnableClass(env, l, call.runnableCtor, error);
    return call.runnable != nullptr;
}

bool JniBackend::BuildArgs(JNIEnv* env, const Lookups& l, const JavaArgs& args, jmethodID id,
                           const char* what, CallArgs& call, std::string& error) {
    // A null id means that the reflected member gave no JNI id; no values are built then.
    if (id && Build(env, l, args, call.prepared, call.runnable, call.runnableCtor, call.values,
                    call.locals, error))
        return true;
    // Keeps a more exact message from Build if there is one.
    if (error.empty()) error = std::string(what) + " could not be called";
    return false;
}

JavaResult JniBackend::NewObject(const JavaClass& cls, const JavaArgs& args) {
    JavaResult out;
    const jclass c = Handle(cls);
    if (!c) {
        out.error = cls ? "the class is not one of the JNI backend" : "no class";
        return out;
    }
    const Lookups* l = nullptr;
    JNIEnv* env = Enter(l, out.error);
    if (!env) return out;
    LocalFrame frame(env);
    CallArgs call;
    if (!PrepareArgs(env, *l, args, call, out.error)) return out;
    const JniRef* self = RefOf(cls.Ref());
    std::string key;
    const bool cacheable = self && CallKey(MemberKind::Constructor, {}, args, key);
    CachedMember m;
    // A hit skips the reflective search altogether. Otherwise the member is looked up and stored
    // for the next call with the same kinds of arguments.
    if (!cacheable || !self->Table().Find(key, m)) {
        LoadObjectClasses(env, call.prepared);
        Local<jobject> ctor = FindMember(env, *l, c, MemberKind::Constructor, {}, args,
                                         call.prepared, call.runnable, out.error);
        if (!ctor) return out;
        m.id = env->FromReflectedMethod(ctor.get());
        // A missing id is not stored, so the next call searches again.
        if (cacheable && m.id) self->Table().Put(key, m);
    }
    if (!BuildArgs(env, *l, args, m.id, "the constructor", call, out.error)) return out;
    Local<jobject> obj(env, env->NewObjectA(c, m.id, call.values.data()));
    if (Threw(env, out.error)) return out;
    out.ok = Wrap(env, *l, obj.get(), out.object, out.error);
    return out;
}

// A non-null obj makes an instance call and cls is then ignored; otherwise cls gives a static one.
// The return type is checked before the call, the returned object after it.
JavaResult JniBackend::Invoke(const JavaObject* obj, const JavaClass* cls,
                              const std::string& method, const JavaArgs& args, JavaReturn ret) {
    JavaResult out;
    const jobject target = obj ? Handle(*obj) : nullptr;
    const jclass staticClass = !obj && cls ? Handle(*cls) : nullptr;
    // One test for both forms: the handle in use must come from this backend. The message then
    // tells an empty handle from a foreign one.
    if (obj ? !target : !staticClass) {
        const bool empty = obj ? !*obj : (!cls || !*cls);
        out.error = empty ? (obj ? "no object" : "no class")
                          : (obj ? "the object is not one of the JNI backend"
                                 : "the class is not one of the JNI backend");
        return out;
    }
    if (method.empty()) {
        out.error = "no method name";
        return out;
    }
    const Lookups* l = nullptr;
    JNIEnv* env = Enter(l, out.error);
    if (!env) return out;
    LocalFrame frame(env);
    CallArgs call;
    if (!PrepareArgs(env, *l, args, call, out.error)) return out;
    const MemberKind kind = target ? MemberKind::Instance : MemberKind::Static;
    // The method from the class's table; the first call of its kind searches.
    const JniRef* self = RefOf(obj ? obj->Ref() : cls->Ref());
    std::string key;
    const bool cacheable = self && CallKey(kind, method, args, key);
    CachedMember m;
    if (!cacheable || !self->Table().Find(key, m)) {
        LoadObjectClasses(env, call.prepared);
        // The search starts from the object's actual class, so methods added by a subclass are
        // found too.
        Local<jclass> targetClass(env, target ? env->GetObjectClass(target) : nullptr);
        const jclass c = target ? targetClass.get() : staticClass;
        Local<jobject> found =
            FindMember(env, *l, c, kind, method, args, call.prepared, call.runnable, out.error);
        if (!found) return out;
        Local<jclass> rtype(
            env, static_cast<jclass>(env->CallObjectMethod(found.get(), l->methodGetReturnType)));
        if (Threw(env, out.error)) return out;
        m.letter = ReturnLetter(env, *l, rtype.get());
        // Also true for a return type such as Object or CharSequence, to which a String can be
        // assigned; whether a String really came back is tested after the call.
        m.returnsString =
            m.letter == 'L' && env->IsAssignableFrom(l->stringClass, rtype.get()) == JNI_TRUE;
        m.returnName = ClassName(env, *l, rtype.get());
        m.id = env->FromReflectedMethod(found.get());
        if (cacheable && m.id) self->Table().Put(key, m);
    }
    const bool wantsString = ret == JavaReturn::String;
    // Checked before Java runs, so a refused call has no effects there. Void takes a method of any
    // return type, while asking for a string from an int method gives "it returns int, not a
    // string".
    if (ret != JavaReturn::Void && (m.letter != 'L' || (wantsString && !m.returnsString))) {
        out.error =
            "it returns " + m.returnName + ", not " + (wantsString ? "a string" : "an object");
        return out;
    }
    // Comes after the return check, so a runnable is not handed to Java for a call that will be
    // refused.
    if (!BuildArgs(env, *l, args, m.id, "the method", call, out.error)) return out;
    Local<jobject> result(env,
                          CallMethod(env, target, staticClass, m.id, m.letter, call.values.data()));
    if (Threw(env, out.error)) return out;
    switch (ret) {
        case JavaReturn::Void:
            out.ok = true;
            break;
        case JavaReturn::String:
            if (!result) {
                out.error = "it returned null, not a string";
            } else if (env->IsInstanceOf(result.get(), l->stringClass) != JNI_TRUE) {
                Local<jclass> rc(env, env->GetObjectClass(result.get()));
                out.error = "it returned a " + ClassName(env, *l, rc.get()) + ", not a string";
            } else {
                out.text = ReadString(env, static_cast<jstring>(result.get()));
                out.ok = true;
            }
            break;
        case JavaReturn::Object:
            // A Java null is a success here and gives an empty object.
            out.ok = Wrap(env, *l, result.get(), out.object, out.error);
            break;
    }
    return out;
}

#endif  // SKYGUARD_JNI
