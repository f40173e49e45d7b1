// Unloading a scene of many objects: replacing a scene of N root objects (or
// of one root with N children) with an empty one. Its floor is loading the
// same N objects in the same run: unloading must stay linear and cost no more
// than loading did. The "per_object" counter stays flat from 10^4 to 10^6 objects
// when the work is linear. Loading a wide file in which every object refers to
// another by path and has an override stays linear too (BM_LoadReferences).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

// A component that refers to another object by path.
class BenchLink : public Component {
public:
    Ref<GameObject> target;
    float weight = 0;
    static void Describe(Fields<BenchLink>& f) {
        f("target", &BenchLink::target);
        f("weight", &BenchLink::weight);
    }
};
const Registered<BenchLink> kLink("BenchLink");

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

// N roots and N children of one root, each linking to another by path, each
// with an override; the time per object stays flat in N.
void BM_LoadReferences(benchmark::State& state) {
    Log::SetEcho(false);
    const long long n = state.range(0);
    std::string objects, children, overrides;
    for (long long i = 0; i < n; ++i) {
        const std::string k = std::to_string(i), other = std::to_string((i * 7919) % n);
        objects += R"(,{"name":"R)" + k + R"(","components":[{"type":"BenchLink","target":"Wide/C)" + other + R"("}]})";
        children += (i ? "," : "") + std::string(R"({"name":"C)") + k + R"(","components":[{"type":"BenchLink","target":"R)" + other + R"("}]})";
        overrides += (i ? "," : "") + std::string(R"("Wide/C)") + k + R"(":{"BenchLink":{"weight":1}})";
    }
    const std::string text = R"({"objects":[{"name":"Wide","children":[)" + children + "]}" + objects +
                             R"(],"overrides":{)" + overrides + "}}";
    World world;
    for (auto _ : state) {
        if (!world.LoadSceneFromText("Links", text, "bench")) {
            state.SkipWithError(world.LastSceneError().c_str());
            return;
        }
    }
    state.counters["per_object"] = benchmark::Counter(2.0 * static_cast<double>(n) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("target: per_object flat in N");
}
BENCHMARK(BM_LoadReferences)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_UnloadRoots)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadRoots)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadChildren)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadChildren)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
