// The bridge's free functions: argument checks, error lines, and the
// backend in use (JNI on Android, the desktop host elsewhere: on desktop the
// JNI backend is built only for its tests, which set it themselves).
#include <mutex>

#include "platform/java.h"
#include "platform/log.h"

#ifdef __ANDROID__
#ifndef SKYGUARD_JNI
#error "The Android build serves the Java bridge with JNI: define SKYGUARD_JNI"
#endif
#include "engine/java/jni_backend.h"
#else
#include "engine/java/desktop_host.h"
#endif

namespace {
const std::string kEmpty;

struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<JavaBackend> current;
};
BackendSlot& Slot() {
    static BackendSlot s;
    return s;
}

std::shared_ptr<JavaBackend> DefaultBackend() {
#ifdef __ANDROID__
    return JniBackend::Shared();
#else
    return DesktopHost::Shared();
#endif
}

void Fail(const std::string& what, const std::string& why) { Log::Error("Java: " + what + " failed: " + why); }

std::string Describe(const JavaObject& obj, const std::string& method) {
    return (obj ? obj.ClassName() : std::string("null")) + "." + method;
}

JavaResult InvokeChecked(const JavaObject* obj, const JavaClass* cls, const std::string& method,
                         const JavaArgs& args, JavaReturn ret) {
    const std::string what = obj ? Describe(*obj, method) : (cls && *cls ? cls->Name() : "null") + "." + method;
    if ((obj && !*obj) || (!obj && (!cls || !*cls))) {
        Fail(what, "no object");
        return {};
    }
    JavaResult r = Java::Backend().Invoke(obj, cls, method, args, ret);
    if (!r.ok) Fail(what, r.error.empty() ? "unknown error" : r.error);
    return r;
}
}  // namespace

const std::string& JavaClass::Name() const { return ref_ ? ref_->ClassName() : kEmpty; }
const std::string& JavaObject::ClassName() const { return ref_ ? ref_->ClassName() : kEmpty; }

namespace Java {

JavaBackend& Backend() {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    if (!s.current) s.current = DefaultBackend();
    return *s.current;
}

void SetBackend(std::shared_ptr<JavaBackend> backend) {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    s.current = backend ? std::move(backend) : DefaultBackend();
}

JavaClass FindClass(const std::string& name) {
    std::string error;
    JavaClass c = Backend().FindClass(name, error);
    if (!c) Fail("FindClass " + name, error.empty() ? "class not found" : error);
    return c;
}

JavaObject GetStaticObject(const JavaClass& cls, const std::string& field) {
    if (!cls) {
        Fail("static field " + field, "no class");
        return {};
    }
    JavaResult r = Backend().GetStaticObject(cls, field);
    if (!r.ok) {
        Fail("static field " + cls.Name() + "." + field, r.error);
        return {};
    }
    return r.object;
}

JavaObject New(const std::string& className, const JavaArgs& args) {
    JavaClass cls = FindClass(className);
    if (!cls) return {};
    JavaResult r = Backend().NewObject(cls, args);
    if (!r.ok || !r.object) {
        Fail("new " + className, r.error.empty() ? "no object made" : r.error);
        return {};
    }
    return r.object;
}

bool Call(const JavaObject& obj, const std::string& method, const JavaArgs& args) {
    return InvokeChecked(&obj, nullptr, method, args, JavaReturn::Void).ok;
}

bool CallStatic(const JavaClass& cls, const std::string& method, const JavaArgs& args) {
    return InvokeChecked(nullptr, &cls, method, args, JavaReturn::Void).ok;
}

std::optional<std::string> CallString(const JavaObject& obj, const std::string& method, const JavaArgs& args) {
    JavaResult r = InvokeChecked(&obj, nullptr, method, args, JavaReturn::String);
    if (!r.ok) return std::nullopt;
    return std::move(r.text);
}

JavaObject CallObject(const JavaObject& obj, const std::string& method, const JavaArgs& args) {
    JavaResult r = InvokeChecked(&obj, nullptr, method, args, JavaReturn::Object);
    return r.ok ? r.object : JavaObject{};
}

JavaObject CallStaticObject(const JavaClass& cls, const std::string& method, const JavaArgs& args) {
    JavaResult r = InvokeChecked(nullptr, &cls, method, args, JavaReturn::Object);
    return r.ok ? r.object : JavaObject{};
}

}  // namespace Java
