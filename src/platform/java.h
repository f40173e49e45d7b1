// The Java bridge: Java classes and objects by name, static fields, method
// calls with int, string, string-array, object and runnable arguments, and
// string or object results. It is shaped after JNI so that the Android build
// serves it with real JNI calls; on desktop the C++ host stand-in answers.
//
//   JavaClass app = Java::FindClass("com.example.app.MainApp");
//   JavaObject activity = Java::GetStaticObject(app, "currentActivity");
//   Java::Call(activity, "showNotice", {JavaArg(3)});
//   std::optional<std::string> name = Java::CallString(activity, "getUserName");
//
// Failures (no such class, method or field, a missing object, a Java
// exception) are answered by empty handles, false or none, with an error line
// in the log. Nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A backend's reference to a Java class or object (a JNI global reference,
// or a desktop host object). Shared by the handles that copy it.
class JavaRef {
public:
    explicit JavaRef(std::string className) : className_(std::move(className)) {}
    virtual ~JavaRef() = default;
    JavaRef(const JavaRef&) = delete;
    JavaRef& operator=(const JavaRef&) = delete;
    [[nodiscard]] const std::string& ClassName() const { return className_; }

private:
    std::string className_;
};

// A Java class handle; empty when the class was not found.
class JavaClass {
public:
    JavaClass() = default;
    explicit JavaClass(std::shared_ptr<JavaRef> ref) : ref_(std::move(ref)) {}
    explicit operator bool() const { return ref_ != nullptr; }
    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] const std::shared_ptr<JavaRef>& Ref() const { return ref_; }

private:
    std::shared_ptr<JavaRef> ref_;
};

// A Java object handle; empty is Java's null.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaRef> ref) : ref_(std::move(ref)) {}
    explicit operator bool() const { return ref_ != nullptr; }
    [[nodiscard]] const std::string& ClassName() const;
    [[nodiscard]] const std::shared_ptr<JavaRef>& Ref() const { return ref_; }
    bool operator==(const JavaObject& o) const { return ref_ == o.ref_; }

private:
    std::shared_ptr<JavaRef> ref_;
};

// A java.lang.Runnable whose run() calls back into the game (on Android, on
// the UI thread: it must not touch scene objects).
using JavaRunnable = std::function<void()>;

// One argument of a Java call.
class JavaArg {
public:
    enum class Kind { Int, String, StringArray, Object, Runnable };
    JavaArg(std::int32_t v) : kind_(Kind::Int), int_(v) {}                      // NOLINT
    JavaArg(const char* s) : kind_(Kind::String), str_(s ? s : "") {}            // NOLINT
    JavaArg(std::string s) : kind_(Kind::String), str_(std::move(s)) {}          // NOLINT
    JavaArg(std::vector<std::string> a) : kind_(Kind::StringArray), arr_(std::move(a)) {}  // NOLINT
    JavaArg(JavaObject o) : kind_(Kind::Object), obj_(std::move(o)) {}           // NOLINT
    JavaArg(JavaRunnable r) : kind_(Kind::Runnable), run_(std::move(r)) {}       // NOLINT

    [[nodiscard]] Kind GetKind() const { return kind_; }
    [[nodiscard]] std::int32_t Int() const { return int_; }
    [[nodiscard]] const std::string& String() const { return str_; }
    [[nodiscard]] const std::vector<std::string>& StringArray() const { return arr_; }
    [[nodiscard]] const JavaObject& Object() const { return obj_; }
    [[nodiscard]] const JavaRunnable& Runnable() const { return run_; }

private:
    Kind kind_;
    std::int32_t int_ = 0;
    std::string str_;
    std::vector<std::string> arr_;
    JavaObject obj_;
    JavaRunnable run_;
};

using JavaArgs = std::vector<JavaArg>;

// What a call is expected to give back (the JNI method signature's return).
enum class JavaReturn { Void, String, Object };

struct JavaResult {
    bool ok = false;
    std::string error;    // why it failed
    std::string text;     // JavaReturn::String
    JavaObject object;    // JavaReturn::Object (may be null on success)
};

// An implementation of the bridge: JNI on Android, the desktop host here,
// recording stand-ins in tests. Called on the main thread.
class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    [[nodiscard]] virtual JavaClass FindClass(const std::string& name, std::string& error) = 0;
    [[nodiscard]] virtual JavaResult GetStaticObject(const JavaClass& cls, const std::string& field) = 0;
    [[nodiscard]] virtual JavaResult NewObject(const JavaClass& cls, const JavaArgs& args) = 0;
    // An instance method of `obj`, or a static one of `cls` when obj is empty.
    [[nodiscard]] virtual JavaResult Invoke(const JavaObject* obj, const JavaClass* cls,
                                            const std::string& method, const JavaArgs& args,
                                            JavaReturn ret) = 0;
};

namespace Java {
// The backend in use: the one set, else the default one.
[[nodiscard]] JavaBackend& Backend();
// Replaces the backend (tests); none restores the default one.
void SetBackend(std::shared_ptr<JavaBackend> backend);
// The backend used when none is set: the one installed here (a desktop
// program installs its stand-in for the host), else JNI in a build that has
// it, else none (every call fails with "no Java host"). On Android the
// default is always JNI: installing another is refused with an error line.
void SetDefaultBackend(std::shared_ptr<JavaBackend> backend);
// The app's Java class that carries native runnables (it declares the
// natives run0(long) and release0(long)); a setting of the program, which
// the JNI backend needs for runnable arguments.
void SetRunnableClass(std::string name);
[[nodiscard]] std::string RunnableClass();

// Each logs an error line on failure.
[[nodiscard]] JavaClass FindClass(const std::string& name);
[[nodiscard]] JavaObject GetStaticObject(const JavaClass& cls, const std::string& field);
// A new object of the class, by its constructor with these arguments.
[[nodiscard]] JavaObject New(const std::string& className, const JavaArgs& args = {});
// Void instance and static calls: true when the call was made.
bool Call(const JavaObject& obj, const std::string& method, const JavaArgs& args = {});
bool CallStatic(const JavaClass& cls, const std::string& method, const JavaArgs& args = {});
// Calls with a string or object result: none / empty on failure.
[[nodiscard]] std::optional<std::string> CallString(const JavaObject& obj, const std::string& method,
                                                    const JavaArgs& args = {});
[[nodiscard]] JavaObject CallObject(const JavaObject& obj, const std::string& method,
                                    const JavaArgs& args = {});
[[nodiscard]] JavaObject CallStaticObject(const JavaClass& cls, const std::string& method,
                                          const JavaArgs& args = {});
}  // namespace Java
