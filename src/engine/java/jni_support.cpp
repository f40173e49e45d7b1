// What the parts of the JNI backend share (see jni_support.h).
#include "engine/java/jni_support.h"

#ifdef SKYGUARD_JNI

#include "engine/java/jni_text.h"

namespace jni {

// Turns Java failures into C++ strings, so that callers can go on using JNI. TakeException clears
// the pending exception before it asks the throwable for its text, since JNI forbids most calls
// while one is pending; Threw builds on it to fill a caller's error.
std::string TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    Local<jthrowable> t(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string text = "a Java exception";
    if (!t) return text;
    Local<jclass> c(env, env->GetObjectClass(t.get()));
    jmethodID toString = env->GetMethodID(c.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return text;
    }
    Local<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(t.get(), toString)));
    // toString is Java code and may throw as well; that second exception is cleared too, and the
    // general text stands in.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return text;
    }
    return s ? ReadString(env, s.get()) : text;
}

bool Threw(JNIEnv* env, std::string& error, const std::string& what) {
    std::string e = TakeException(env);
    if (e.empty()) return false;
    // With "the members could not be listed" as `what`, the text reads "the members could not be
    // listed: java.lang.X: message".
    error = what.empty() ? e : what + ": " + e;
    return true;
}

bool IsPrimitive(JNIEnv* env, const Lookups& l, jclass c) {
    const bool p = env->CallBooleanMethod(c, l.classIsPrimitive) == JNI_TRUE;
    env->ExceptionClear();  // Class.isPrimitive does not throw
    return p;
}

std::string ClassName(JNIEnv* env, const Lookups& l, jclass c) {
    Local<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(c, l.classGetName)));
    if (env->ExceptionCheck() || !s) {
        env->ExceptionClear();
        return "?";
    }
    return ReadString(env, s.get());
}

}  // namespace jni

#endif  // SKYGUARD_JNI
