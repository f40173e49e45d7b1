// The autoplay bot's own cost per frame, beside the level frame it plays
// (target: at most 5 % of it). Both are timed on the same frames of one run:
// the strong bot plays a late level (its waves, bombs, stars and the boss),
// each frame it looks and moves its fingers, then the frame runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "autoplay/autoplay.h"
#include "autoplay/replay.h"
#include "bench_support.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLevel = "Scene_16";
constexpr float kFrame = 1.0f / 60;

// Loads the level and plays its first 20 s untimed, so that the waves are up.
void Start(World& world, Autoplay& bot) {
    Random::InitState(3);
    Random::SetClock([] { return std::uint64_t{3}; });
    InputFeed::Reset();
    world.LoadSceneNow(kLevel);
    for (int i = 0; i < 20 * 60; ++i) {
        bot.Tick(world);
        world.Frame(kFrame);
        InputFeed::EndFrame();
    }
}

void BM_AutoplayCostPerFrame(benchmark::State& state) {
    benchsupport::ScratchPrefs prefs;
    Application::SetHeadless(true);
    World world;
    Autoplay bot(Autoplay::kStrong);
    Start(world, bot);
    double botSec = 0, frameSec = 0;
    long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            if (Replay::OutcomeOf(world).result != "none") {
                state.PauseTiming();
                Start(world, bot);
                state.ResumeTiming();
            }
            const auto t0 = Clock::now();
            bot.Tick(world);
            const auto t1 = Clock::now();
            world.Frame(kFrame);
            InputFeed::EndFrame();
            const auto t2 = Clock::now();
            botSec += std::chrono::duration<double>(t1 - t0).count();
            frameSec += std::chrono::duration<double>(t2 - t1).count();
            ++frames;
        }
    }
    const double botUs = botSec * 1e6 / static_cast<double>(frames);
    const double frameUs = frameSec * 1e6 / static_cast<double>(frames);
    state.counters["bot_us_per_frame"] = botUs;
    state.counters["level_frame_us"] = frameUs;
    state.counters["ratio"] = botUs / frameUs;
    std::printf(
        "autoplay on %s: the bot %.2f us, the level frame %.2f us, ratio %.3f (target: at most "
        "0.05)%s\n",
        kLevel, botUs, frameUs, botUs / frameUs, botUs / frameUs <= 0.05 ? "" : "  OVER");
    Random::SetClock({});
}
BENCHMARK(BM_AutoplayCostPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
