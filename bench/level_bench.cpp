// Level costs: loading the first level scene with its assets cached (target
// at most 20 ms), also with the tank in a livery, the first load of a run
// including art and templates, and one headless frame of the running level
// (the tank, its sticks, the scenery).
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/app.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace {

using benchsupport::ScratchPrefs;

void BM_LoadLevelCached(benchmark::State& state) {
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    World world;
    if (!world.LoadSceneNow("Scene_1")) state.SkipWithError("Scene_1 did not load");
    for (auto _ : state) benchmark::DoNotOptimize(world.LoadSceneNow("Scene_1"));
}
BENCHMARK(BM_LoadLevelCached)->Unit(benchmark::kMillisecond);

// The same load with a livery selected in the shop: the tank takes the art of
// the skin's model, which is cached after the first load like the rest.
void BM_LoadLevelCachedInALivery(benchmark::State& state) {
    ScratchPrefs prefs;
    PrefsStore::SetString("shop_save", R"({"owned":["Default","Nurse"],"currentSkin":"Nurse"})");
    Application::SetHeadless(true);
    World world;
    if (!world.LoadSceneNow("Scene_1")) state.SkipWithError("Scene_1 did not load");
    for (auto _ : state) benchmark::DoNotOptimize(world.LoadSceneNow("Scene_1"));
}
BENCHMARK(BM_LoadLevelCachedInALivery)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    World world;
    if (!world.LoadSceneNow("Scene_1")) state.SkipWithError("Scene_1 did not load");
    // The level without its bomber waves, which would end it while it is
    // measured (bench/peak_bench.cpp measures them).
    if (GameObject* spawner = world.FindByPath("Spawner")) spawner->SetActive(false);
    HeadlessDriver driver(world);
    driver.Run(10);
    for (auto _ : state) driver.Step();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
