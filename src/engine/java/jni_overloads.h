// The overload resolver of the JNI backend: which public method or
// constructor of a class takes a call's arguments. A member fits when each
// parameter type takes its argument (Int: int; String: String or a super
// type; StringArray: String[] or a super type; Object: the object's class or
// a super type, any reference type for null; Runnable: the runnable class
// or a super type); among those that fit, the one whose every parameter is
// as narrow as every other's is called.
#pragma once

#ifdef SKYGUARD_JNI

#include <string>
#include <vector>

#include "engine/java/jni_support.h"

namespace jni {

using Kind = JavaArg::Kind;

inline constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// "int", "String", ... as a message names an argument's kind; "(int, String)".
const char* KindName(Kind k);
std::string KindsText(const JavaArgs& args);

// An argument checked and converted ahead of the member search.
struct Prepared {
    Kind kind = Kind::Int;
    std::u16string text;                // String
    std::vector<std::u16string> texts;  // StringArray
    jobject object = nullptr;           // Object: the global reference, null for Java's null
    Local<jclass> objectClass;          // Object, when not null
};

// Whether a parameter of type `param` takes the argument.
bool Fits(JNIEnv* env, const Lookups& l, jclass param, const Prepared& p, jclass runnable);

enum class MemberKind { Instance, Static, Constructor };

// The most specific public member of `cls` (a method named `name`, or a
// constructor) that takes the arguments; null with `error` set when none, or
// several equally, fit.
Local<jobject> FindMember(JNIEnv* env, const Lookups& l, jclass cls, MemberKind kind,
                          const std::string& name, const JavaArgs& args,
                          const std::vector<Prepared>& prepared, jclass runnable,
                          std::string& error);

// A return type as its JNI signature letter: V, L for any reference, or a primitive's.
char ReturnLetter(JNIEnv* env, const Lookups& l, jclass type);

}  // namespace jni

#endif  // SKYGUARD_JNI
