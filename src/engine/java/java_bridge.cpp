// The bridge's free functions: argument checks, error lines, and the
// backend in use: the one the program installs as the default (on desktop
// its host's stand-in), else JNI where the build has it (a phone's build
// installs none, and on Android nothing else can be installed), else none.
#include <mutex>

#include "platform/java.h"
#include "platform/log.h"

#if defined(__ANDROID__) && !defined(SKYGUARD_JNI)
#error "The Android build serves the Java bridge with JNI: define SKYGUARD_JNI"
#endif
#ifdef SKYGUARD_JNI
#include "engine/java/jni_backend.h"
#endif

namespace {
// Routes calls for Java objects and classes to one process-wide backend, turning failures into log
// lines and empty results. The backend lives in a slot behind a mutex and is chosen on first use,
// unless SetBackend has put one there. Calls go through InvokeChecked, which refuses empty handles
// before the backend sees them; class lookups, static fields and constructors have checks of their
// own.
const std::string kEmpty;

// Answers every call with "no Java host": the default until the program
// installs one on a platform without JNI.
class NoHost final : public JavaBackend {
public:
    JavaClass FindClass(const std::string&, std::string& error) override {
        error = kWhy;
        return {};
    }
    JavaResult GetStaticObject(const JavaClass&, const std::string&) override { return Fail(); }
    JavaResult NewObject(const JavaClass&, const JavaArgs&) override { return Fail(); }
    JavaResult Invoke(const JavaObject*, const JavaClass*, const std::string&, const JavaArgs&,
                      JavaReturn) override {
        return Fail();
    }

private:
    static constexpr const char* kWhy = "no Java host";
    static JavaResult Fail() {
        JavaResult r;
        r.error = kWhy;
        return r;
    }
};

// A null current means that no backend has been chosen yet; Backend then fills it from the
// default.
struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<JavaBackend> current;
    std::shared_ptr<JavaBackend> fallback;  // the default, once installed
    std::string runnableClass;
};
BackendSlot& Slot() {
    static BackendSlot s;
    return s;
}

// With the slot's mutex held.
std::shared_ptr<JavaBackend> DefaultBackend(BackendSlot& s) {
    if (s.fallback) return s.fallback;
#ifdef SKYGUARD_JNI
    return JniBackend::Shared();
#else
    // One shared instance, so that asking twice gives the same pointer and SetDefaultBackend can
    // compare by it.
    static const auto none = std::make_shared<NoHost>();
    return none;
#endif
}

void Fail(const std::string& what, const std::string& why) { Log::Error("Java: " + what + " failed: " + why); }

std::string Describe(const JavaObject& obj, const std::string& method) {
    return (obj ? obj.ClassName() : std::string("null")) + "." + method;
}

// Takes an object for an instance call or a class for a static one, with the other pointer null.
// Each failure is logged here once, so callers only have to look at ok.
JavaResult InvokeChecked(const JavaObject* obj, const JavaClass* cls, const std::string& method,
                         const JavaArgs& args, JavaReturn ret) {
    // Built up front because both error paths name the call, as "Class.method", or "null.method"
    // for an empty handle.
    const std::string what = obj ? Describe(*obj, method) : (cls && *cls ? cls->Name() : "null") + "." + method;
    if ((obj && !*obj) || (!obj && (!cls || !*cls))) {
        Fail(what, "no object");
        return {};
    }
    JavaResult r = Java::Backend().Invoke(obj, cls, method, args, ret);
    // A backend may fail without saying why; the log line then reads "unknown error".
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
    // Deferred to the first call, so a default installed during start-up is still picked up.
    if (!s.current) s.current = DefaultBackend(s);
    return *s.current;
}

void SetDefaultBackend(std::shared_ptr<JavaBackend> backend) {
#ifdef __ANDROID__
    // The phone's host is reached through JNI and nothing else.
    if (backend) {
        Log::Error("Java: on Android the default backend is JNI; another was refused");
        return;
    }
#endif
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    // Has to be worked out before fallback changes, since DefaultBackend then still answers with
    // the old default. A backend put in place by SetBackend differs from it and is left alone.
    const bool usingDefault = !s.current || s.current == DefaultBackend(s);
    s.fallback = std::move(backend);
    if (usingDefault) s.current = DefaultBackend(s);
}

void SetRunnableClass(std::string name) {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    s.runnableClass = std::move(name);
}

std::string RunnableClass() {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    return s.runnableClass;
}

void SetBackend(std::shared_ptr<JavaBackend> backend) {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    // Null goes back to the default, so a temporary backend can be taken out again.
    s.current = backend ? std::move(backend) : DefaultBackend(s);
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
    // A field that was read but holds null is no failure: it gives an empty object and no log
    // line.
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
    // A constructor has to yield an object, so a result that is ok but empty counts as a failure
    // too.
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

// nullopt stands for a failed call; an empty string is a valid answer from Java.
std::optional<std::string> CallString(const JavaObject& obj, const std::string& method, const JavaArgs& args) {
    JavaResult r = InvokeChecked(&obj, nullptr, method, args, JavaReturn::String);
    if (!r.ok) return std::nullopt;
    return std::move(r.text);
}

// An empty object may mean failure or a Java null. Only the failure leaves a log line.
JavaObject CallObject(const JavaObject& obj, const std::string& method, const JavaArgs& args) {
    JavaResult r = InvokeChecked(&obj, nullptr, method, args, JavaReturn::Object);
    return r.ok ? r.object : JavaObject{};
}

JavaObject CallStaticObject(const JavaClass& cls, const std::string& method, const JavaArgs& args) {
    JavaResult r = InvokeChecked(nullptr, &cls, method, args, JavaReturn::Object);
    return r.ok ? r.object : JavaObject{};
}

}  // namespace Java
