// The test process's Java VM (see jni_test_vm.h).
#include "jni_test_vm.h"

#ifdef SKYGUARD_JNI

#include <jvmti.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace jnitest {
namespace {

struct VmOutput {
    std::mutex mutex;
    std::string pending;  // the unfinished last line
    std::vector<std::string> warnings;
};
VmOutput& Output() {
    static VmOutput o;
    return o;
}

// The VM's printing hook: the text still goes where the VM sent it, and the
// complaints of checked JNI are kept.
jint JNICALL Print(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[4096];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        VmOutput& o = Output();
        std::lock_guard lock(o.mutex);
        o.pending.append(buffer,
                         std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
        for (std::size_t nl; (nl = o.pending.find('\n')) != std::string::npos;) {
            std::string line = o.pending.substr(0, nl);
            o.pending.erase(0, nl + 1);
            if (line.rfind("WARNING", 0) == 0) o.warnings.push_back(std::move(line));
        }
    }
    return std::vfprintf(stream, format, args);
}

// The thread whose local references are counted carries this tag.
constexpr jlong kCountingThread = 0x5ca1ab1e;

jint JNICALL CountRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong,
                       jlong, jlong, jlong*, jlong*, jint, void* data) {
    auto* counts = static_cast<JniReferences*>(data);
    if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++counts->globals;
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info &&
        info->jni_local.thread_tag == kCountingThread)
        ++counts->locals;
    return 0;  // the roots only: follow nothing they refer to
}

}  // namespace

JavaVM* TestVm() {
    static JavaVM* const vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + SKYGUARD_JNI_CLASS_PATH;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},  // JNI misuse is reported
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&Print)},
        };
        JavaVMInitArgs args{JNI_VERSION_1_8, 3, options, JNI_FALSE};
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        return JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) == JNI_OK ? made
                                                                                        : nullptr;
    }();
    return vm;
}

JNIEnv* Env() {
    JNIEnv* env = nullptr;
    if (TestVm()) TestVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

std::vector<std::string> JniWarnings() {
    VmOutput& o = Output();
    std::lock_guard lock(o.mutex);
    return o.warnings;
}

void ClearVmOutput() {
    VmOutput& o = Output();
    std::lock_guard lock(o.mutex);
    o.warnings.clear();
}

JniReferences CountJniReferences() {
    static jvmtiEnv* const jvmti = []() -> jvmtiEnv* {
        jvmtiEnv* e = nullptr;
        if (!TestVm() ||
            TestVm()->GetEnv(reinterpret_cast<void**>(&e), JVMTI_VERSION_1_2) != JNI_OK)
            return nullptr;
        jvmtiCapabilities caps{};
        caps.can_tag_objects = 1;  // FollowReferences needs it
        return e->AddCapabilities(&caps) == JVMTI_ERROR_NONE ? e : nullptr;
    }();
    if (!jvmti) return {};
    // Tag this thread's Thread object, so that its local references are
    // told from those of the VM's own threads.
    jthread self = nullptr;
    if (jvmti->GetCurrentThread(&self) != JVMTI_ERROR_NONE) return {};
    const bool tagged = jvmti->SetTag(self, kCountingThread) == JVMTI_ERROR_NONE;
    Env()->DeleteLocalRef(self);
    if (!tagged) return {};
    JniReferences counts{0, 0};
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &CountRoot;
    if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &counts) != JVMTI_ERROR_NONE)
        return {};
    return counts;
}

}  // namespace jnitest

#endif  // SKYGUARD_JNI
