// The JNI backend of the Java bridge: real Java classes and objects in a
// Java VM. It serves the Android build, and on desktop it runs against an
// embedded JVM in tests.
//
// Members are found by reflection: a method or constructor fits when its
// parameter types take the arguments (Int: int; String: String or a super
// type such as CharSequence; StringArray: String[] or a super type; Object:
// the object's class or a super type, any reference type for null; Runnable:
// Runnable or Object), and among those that fit the most specific one is
// called. Static fields of any object type are read the same way.
//
// Runnables are objects of the app's runnable class (Java::SetRunnableClass;
// it declares the natives run0(long) and release0(long) and must be in the
// app); each holds its C++ function until it has run once or until Java
// collects it.
//
// Handles hold JNI global references, released when the last copy goes
// (attaching the thread if needed). Every Java exception is described into
// the result's error and cleared. Any thread may call in; threads this
// backend attaches are detached when they end.
#pragma once

#ifdef SKYGUARD_JNI

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/java.h"

class JniBackend final : public JavaBackend {
public:
    // The backend of the process. On Android its first use takes SDL's Java
    // VM and the activity's class loader.
    [[nodiscard]] static std::shared_ptr<JniBackend> Shared();

    JniBackend();
    ~JniBackend() override;
    JniBackend(const JniBackend&) = delete;
    JniBackend& operator=(const JniBackend&) = delete;

    // The VM calls go to. Set once, before the first call; a different VM
    // forgets the class loader and what was looked up in the old one.
    void SetVm(JavaVM* vm);
    // Classes are loaded through this java.lang.ClassLoader when set (a
    // native thread's FindClass sees only system classes on Android); null
    // goes back to JNIEnv::FindClass. False, with an error line, when
    // `loader` is no class loader or there is no VM.
    bool SetClassLoader(jobject loader);
    // The JNI global reference behind a handle of this backend; null for an
    // empty handle or one of another backend. Valid while the handle lives.
    [[nodiscard]] static jobject Handle(const JavaObject& obj);
    [[nodiscard]] static jclass Handle(const JavaClass& cls);

    // JavaBackend
    JavaClass FindClass(const std::string& name, std::string& error) override;
    JavaResult GetStaticObject(const JavaClass& cls, const std::string& field) override;
    JavaResult NewObject(const JavaClass& cls, const JavaArgs& args) override;
    JavaResult Invoke(const JavaObject* obj, const JavaClass* cls, const std::string& method,
                      const JavaArgs& args, JavaReturn ret) override;

    struct Lookups;  // reflection classes and method ids of one VM

private:
    // The thread's JNIEnv and the lookups, made on first use; null with `error` set.
    JNIEnv* Enter(const Lookups*& lookups, std::string& error);
    // The NativeRunnable class, found and given its natives on first use.
    jclass RunnableClass(JNIEnv* env, const Lookups& l, jmethodID& ctor, std::string& error);
    jclass LoadClass(JNIEnv* env, const Lookups& l, const std::string& name, std::string& error);
    // The two halves of turning JavaArgs into a call (see the .cpp).
    struct CallArgs;
    bool PrepareArgs(JNIEnv* env, const Lookups& l, const JavaArgs& args, CallArgs& call,
                     std::string& error);
    static bool BuildArgs(JNIEnv* env, const Lookups& l, const JavaArgs& args, jmethodID id,
                          const char* what, CallArgs& call, std::string& error);

    std::mutex mutex_;
    JavaVM* vm_ = nullptr;
    jobject loader_ = nullptr;  // global reference
    std::unique_ptr<Lookups> lookups_;
    jclass runnableClass_ = nullptr;  // global reference
    jmethodID runnableCtor_ = nullptr;
};

#endif  // SKYGUARD_JNI
