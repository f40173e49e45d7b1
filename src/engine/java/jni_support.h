// What the parts of the JNI backend share: the reflection lookups of a VM,
// local references that delete themselves, Java strings, and Java exceptions
// turned into error texts.
#pragma once

#ifdef SKYGUARD_JNI

#include <jni.h>

#include <string>
#include <utility>

#include "engine/java/jni_backend.h"
#include "engine/java/jni_text.h"

struct JniBackend::Lookups {
    jclass classClass = nullptr, stringClass = nullptr, stringArrayClass = nullptr,
           loaderClass = nullptr;
    jclass intType = nullptr;  // int.class
    jmethodID classGetName = nullptr, classIsPrimitive = nullptr, classGetMethods = nullptr,
              classGetConstructors = nullptr, classGetField = nullptr,
              classGetDeclaredField = nullptr;
    jmethodID methodGetName = nullptr, methodGetModifiers = nullptr,
              methodGetParameterTypes = nullptr, methodGetReturnType = nullptr,
              ctorGetParameterTypes = nullptr;
    jmethodID fieldGetModifiers = nullptr, fieldGetType = nullptr, fieldGetDeclaringClass = nullptr;
    jmethodID loaderLoadClass = nullptr;

    void Release(JNIEnv* env) {
        for (jclass* c : {&classClass, &stringClass, &stringArrayClass, &loaderClass, &intType}) {
            if (*c) env->DeleteGlobalRef(*c);
            *c = nullptr;
        }
    }
};

namespace jni {

using Lookups = JniBackend::Lookups;

// A JNI local reference, deleted when it goes.
template <class T>
class Local {
public:
    Local() = default;
    Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    Local(Local&& o) noexcept : env_(o.env_), ref_(std::exchange(o.ref_, nullptr)) {}
    Local& operator=(Local&& o) noexcept {
        if (this != &o) {
            Reset();
            env_ = o.env_;
            ref_ = std::exchange(o.ref_, nullptr);
        }
        return *this;
    }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    ~Local() { Reset(); }
    [[nodiscard]] T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    void Reset() {
        if (ref_) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// Room for the local references of one bridge operation, all freed at its end.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(64) == 0) {
        if (!pushed_) env->ExceptionClear();  // out of memory: go on in the caller's frame
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }

private:
    JNIEnv* env_;
    bool pushed_;
};

using JniText::NewJString;
using JniText::ReadString;
// Clears a pending Java exception and tells what it was ("java.lang.X:
// message"); empty when none was pending.
std::string TakeException(JNIEnv* env);
// True when the last JNI call threw: `error` tells what failed and why, and
// the exception is cleared.
bool Threw(JNIEnv* env, std::string& error, const std::string& what = {});
bool IsPrimitive(JNIEnv* env, const Lookups& l, jclass c);
std::string ClassName(JNIEnv* env, const Lookups& l, jclass c);

}  // namespace jni

#endif  // SKYGUARD_JNI
