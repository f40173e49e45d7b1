// The soak: the bot plays level after level in one process, with a scene load
// between each two, while the census of the world (objects, components,
// bodies, routines, scheduled calls, sprites, sounds, tweens) is checked to
// come back to where it stood after the same scene's earlier loads. It ends
// with the frame-time distribution of the whole run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include <unistd.h>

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

// The process's resident memory in KB, where the system tells it (0 elsewhere).
long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The frame times of the run in buckets 1% wide (from 1 us up), kept for
// every frame, with each bucket's time, the part of it spent spawning, and
// how many of its frames spawned or ended a level: percentiles to within 1%
// in a fixed size, however long the soak. (A list of every frame's time grew
// the resident memory by 8 bytes a frame, which read as a creep of the
// game's own.)
class FrameTimes {
public:
    struct Frame {
        double ms = 0;
        double spawnMs = 0;  // of ms, in Instantiate
        bool spawned = false;
        bool endedLevel = false;
    };
    // What the frames of some buckets came to.
    struct Sum {
        std::uint64_t frames = 0, spawning = 0, levelEnds = 0;
        double ms = 0, spawnMs = 0;
        void Add(const Sum& o) {
            frames += o.frames, spawning += o.spawning, levelEnds += o.levelEnds;
            ms += o.ms, spawnMs += o.spawnMs;
        }
        // The share of the time spent spawning, in percent.
        [[nodiscard]] double SpawnShare() const { return ms > 0 ? 100.0 * spawnMs / ms : 0; }
    };
    void Add(const Frame& f) {
        const Sum one{1, f.spawned ? 1u : 0u, f.endedLevel ? 1u : 0u, f.ms, f.spawnMs};
        buckets_[Bucket(f.ms)].Add(one);
        all_.Add(one);
        max_ = std::max(max_, f.ms);
    }
    [[nodiscard]] const Sum& All() const { return all_; }
    [[nodiscard]] double Max() const { return max_; }
    // The upper edge of the bucket that holds the frame of rank p.
    [[nodiscard]] double Percentile(double p) const {
        if (all_.frames == 0) return 0;
        const auto rank = static_cast<std::uint64_t>(p * static_cast<double>(all_.frames - 1) + 0.5);
        std::uint64_t seen = 0;
        for (std::size_t b = 0; b < kBuckets; ++b)
            if ((seen += buckets_[b].frames) > rank) return std::min(Edge(b + 1), max_);
        return max_;
    }
    // The frames slower than `ms` (an edge Percentile gave).
    [[nodiscard]] Sum Above(double ms) const {
        Sum s;
        for (std::size_t b = Bucket(ms) + 1; b < kBuckets; ++b) s.Add(buckets_[b]);
        return s;
    }

private:
    static constexpr double kLowest = 0.001, kStep = 1.01;  // ms, bucket ratio
    static constexpr std::size_t kBuckets = 2400;           // to about 20 s
    static std::size_t Bucket(double ms) {
        if (!(ms > kLowest)) return 0;
        const double b = std::ceil(std::log(ms / kLowest) / std::log(kStep) - 1e-9);
        return std::min(kBuckets - 1, static_cast<std::size_t>(b));
    }
    static double Edge(std::size_t b) { return kLowest * std::pow(kStep, static_cast<double>(b)); }
    std::vector<Sum> buckets_ = std::vector<Sum>(kBuckets);
    Sum all_;
    double max_ = 0;
};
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
    FrameTimes frames;
    int mismatches = 0, won = 0;
    long rssFirst = 0,
         rssLast = 0;  // resident memory after the first and the last level from round 2 on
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
        bool over = Replay::OutcomeOf(world).result != "none";
        for (; f < kSoakLevelFrames && !over && !world.QuitRequested(); ++f) {
            const std::uint64_t copied = world.CopiedObjects(), spawnNs = world.SpawnNanoseconds();
            const auto t0 = std::chrono::steady_clock::now();
            world.Frame(kSoakFrameTime);
            InputFeed::EndFrame();
            const auto t1 = std::chrono::steady_clock::now();
            over = Replay::OutcomeOf(world).result != "none";
            frames.Add({std::chrono::duration<double, std::milli>(t1 - t0).count(),
                        static_cast<double>(world.SpawnNanoseconds() - spawnNs) / 1e6,
                        world.CopiedObjects() != copied, over});
        }
        const Replay::Outcome o = Replay::OutcomeOf(world);
        if (o.result == "won") ++won;
        const long rss = ResidentKb();
        if (round >= 1) (round == 1 && k % rounds == 0 ? rssFirst : rssLast) = rss;
        Log::Info("soak: level " + std::to_string(k + 1) + " \"" + scene + "\" " + o.result +
                  " after " + std::to_string(f) + " frames; " + CensusText(now) + "; resident " +
                  std::to_string(rss) + " KB");
    }
    Autoplay::Stop();
    world.NotifyApplicationQuit();
    // The tail: the frames slower than p99.9. Spawning makes it only where
    // the tail spawns much more often than play does and its spawns take
    // much of its time; a frame that ends a level also saves the result.
    const FrameTimes::Sum& all = frames.All();
    const double p999 = frames.Percentile(0.999);
    const FrameTimes::Sum tail = frames.Above(p999);
    const double spawningShare =
        all.frames ? 100.0 * static_cast<double>(all.spawning) / static_cast<double>(all.frames)
                   : 0;
    char line[480];
    std::snprintf(
        line, sizeof line,
        "soak: %d levels (%d won), %llu frames; frame time median %.3f ms, p99 %.3f ms, "
        "p99.9 %.3f ms, max %.3f ms; %llu of the %llu frames above p99.9 spawned objects "
        "(%.0f%% of all frames did), spawning took %.1f%% of their time (%.1f%% of all frames' "
        "time), %llu of them ended a level; %d census mismatches",
        opts.soak, won, static_cast<unsigned long long>(all.frames), frames.Percentile(0.5),
        frames.Percentile(0.99), p999, frames.Max(),
        static_cast<unsigned long long>(tail.spawning), static_cast<unsigned long long>(tail.frames),
        spawningShare, tail.SpawnShare(), all.SpawnShare(),
        static_cast<unsigned long long>(tail.levelEnds), mismatches);
    Log::Info(line);
    if (rssFirst > 0 && rssLast > 0 && opts.soak > rounds + 1)
        Log::Info("soak: resident memory from round 2 on: " + std::to_string(rssFirst) + " KB to " +
                  std::to_string(rssLast) + " KB over " + std::to_string(opts.soak - rounds - 1) +
                  " levels");
    if (!baseline.empty())
        Log::Info("soak: the baseline of Scene_1: " + CensusText(baseline.begin()->second));
    return mismatches == 0 ? 0 : 1;
}
