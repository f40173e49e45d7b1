// Host calls through the Java bridge's JNI backend against an embedded JVM,
// on a host class of 500 methods (an Android activity has several hundred):
//   a call after the first of its kind: target at most 5 us, beside its
//   floor, the same call made with bare JNI and a method id looked up once;
//   the first call of each method, which searches the class's members, is
//   printed for comparison.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/identity.h"
#include "bench_support.h"
#include "engine/java/jni_backend.h"
#include "platform/java.h"

namespace {

constexpr const char* kHostClass = "com.pelmora.bench.WideHost";
constexpr int kMethods = SKYGUARD_BENCH_HOST_METHODS;

JNIEnv* g_env = nullptr;

JavaVM* Vm() {
    static JavaVM* const vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + SKYGUARD_BENCH_CLASS_PATH;
        JavaVMOption options[] = {{classPath.data(), nullptr}};
        JavaVMInitArgs args{JNI_VERSION_1_8, 1, options, JNI_FALSE};
        JavaVM* made = nullptr;
        return JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&g_env), &args) == JNI_OK ? made
                                                                                          : nullptr;
    }();
    return vm;
}

// The bridge on the embedded JVM, with a host object of the wide class.
struct Bridge {
    std::shared_ptr<JniBackend> backend = JniBackend::Shared();
    JavaObject host;
    Bridge() {
        if (!Vm()) return;
        Identity::Apply();
        backend->SetVm(Vm());
        Java::SetBackend(backend);
        host = Java::New(kHostClass);
    }
};
Bridge& TheBridge() {
    static Bridge b;
    return b;
}

void BM_HostCall(benchmark::State& state) {
    Bridge& b = TheBridge();
    if (!b.host) {
        state.SkipWithError("no JVM or no host object");
        return;
    }
    constexpr int kCalls = 1000;
    const std::string method = "m" + std::to_string(kMethods / 2);
    jobject obj = JniBackend::Handle(b.host);
    jclass cls = g_env->GetObjectClass(obj);
    const jmethodID id = g_env->GetMethodID(cls, method.c_str(), "(I)V");
    g_env->DeleteLocalRef(cls);
    if (!id || !Java::Call(b.host, method, {JavaArg(7)})) {
        state.SkipWithError("the host class has no such method");
        return;
    }
    int i = 0;
    const benchsupport::PairTimes t = benchsupport::TimePair(
        state, kCalls,
        [&] { benchmark::DoNotOptimize(Java::Call(b.host, method, {JavaArg(++i)})); },
        [&] {
            jvalue v;
            v.i = ++i;
            g_env->CallVoidMethodA(obj, id, &v);
        });
    const double bridgeUs = t.EngineEach() * 1e6;
    const double floorUs = t.FloorEach() * 1e6;
    state.counters["bridge_us_per_call"] = bridgeUs;
    state.counters["bare_jni_us_per_call"] = floorUs;
    state.counters["ratio"] = bridgeUs / floorUs;
    std::printf(
        "host call, %d-method class: bridge %.3f us, bare JNI with a looked-up id %.3f us, "
        "ratio %.1f (target: at most 5 us)\n",
        kMethods, bridgeUs, floorUs, bridgeUs / floorUs);
}
BENCHMARK(BM_HostCall)->Unit(benchmark::kMicrosecond);

// The first call of each method of the class: the search it takes once.
void BM_FirstCallOfEachMethod(benchmark::State& state) {
    Bridge& b = TheBridge();
    if (!b.host) {
        state.SkipWithError("no JVM or no host object");
        return;
    }
    double sec = 0;
    int calls = 0;
    for (auto _ : state) {
        // A fresh class table: a new object of a class no handle holds.
        b.host = {};
        b.host = Java::New(kHostClass);
        const auto t0 = std::chrono::steady_clock::now();
        for (int m = 0; m < kMethods; ++m)
            benchmark::DoNotOptimize(Java::Call(b.host, "m" + std::to_string(m), {JavaArg(m)}));
        sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        calls += kMethods;
    }
    const double us = sec * 1e6 / calls;
    state.counters["first_call_us"] = us;
    std::printf("first call of a method of the %d-method class (the member search): %.1f us\n",
                kMethods, us);
}
BENCHMARK(BM_FirstCallOfEachMethod)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
