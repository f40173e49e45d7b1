// Levels played by the strong bot (every upgrade bought) and rendered
// offscreen in the software renderer, as the window would draw them, each
// run in a process of its own:
// - Scene_20 played to its end: the frame-time distribution (update and
//   render; targets: p99.9 at most 11 ms, no frame over 16.67 ms after the
//   first), the peak resident memory (at most 80 MB at 1280x720), what is
//   rasterised and uploaded during play, with a cold and a warm raster cache;
// - the twenty levels one after another in one process: the peak resident
//   memory after each (at most 80 MB at 1280x720, flat after each scenery's
//   first level).
// The floor of the memory figures is the same play headless in the same run:
// what the game holds without drawing anything.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/render/offscreen.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite_raster.h"
#include "platform/app.h"
#include "platform/log.h"
#include "play_support.h"
#include "progression/level_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kMaxLevelFrames = 120 * 60;

// What one played level's run measured.
struct PlayFigures {
    bool ok = false;
    int frames = 0;
    double firstMs = 0, medianMs = 0, p99Ms = 0, p999Ms = 0, maxMs = 0;
    double maxUpdateMs = 0;  // of the slowest frame, its update (the rest is its render)
    int maxFrame = 0;
    int overBudget = 0;  // frames over 16.67 ms after the first
    double peakRssMb = 0, baseRssMb = 0;
    long long spriteRasters = 0;  // sprite rasters made or read during play (after the first frame)
    long long rotated = 0;        // rotated rasters made during play
    int framesRotating = 0;       // frames that made one
    long long textRasters = 0;
    int framesUploading = 0;  // frames after the first that uploaded a texture
    long long uploads = 0;
    double uploadMb = 0, textureMb = 0;  // uploaded during play; the most held
    int maxDrawCalls = 0;
    long long loadRasters = 0;
    double loadMs = 0;
    char outcome[16] = {};
};

// The bot plays `scene` to its end (or kMaxLevelFrames), each frame rendered
// when `r` is given.
PlayFigures Play(World& world, OffscreenRenderer* r, const std::string& scene) {
    PlayFigures f;
    SdlPainter* p = r ? r->GetPainter() : nullptr;
    const long long loadStart = SpriteRaster::Count();
    const auto l0 = Clock::now();
    if (!world.LoadSceneNow(scene)) return f;
    f.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - l0).count();
    f.loadRasters = SpriteRaster::Count() - loadStart;
    Autoplay bot(Autoplay::kStrong);
    std::vector<double> ms;
    ms.reserve(kMaxLevelFrames);
    long long sprites0 = 0, rotated0 = 0, texts0 = 0;
    for (int n = 0; n < kMaxLevelFrames && !benchsupport::LevelOver(world); ++n) {
        bot.Tick(world);
        const long long rBefore = p ? p->RotatedRasterCount() : 0;
        const auto t0 = Clock::now();
        world.Frame(kFrame);
        InputFeed::EndFrame();
        const auto t1 = Clock::now();
        if (r) r->Render(world);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (n > 0 && ms.back() > f.maxMs) {
            f.maxMs = ms.back();
            f.maxUpdateMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        }
        if (n == 0) {
            sprites0 = SpriteRaster::Count();
            rotated0 = p ? p->RotatedRasterCount() : 0;
            texts0 = p ? p->TextRasterCount() : 0;
            continue;
        }
        f.framesRotating += p && p->RotatedRasterCount() != rBefore;
        if (!p) continue;
        const SdlPainter::FrameStats& last = p->LastFrame();
        f.framesUploading += last.uploads > 0;
        f.uploads += last.uploads;
        f.uploadMb += static_cast<double>(last.uploadBytes) / (1 << 20);
        f.maxDrawCalls = std::max(f.maxDrawCalls, last.drawCalls);
        f.textureMb = std::max(f.textureMb, static_cast<double>(p->TextureBytes()) / (1 << 20));
    }
    if (ms.empty()) return f;
    f.frames = static_cast<int>(ms.size());
    f.firstMs = ms[0];
    for (std::size_t i = 1; i < ms.size(); ++i) {
        f.overBudget += ms[i] > kBudgetMs;
        if (ms[i] == f.maxMs) f.maxFrame = static_cast<int>(i);
    }
    std::vector<double> sorted(ms.begin() + 1, ms.end());
    std::sort(sorted.begin(), sorted.end());
    f.medianMs = benchsupport::Percentile(sorted, 0.5);
    f.p99Ms = benchsupport::Percentile(sorted, 0.99);
    f.p999Ms = benchsupport::Percentile(sorted, 0.999);
    f.spriteRasters = SpriteRaster::Count() - sprites0;
    f.rotated = p ? p->RotatedRasterCount() - rotated0 : 0;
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

PlayFigures PlayScene20(int w, int h, bool render, const std::string& rasterCache) {
    Session session(rasterCache);
    Screen::SetSize(w, h);
    World world;
    OffscreenRenderer r;
    std::string error;
    if (render && !r.SetSize(w, h, error)) return {};
    const double base = benchsupport::RssMb();
    benchsupport::ResetPeakRss();
    PlayFigures f = Play(world, render ? &r : nullptr, "Scene_20");
    f.peakRssMb = benchsupport::PeakRssMb();
    f.baseRssMb = base;
    return f;
}

void Report(benchmark::State& state, const char* what, const PlayFigures& f,
            const PlayFigures& floor) {
    std::printf(
        "%s: %d frames (%s); frame median %.2f ms, p99 %.2f ms, p99.9 %.2f ms (target <= 11), "
        "max %.2f ms at frame %d (update %.2f ms); %d frames over 16.67 ms after the first "
        "(target 0); first frame %.1f ms; load %.1f ms\n",
        what, f.frames, f.outcome, f.medianMs, f.p99Ms, f.p999Ms, f.maxMs, f.maxFrame,
        f.maxUpdateMs, f.overBudget, f.firstMs, f.loadMs);
    std::printf(
        "%s: peak RSS %.1f MB (target <= 80), the same play headless %.1f MB; during play "
        "after the first frame: %lld sprite rasters, %lld rotated rasters (%d frames made one), "
        "%lld text rasters; %lld texture uploads (%.1f MB) in %d frames; at most %d draw calls a "
        "frame and %.1f MB of textures\n",
        what, f.peakRssMb, floor.peakRssMb, f.spriteRasters, f.rotated, f.framesRotating,
        f.textRasters, f.uploads, f.uploadMb, f.framesUploading, f.maxDrawCalls, f.textureMb);
    state.counters["p99_9_ms"] = f.p999Ms;
    state.counters["max_ms"] = f.maxMs;
    state.counters["frames_over_16ms"] = f.overBudget;
    state.counters["peak_rss_mb"] = f.peakRssMb;
    state.counters["headless_rss_mb"] = floor.peakRssMb;
    state.counters["rotated_rasters"] = static_cast<double>(f.rotated);
    state.counters["frames_uploading"] = f.framesUploading;
}

void Scene20(benchmark::State& state, int w, int h) {
    const benchsupport::ScratchPrefs folder;  // the raster cache of both runs
    const std::string cache = (folder.dir / "raster-cache").string();
    PlayFigures cold, warm, floor;
    for (auto _ : state) {
        if (!benchsupport::InChild(floor, [&] { return PlayScene20(w, h, false, ""); }) ||
            !benchsupport::InChild(cold, [&] { return PlayScene20(w, h, true, cache); }) ||
            !benchsupport::InChild(warm, [&] { return PlayScene20(w, h, true, cache); }) ||
            !cold.ok || !warm.ok || !floor.ok) {
            state.SkipWithError("Scene_20 did not play");
            return;
        }
    }
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    Report(state, ("Scene_20 rendered " + size + ", cold raster cache").c_str(), cold, floor);
    Report(state, ("Scene_20 rendered " + size + ", warm raster cache").c_str(), warm, floor);
}
void BM_Scene20PlayedRendered1280x720(benchmark::State& state) {
    Scene20(state, 1280, 720);
}
BENCHMARK(BM_Scene20PlayedRendered1280x720)->Iterations(1)->Unit(benchmark::kSecond);

// The twenty levels one after another in one process.
constexpr int kLevels = 20;
struct TwentyFigures {
    bool ok = false;
    double peakMb[kLevels] = {};
    double firstRenderMs[kLevels] = {};
    double loadMs[kLevels] = {};
    int frames[kLevels] = {};
};

TwentyFigures PlayTwenty(int w, int h, bool render) {
    Session session("");
    Screen::SetSize(w, h);
    World world;
    OffscreenRenderer r;
    std::string error;
    if (render && !r.SetSize(w, h, error)) return {};
    TwentyFigures t;
    benchsupport::ResetPeakRss();
    for (int level = 1; level <= kLevels; ++level) {
        const PlayFigures f = Play(world, render ? &r : nullptr, LevelManager::SceneName(level));
        if (!f.ok) return t;
        t.peakMb[level - 1] = benchsupport::PeakRssMb();
        t.firstRenderMs[level - 1] = f.firstMs;
        t.loadMs[level - 1] = f.loadMs;
        t.frames[level - 1] = f.frames;
    }
    t.ok = true;
    return t;
}

void TwentyLevels(benchmark::State& state, int w, int h) {
    TwentyFigures shown, floor;
    for (auto _ : state) {
        if (!benchsupport::InChild(floor, [&] { return PlayTwenty(w, h, false); }) ||
            !benchsupport::InChild(shown, [&] { return PlayTwenty(w, h, true); }) || !shown.ok ||
            !floor.ok) {
            state.SkipWithError("the levels did not play");
            return;
        }
    }
    std::printf("twenty levels rendered %dx%d: peak RSS after each level, MB (headless floor):\n",
                w, h);
    // Flat after each scenery's first level: a later level of a scenery
    // seen before holds no more than the level before it.
    double growth = 0;
    for (int i = 0; i < kLevels; ++i) {
        std::printf("  Scene_%-2d %6.1f (%5.1f)  load %5.1f ms, first frame %5.1f ms, %d frames\n",
                    i + 1, shown.peakMb[i], floor.peakMb[i], shown.loadMs[i],
                    shown.firstRenderMs[i], shown.frames[i]);
        if (i > 0 && i % 4 != 0) growth = std::max(growth, shown.peakMb[i] - shown.peakMb[i - 1]);
    }
    std::printf(
        "twenty levels rendered %dx%d: peak RSS %.1f MB (target <= 80 at 1280x720), headless "
        "%.1f MB; largest growth at a level of a scenery already seen %.1f MB (target: flat)\n",
        w, h, shown.peakMb[kLevels - 1], floor.peakMb[kLevels - 1], growth);
    state.counters["peak_rss_mb"] = shown.peakMb[kLevels - 1];
    state.counters["headless_rss_mb"] = floor.peakMb[kLevels - 1];
    state.counters["growth_in_scenery_mb"] = growth;
}
void BM_TwentyLevelsRendered1280x720(benchmark::State& state) {
    TwentyLevels(state, 1280, 720);
}
BENCHMARK(BM_TwentyLevelsRendered1280x720)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
