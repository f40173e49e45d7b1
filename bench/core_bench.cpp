// Engine core costs: the per-frame cost of active components, and spawning
// plus removing a six-object template.
//   per component per frame: target at most 50 ns; components without
//   per-frame hooks: nothing
//   spawn and removal of a 6-object template: target at most 10 us
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

// A trivial per-frame component: it touches one field.
class BenchMover : public Component {
public:
    float speed = 1;
    float travelled = 0;
    Ref<GameObject> target;
    static void Describe(Fields<BenchMover>& f) {
        f("speed", &BenchMover::speed);
        f("target", &BenchMover::target);
    }
    void Update() override { travelled += speed; }
};
const Registered<BenchMover> kMover("BenchMover");

// A component with fields but no per-frame hooks, like most of a level's.
class BenchIdle : public Component {
public:
    float value = 1;
    static void Describe(Fields<BenchIdle>& f) { f("value", &BenchIdle::value); }
};
const Registered<BenchIdle> kIdle("BenchIdle");

// A bomber-like template: a root with five parts, each with a component,
// the root's referring to one of them.
constexpr const char* kSixObjects = R"({
  "name": "Bomber", "components": [ { "type": "BenchMover", "speed": 2, "target": "Bomber/Body/Gun" } ],
  "children": [
    { "name": "Body", "position": [0, 0.2, 0], "components": [ { "type": "BenchMover" } ],
      "children": [ { "name": "Gun", "components": [ { "type": "BenchMover" } ] } ] },
    { "name": "HealthBar", "position": [0, 1, 0], "components": [ { "type": "BenchMover" } ],
      "children": [ { "name": "Bar", "components": [ { "type": "BenchMover" } ] } ] },
    { "name": "Smoke", "active": false, "components": [ { "type": "BenchMover" } ] }
  ] })";

void ComponentFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Log::SetEcho(false);
    World world;
    for (int i = 0; i < count; ++i) world.CreateObject("Mover")->AddComponent<BenchMover>();
    world.Frame(1.0f / 60);  // Start for everyone
    for (auto _ : state) world.Frame(1.0f / 60);
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("target per component <= 50 ns");
}
BENCHMARK(ComponentFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Components without per-frame hooks cost the frame nothing: compare with EmptyFrame.
void IdleComponentFrame(benchmark::State& state) {
    Log::SetEcho(false);
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("Prop")->AddComponent<BenchIdle>();
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    state.SetLabel("target: as an empty frame");
}
BENCHMARK(IdleComponentFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

void SpawnAndRemoveTemplate(benchmark::State& state) {
    Log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "skyguard-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "templates/bench_bomber.json") << kSixObjects;
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.string());
    {
        World world;
        GameObject* t = world.LoadTemplate("bench_bomber");
        if (!t) {
            state.SkipWithError("template did not load");
        } else {
            for (auto _ : state) {
                GameObject* copy = world.Instantiate(t, {1, 2, 0}, Quat::EulerZ(30));
                world.Destroy(copy);
                world.Frame(1.0f / 60);  // the removal takes effect at the end of the frame
            }
            state.SetLabel("target <= 10 us per spawn and removal");
        }
    }
    Assets::SetRoot(oldRoot);
    fs::remove_all(dir);
}
BENCHMARK(SpawnAndRemoveTemplate)->Unit(benchmark::kMicrosecond);

// The empty frame the spawn figure includes, to read it apart.
void EmptyFrame(benchmark::State& state) {
    World world;
    for (auto _ : state) world.Frame(1.0f / 60);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
