// The soak: the bot plays level after level in one process, with a scene load
// between each two, while the census of the world (objects, components,
// bodies, routines, scheduled calls, sprites, sounds, tweens) is checked to
// come back to where it stood after the same scene's earlier loads. It ends
// with the frame-time distribution of the whole run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "app/host_stand_in.h"
#include "app/run.h"
#include "autoplay/autoplay.h"
#include "autoplay/replay.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"
#include "progression/level_manager.h"

namespace {
constexpr int kSoakLevelFrames = 90 * 60;  // a level the bot neither wins nor loses in 90 s is left
constexpr float kSoakFrameTime = 1.0f / 60;

std::string CensusText(const WorldCensus& c) {
    return "objects " + std::to_string(c.objects) + ", components " + std::to_string(c.components) +
           ", bodies " + std::to_string(c.bodies) + ", routines " + std::to_string(c.routines) +
           ", scheduled calls " + std::to_string(c.scheduledCalls) + ", textures " +
           std::to_string(c.textures) + ", sounds " + std::to_string(c.sounds) + ", tweens " +
           std::to_string(c.tweens) + ", template objects " + std::to_string(c.templates);
}

double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}
}  // namespace

int RunSoak(World& world, const Options& opts) {
    const int levels = LevelManager::CountLevelScenes();
    if (levels == 0) {
        Log::Error("soak: no level scenes (scenes/Scene_1.json) were found");
        return 1;
    }
    Autoplay::Start(world, opts.skill);
    // Every level is visited at least three times: a short soak goes round
    // fewer of them.
    const int rounds = std::max(1, std::min(levels, opts.soak / 3));
    std::map<std::string, WorldCensus>
        baseline;  // each level's census right after its load in round 2
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(opts.soak) * kSoakLevelFrames);
    int mismatches = 0, won = 0;
    for (int k = 0; k < opts.soak && !world.QuitRequested(); ++k) {
        const std::string scene = LevelManager::SceneName(k % rounds + 1);
        if (!world.LoadSceneNow(scene)) return 1;
        // The player closes what the host showed at the last level's end (its
        // interstitial ad) before playing on.
        HostStandIn::CloseEverything();
        const WorldCensus now = world.Census();
        // The first round through the levels makes what lives for the whole
        // run (the singletons, the caches of sprites, sounds and templates);
        // each level's load in the second round is its baseline, and every
        // later load of it must come back to it exactly.
        const int round = k / rounds;
        if (round == 1) {
            baseline[scene] = now;
        } else if (round > 1 && !(baseline[scene] == now)) {
            Log::Error("soak: after load " + std::to_string(k + 1) + " of \"" + scene +
                       "\": " + CensusText(now) + "; its baseline: " + CensusText(baseline[scene]));
            ++mismatches;
        }
        int f = 0;
        for (; f < kSoakLevelFrames && Replay::OutcomeOf(world).result == "none" &&
               !world.QuitRequested();
             ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Frame(kSoakFrameTime);
            InputFeed::EndFrame();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        const Replay::Outcome o = Replay::OutcomeOf(world);
        if (o.result == "won") ++won;
        Log::Info("soak: level " + std::to_string(k + 1) + " \"" + scene + "\" " + o.result +
                  " after " + std::to_string(f) + " frames; " + CensusText(now));
    }
    Autoplay::Stop();
    world.NotifyApplicationQuit();
    std::sort(frameMs.begin(), frameMs.end());
    char line[256];
    std::snprintf(line, sizeof line,
                  "soak: %d levels (%d won), %zu frames; frame time median %.3f ms, p99 %.3f ms, "
                  "p99.9 %.3f ms, "
                  "max %.3f ms; %d census mismatches",
                  opts.soak, won, frameMs.size(), Percentile(frameMs, 0.5),
                  Percentile(frameMs, 0.99), Percentile(frameMs, 0.999),
                  frameMs.empty() ? 0.0 : frameMs.back(), mismatches);
    Log::Info(line);
    if (!baseline.empty())
        Log::Info("soak: the baseline of Scene_1: " + CensusText(baseline.begin()->second));
    return mismatches == 0 ? 0 : 1;
}
