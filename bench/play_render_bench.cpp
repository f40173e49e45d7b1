// Levels played by the strong bot (every upgrade bought) and rendered
// offscreen, as the window draws them, each run in a process of its own:
// - Scene_20 played to its end in the software renderer at 1280x720: the
//   frame-time distribution, update and render (targets: p99.9 at most
//   11 ms, no frame over 16.67 ms after the first), the peak resident memory
//   (at most 80 MB), what play rasterises and uploads, with a cold and a
//   warm raster cache;
// - Scene_20 on the phone's path at 1920x1080: the painter treating its
//   renderer as a GPU (as on OpenGL ES), counting draw calls, texture
//   uploads in the frames of play (target 0) and texture memory (at most
//   64 MB);
// - the twenty levels one after another in one process: the peak resident
//   memory after each (at most 80 MB at 1280x720 and 150 MB at 1920x1080,
//   flat after each scenery's first level), beside the textures held and
//   what the allocator holds free in its heaps.
// The floor of the memory figures is the same play headless in the same run:
// what the game holds without drawing anything.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/render/offscreen.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite_raster.h"
#include "host/desktop_host.h"
#include "platform/app.h"
#include "platform/log.h"
#include "play_support.h"
#include "progression/level_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kMaxLevelFrames = 120 * 60;
constexpr int kAfterEnd = 2 * 60;  // the result panel comes in
constexpr double kMb = 1 << 20;

// What one played level's run measured.
struct PlayFigures {
    bool ok = false;
    int frames = 0;
    double firstMs = 0, medianMs = 0, p99Ms = 0, p999Ms = 0, maxMs = 0;
    // The frames up to the level's end alone (before its result comes in).
    double playP999Ms = 0, playMaxMs = 0;
    int playOverBudget = 0;
    double maxUpdateMs = 0;  // of the slowest frame, its update (the rest is its render)
    int maxFrame = 0;
    int overBudget = 0;  // frames over 16.67 ms after the first
    double peakRssMb = 0;
    double loadMs = 0;
    // During play: after the first frame, up to the frame the level ended in.
    long long spriteRasters = 0;  // made or read from disk
    long long textRasters = 0;
    long long rotated = 0;       // rotated rasters made
    long long rotatedAgain = 0;  // of them, made again after they were let go
    int framesRotating = 0;
    long long uploads = 0;
    int framesUploading = 0;
    double uploadMb = 0;
    int endUploads = 0;  // from the frame the level ended in (its result coming in)
    int medianDrawCalls = 0, maxDrawCalls = 0;
    double textureMb = 0;   // the most held
    double heapFreeMb = 0;  // the most the allocator held free in its heaps
    double arenaMb = 0;     // the pages the painter's own pixel memory holds
    char outcome[16] = {};
};

// Which frames are rendered: all, or (a long run through many levels) the
// first `head`, the last `tail` of `frames` and every `every`-th between.
struct RenderPlan {
    int frames = 0, head = 0, tail = 0, every = 1;
    [[nodiscard]] bool Renders(int n) const {
        return every <= 1 || n < head || n >= frames - tail || n % every == 0;
    }
};

// The bot plays `scene` to its end (or kMaxLevelFrames) and two seconds
// more (the result coming in), the frames `plan` names rendered when `r` is
// given.
PlayFigures Play(World& world, OffscreenRenderer* r, const std::string& scene,
                 RenderPlan plan = {}) {
    PlayFigures f;
    SdlPainter* p = r ? r->GetPainter() : nullptr;
    const auto l0 = Clock::now();
    if (!world.LoadSceneNow(scene)) return f;
    f.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - l0).count();
    Autoplay bot(Autoplay::kStrong);
    std::vector<double> ms;
    std::vector<int> draws;
    ms.reserve(kMaxLevelFrames);
    long long sprites0 = 0, rotated0 = 0, texts0 = 0;
    int ended = -1;
    for (int n = 0; n < kMaxLevelFrames && (ended < 0 || n < ended + kAfterEnd); ++n) {
        bot.Tick(world);
        const long long rBefore = p ? p->RotatedRasterCount() : 0;
        const auto t0 = Clock::now();
        world.Frame(kFrame);
        InputFeed::EndFrame();
        const auto t1 = Clock::now();
        const bool rendered = r && plan.Renders(n);
        if (rendered) r->Render(world);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (n > 0 && ms.back() > f.maxMs) {
            f.maxMs = ms.back();
            f.maxFrame = n;
            f.maxUpdateMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        }
        if (n == 0) {
            sprites0 = SpriteRaster::Count();
            rotated0 = p ? p->RotatedRasterCount() : 0;
            if (p) p->CountRotatedRemakes(true);
            texts0 = p ? p->TextRasterCount() : 0;
            continue;
        }
        if (!rendered) {
            if (ended < 0 && benchsupport::LevelOver(world)) ended = n;
            continue;
        }
        f.framesRotating += p->RotatedRasterCount() != rBefore;
        const SdlPainter::FrameStats& last = p->LastFrame();
        if (ended < 0 && benchsupport::LevelOver(world)) ended = n;
        if (ended >= 0) {
            f.endUploads += last.uploads;
        } else {
            f.framesUploading += last.uploads > 0;
            f.uploads += last.uploads;
            f.uploadMb += static_cast<double>(last.uploadBytes) / kMb;
        }
        draws.push_back(last.drawCalls);
        f.textureMb = std::max(f.textureMb, static_cast<double>(p->TextureBytes()) / kMb);
        f.heapFreeMb = std::max(f.heapFreeMb, benchsupport::HeapFreeMb());
        f.arenaMb = static_cast<double>(p->TurnedPixelsHeld()) / kMb;
    }
    if (ms.empty()) return f;
    f.frames = static_cast<int>(ms.size());
    f.firstMs = ms[0];
    for (std::size_t i = 1; i < ms.size(); ++i) f.overBudget += ms[i] > kBudgetMs;
    const std::size_t playEnd = ended > 0 ? static_cast<std::size_t>(ended) + 1 : ms.size();
    std::vector<double> sorted(ms.begin() + 1, ms.begin() + static_cast<std::ptrdiff_t>(playEnd));
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        f.playP999Ms = benchsupport::Percentile(sorted, 0.999);
        f.playMaxMs = sorted.back();
        f.playOverBudget = static_cast<int>(
            std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > kBudgetMs; }));
    }
    sorted.assign(ms.begin() + 1, ms.end());
    std::sort(sorted.begin(), sorted.end());
    f.medianMs = benchsupport::Percentile(sorted, 0.5);
    f.p99Ms = benchsupport::Percentile(sorted, 0.99);
    f.p999Ms = benchsupport::Percentile(sorted, 0.999);
    if (!draws.empty()) {
        std::sort(draws.begin(), draws.end());
        f.medianDrawCalls = draws[draws.size() / 2];
        f.maxDrawCalls = draws.back();
    }
    f.spriteRasters = SpriteRaster::Count() - sprites0;
    f.rotated = p ? p->RotatedRasterCount() - rotated0 : 0;
    f.rotatedAgain = p ? p->RotatedRemakeCount() : 0;
    if (p) p->CountRotatedRemakes(false);
    f.textRasters = p ? p->TextRasterCount() - texts0 : 0;
    const std::string outcome = Replay::OutcomeOf(world).result;
    std::snprintf(f.outcome, sizeof f.outcome, "%s", outcome.c_str());
    f.ok = true;
    return f;
}

// A run of its own: a scratch data folder (with `rasterCache` as its raster
// cache folder when given), the upgraded profile, the same seed.
struct Session {
    benchsupport::ScratchPrefs prefs;
    explicit Session(const std::string& rasterCache) {
        Log::SetEcho(false);
        Application::SetHeadless(true);
        benchsupport::UpgradedProfile();
        benchsupport::Seed(7);
        RasterCache::SetFolder(rasterCache);
    }
    ~Session() { RasterCache::SetFolder(""); }
};

struct Run {
    int w = 1280, h = 720;
    bool render = true;
    SdlPainter::Path path = SdlPainter::Path::AsRenderer;
    // The desktop host's simulated ads drawn over the game (`--ads live`); off,
    // the desktop's quiet default, as on a phone, where the host shows its own.
    bool hostAds = true;
};

PlayFigures PlayScene20(Run run, const std::string& rasterCache) {
    Session session(rasterCache);
    DesktopHost::Settings host = DesktopHost::Shared()->GetSettings();
    host.ads = run.hostAds ? DesktopHost::Ads::Live : DesktopHost::Ads::Quiet;
    DesktopHost::Shared()->Configure(host);
    Screen::SetSize(run.w, run.h);
    World world;
    OffscreenRenderer r;
    std::string error;
    if (run.render && !r.SetSize(run.w, run.h, error, run.path)) return {};
    benchsupport::ResetPeakRss();
    PlayFigures f = Play(world, run.render ? &r : nullptr, "Scene_20");
    f.peakRssMb = benchsupport::PeakRssMb();
    return f;
}

void ReportFrames(const char* what, const PlayFigures& f) {
    std::printf(
        "%s: %d frames (%s); frame median %.2f ms, p99 %.2f ms, p99.9 %.2f ms (target <= 11), "
        "max %.2f ms at frame %d (its update %.2f ms); %d frames over 16.67 ms after the first "
        "(target 0); first frame %.1f ms, load %.1f ms; to the level's end alone: p99.9 %.2f "
        "ms, max %.2f ms, %d frames over 16.67 ms\n",
        what, f.frames, f.outcome, f.medianMs, f.p99Ms, f.p999Ms, f.maxMs, f.maxFrame,
        f.maxUpdateMs, f.overBudget, f.firstMs, f.loadMs, f.playP999Ms, f.playMaxMs,
        f.playOverBudget);
}

void ReportRenderer(const char* what, const PlayFigures& f, double rssTarget, double headlessMb) {
    std::printf(
        "%s: peak RSS %.1f MB (target <= %.0f), the same play headless %.1f MB; in play after "
        "the first frame: %lld sprite rasters, %lld text rasters, %lld rotated rasters (%d "
        "frames made one, %lld of them made again after they were let go); %lld texture "
        "uploads, %.1f MB, in %d frames (target 0 on the GPU path), %d more as the level ended "
        "and its result came in; draw calls a frame median %d, most %d; texture memory at most "
        "%.1f MB\n",
        what, f.peakRssMb, rssTarget, headlessMb, f.spriteRasters, f.textRasters, f.rotated,
        f.framesRotating, f.rotatedAgain, f.uploads, f.uploadMb, f.framesUploading, f.endUploads,
        f.medianDrawCalls, f.maxDrawCalls, f.textureMb);
}

void Counters(benchmark::State& state, const PlayFigures& f, const PlayFigures& floor) {
    state.counters["p99_9_ms"] = f.p999Ms;
    state.counters["max_ms"] = f.maxMs;
    state.counters["frames_over_16ms"] = f.overBudget;
    state.counters["peak_rss_mb"] = f.peakRssMb;
    state.counters["headless_rss_mb"] = floor.peakRssMb;
    state.counters["rotated_rasters"] = static_cast<double>(f.rotated);
    state.counters["rotated_made_again"] = static_cast<double>(f.rotatedAgain);
    state.counters["frames_uploading"] = f.framesUploading;
    state.counters["texture_mb"] = f.textureMb;
}

void BM_Scene20PlayedRendered1280x720(benchmark::State& state) {
    const benchsupport::ScratchPrefs folder;  // the raster cache of both runs
    const std::string cache = (folder.dir / "raster-cache").string();
    PlayFigures cold, warm, quiet, floor;
    Run noAds;
    noAds.hostAds = false;
    for (auto _ : state) {
        const Run headless{1280, 720, false};
        if (!benchsupport::InChild(floor, [&] { return PlayScene20(headless, ""); }) ||
            !benchsupport::InChild(cold, [&] { return PlayScene20({}, cache); }) ||
            !benchsupport::InChild(warm, [&] { return PlayScene20({}, cache); }) ||
            !benchsupport::InChild(quiet, [&] { return PlayScene20(noAds, cache); }) || !cold.ok ||
            !warm.ok || !quiet.ok || !floor.ok) {
            state.SkipWithError("Scene_20 did not play");
            return;
        }
    }
    ReportFrames("Scene_20 rendered 1280x720, cold raster cache", cold);
    ReportRenderer("Scene_20 rendered 1280x720, cold raster cache", cold, 80, floor.peakRssMb);
    ReportFrames("Scene_20 rendered 1280x720, warm raster cache", warm);
    ReportRenderer("Scene_20 rendered 1280x720, warm raster cache", warm, 80, floor.peakRssMb);
    const char* quietWhat =
        "Scene_20 rendered 1280x720, warm, the desktop host's ads not drawn (a phone's host shows "
        "its own)";
    ReportFrames(quietWhat, quiet);
    ReportRenderer(quietWhat, quiet, 80, floor.peakRssMb);
    Counters(state, warm, floor);
}
BENCHMARK(BM_Scene20PlayedRendered1280x720)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Scene20PhonePath1920x1080(benchmark::State& state) {
    const benchsupport::ScratchPrefs folder;
    const std::string cache = (folder.dir / "raster-cache").string();
    PlayFigures gpu, floor;
    // On a phone the host shows its ads itself: the desktop's are not drawn.
    const Run phone{1920, 1080, true, SdlPainter::Path::AsGpu, false};
    for (auto _ : state) {
        PlayFigures first;  // fills the raster cache: a phone's later starts
        if (!benchsupport::InChild(floor,
                                   [&] {
                                       return PlayScene20({1920, 1080, false}, "");
                                   }) ||
            !benchsupport::InChild(first, [&] { return PlayScene20(phone, cache); }) ||
            !benchsupport::InChild(gpu, [&] { return PlayScene20(phone, cache); }) || !gpu.ok ||
            !floor.ok) {
            state.SkipWithError("Scene_20 did not play");
            return;
        }
    }
    ReportRenderer("Scene_20 on the GPU path 1920x1080 (texture target <= 64 MB)", gpu, 150,
                   floor.peakRssMb);
    Counters(state, gpu, floor);
    state.counters["uploads_in_play"] = static_cast<double>(gpu.uploads);
    state.counters["draw_calls_median"] = gpu.medianDrawCalls;
}
BENCHMARK(BM_Scene20PhonePath1920x1080)->Iterations(1)->Unit(benchmark::kSecond);

// The twenty levels one after another in one process.
constexpr int kLevels = 20;
struct TwentyFigures {
    bool ok = false;
    double peakMb[kLevels] = {};
    double firstMs[kLevels] = {};
    double loadMs[kLevels] = {};
    int frames[kLevels] = {};
    double textureMb[kLevels] = {};
    double heapFreeMb[kLevels] = {};
    double arenaMb[kLevels] = {};
};

// With `frames` from a headless run of the same levels (the same play: the
// renderer changes nothing in it), each level's first 5 s and last 10 s
// are rendered, and every 8th frame between (every frame with
// SKYGUARD_BENCH_EVERY_FRAME=1, as a player's window draws them: slower).
TwentyFigures PlayTwenty(int w, int h, const int* frames) {
    Session session("");
    Screen::SetSize(w, h);
    World world;
    OffscreenRenderer r;
    std::string error;
    if (frames && !r.SetSize(w, h, error)) return {};
    TwentyFigures t;
    benchsupport::ResetPeakRss();
    for (int level = 1; level <= kLevels; ++level) {
        // The player closes what the host showed at the last level's end
        // (its interstitial ad) before playing on.
        while (DesktopHost::Shared()->CloseAd() || DesktopHost::Shared()->ClosePatch() ||
               DesktopHost::Shared()->CloseDialog()) {
        }
        const bool every = std::getenv("SKYGUARD_BENCH_EVERY_FRAME") != nullptr;
        const RenderPlan plan{frames ? frames[level - 1] : 0, 300, 600, every ? 1 : 8};
        const PlayFigures f =
            Play(world, frames ? &r : nullptr, LevelManager::SceneName(level), plan);
        if (!f.ok) return t;
        t.peakMb[level - 1] = benchsupport::PeakRssMb();
        t.firstMs[level - 1] = f.firstMs;
        t.loadMs[level - 1] = f.loadMs;
        t.frames[level - 1] = f.frames;
        t.textureMb[level - 1] = f.textureMb;
        t.heapFreeMb[level - 1] = f.heapFreeMb;
        t.arenaMb[level - 1] = f.arenaMb;
    }
    t.ok = true;
    return t;
}

void TwentyLevels(benchmark::State& state, int w, int h, double target) {
    TwentyFigures shown, floor;
    for (auto _ : state) {
        if (!benchsupport::InChild(floor, [&] { return PlayTwenty(w, h, nullptr); }) || !floor.ok ||
            !benchsupport::InChild(shown, [&] { return PlayTwenty(w, h, floor.frames); }) ||
            !shown.ok) {
            state.SkipWithError("the levels did not play");
            return;
        }
    }
    std::printf("twenty levels rendered %dx%d: peak RSS after each level, MB (headless floor):\n",
                w, h);
    // Flat after each scenery's first level: a later level of a scenery
    // seen before holds no more than the level before it. Beside the
    // textures held, what the allocator holds free in its heaps: growth
    // with the textures flat is freed rasters' holes the next ones did not
    // fit, not the caches.
    double growth = 0, heapFree = 0;
    for (int i = 0; i < kLevels; ++i) {
        std::printf(
            "  Scene_%-2d %6.1f (%5.1f)  load %5.1f ms, first frame %5.1f ms, %d frames, textures "
            "%.1f MB, free in the heaps %.1f MB, turned rasters' pages %.1f MB%s\n",
            i + 1, shown.peakMb[i], floor.peakMb[i], shown.loadMs[i], shown.firstMs[i],
            shown.frames[i], shown.textureMb[i], shown.heapFreeMb[i], shown.arenaMb[i],
            shown.frames[i] == floor.frames[i] ? "" : " (differs)");
        if (i > 0 && i % 4 != 0) growth = std::max(growth, shown.peakMb[i] - shown.peakMb[i - 1]);
        heapFree = std::max(heapFree, shown.heapFreeMb[i]);
    }
    std::printf(
        "twenty levels rendered %dx%d: peak RSS %.1f MB (target <= %.0f), headless %.1f MB; "
        "largest growth at a level of a scenery already seen %.1f MB (target: flat); at most "
        "%.1f MB free in the allocator's heaps\n",
        w, h, shown.peakMb[kLevels - 1], target, floor.peakMb[kLevels - 1], growth, heapFree);
    state.counters["peak_rss_mb"] = shown.peakMb[kLevels - 1];
    state.counters["headless_rss_mb"] = floor.peakMb[kLevels - 1];
    state.counters["growth_in_scenery_mb"] = growth;
    state.counters["heap_free_mb"] = heapFree;
}
void BM_TwentyLevelsRendered1280x720(benchmark::State& state) {
    TwentyLevels(state, 1280, 720, 80);
}
BENCHMARK(BM_TwentyLevelsRendered1280x720)->Iterations(1)->Unit(benchmark::kSecond);
void BM_TwentyLevelsRendered1920x1080(benchmark::State& state) {
    TwentyLevels(state, 1920, 1080, 150);
}
BENCHMARK(BM_TwentyLevelsRendered1920x1080)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
