// Shared pieces of the benchmarks: a scratch data folder, and the side-by-side
// timing of the engine against its floor in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prefs.h"

namespace benchsupport {

// The saved progress goes to a scratch folder, never the user's own.
struct ScratchPrefs {
    std::filesystem::path dir;
    ScratchPrefs() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyguard-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
        PrefsStore::Open(dir.string());
    }
    ~ScratchPrefs() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;
};

// The time of `n` runs of `engine` and then as many of `floor` in each
// iteration, summed over the iterations.
struct PairTimes {
    double engineSec = 0, floorSec = 0;
    long runs = 0;
    [[nodiscard]] double EngineEach() const { return engineSec / static_cast<double>(runs); }
    [[nodiscard]] double FloorEach() const { return floorSec / static_cast<double>(runs); }
};
template <class Engine, class Floor>
PairTimes TimePair(benchmark::State& state, int n, Engine&& engine, Floor&& floor) {
    using Clock = std::chrono::steady_clock;
    PairTimes t;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) engine();
        const auto t1 = Clock::now();
        for (int i = 0; i < n; ++i) floor();
        const auto t2 = Clock::now();
        t.engineSec += std::chrono::duration<double>(t1 - t0).count();
        t.floorSec += std::chrono::duration<double>(t2 - t1).count();
        t.runs += n;
    }
    return t;
}

// Each iteration runs `frames` frames of the engine and then as many of the
// floor; the per-frame times and their ratio become counters and a line
// saying what was measured (`what`) against which targets.
template <class Engine, class Floor>
void SideBySide(benchmark::State& state, int frames, Engine&& engine, Floor&& floor,
                const char* what, const char* targets, const char* floorName = "bare Box2D") {
    const PairTimes t = TimePair(state, frames, engine, floor);
    const double engineMs = t.EngineEach() * 1e3;
    const double floorMs = t.FloorEach() * 1e3;
    state.counters["engine_ms_per_frame"] = engineMs;
    state.counters["bare_ms_per_frame"] = floorMs;
    state.counters["ratio"] = engineMs / floorMs;
    std::printf("%s: engine %.4f ms, %s %.4f ms, ratio %.2f (targets: %s)\n", what, engineMs,
                floorName, floorMs, engineMs / floorMs, targets);
}

}  // namespace benchsupport
