// Unloading a scene of many objects: replacing a scene of N root objects (or
// of one root with N children) with an empty one. Its floor is loading the
// same N objects in the same run: unloading must stay linear and cost no more
// than loading did. The "per_object" counter stays flat from 10^4 to 10^6 objects
// when the work is linear.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/app.h"
#include "platform/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// N objects: side by side at the root, or all children of one root.
std::string SceneText(long long n, bool wide) {
    std::string objects;
    objects.reserve(static_cast<std::size_t>(n) * 24 + 64);
    for (long long i = 0; i < n; ++i) {
        if (i) objects += ',';
        objects += R"({"name":"O)" + std::to_string(i) + "\"}";
    }
    if (wide) return R"({"objects":[{"name":"Root","children":[)" + objects + "]}]}";
    return R"({"objects":[)" + objects + "]}";
}

void Unload(benchmark::State& state, bool wide) {
    Log::SetEcho(false);
    Application::SetHeadless(true);
    const long long n = state.range(0);
    const std::string text = SceneText(n, wide);
    World world;
    double loadSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!world.LoadSceneFromText("Many", text, "bench")) {
            state.SkipWithError("the scene did not load");
            return;
        }
        auto t1 = Clock::now();
        world.LoadSceneFromText("Empty", R"({"objects":[]})", "bench");
        auto t2 = Clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["load_s"] = loadSeconds / iterations;
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(n) * iterations,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("target: unload time <= load time (load_s), per_object flat in N");
}

void BM_UnloadRoots(benchmark::State& state) { Unload(state, false); }
void BM_UnloadChildren(benchmark::State& state) { Unload(state, true); }

BENCHMARK(BM_UnloadRoots)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadRoots)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadChildren)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadChildren)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
