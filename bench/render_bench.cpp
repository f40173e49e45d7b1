// Offscreen render of a busy level frame at 1280x720: sky, three scenery
// layers of two tiles each, the tank, 40 bullets, 25 bombers, 10 bombs,
// 10 stars, the boss with 3 guns, and 6 interface labels whose text does not
// change. Target: at most 4 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bare_sdl_loop.h"
#include "bench_support.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_raster.h"
#include "engine/render/world_renderer.h"
#include "platform/animation.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// The art is still being drawn: fall back to any sprite that exists.
Sprite Pick(const std::string& name) {
    static const char* fallbacks[] = {"crate", "ball", "demo_sprite", "star"};
    Log::SetEcho(false);
    Sprite s = Sprite::Load(name);
    for (const char* f : fallbacks)
        if (!s) s = Sprite::Load(f);
    Log::SetEcho(true);
    return s;
}

// Six labels drawn as the interface would, after the world.
bool g_labels = false;
std::string g_changing;  // when set, replaces the first label's text
struct LabelLayer : EngineSystem, DrawLayer {
    void Draw(World&, Painter& p) override {
        if (!g_labels) return;
        static const char* texts[] = {"星星: 6", "关卡 3",     "金币 1250",
                                      "生命",    "分数 48210", "暂停"};
        for (int i = 0; i < 6; ++i)
            p.DrawText(i == 0 && !g_changing.empty() ? g_changing : texts[i],
                       {20.0f + 200 * i, 20, 190, 40}, 28, {1, 1, 1, 1}, TextAlign::Left);
    }
    int DrawOrder() const override { return 100; }
};
const bool kLabelLayer =
    (World::RegisterSystem(9500, [] { return std::make_unique<LabelLayer>(); }), true);

void Add(World& w, const char* name, const Sprite& s, Vec3 pos, Vec3 scale = {1, 1, 1},
         float angle = 0, int order = 0) {
    GameObject* o = w.CreateObject(name);
    o->transform->localPosition = pos;
    o->transform->localScale = scale;
    o->transform->SetLocalEulerZ(angle);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = s;
    r->sortingOrder = order;
}

void BuildBusyFrame(World& w) {
    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    Add(w, "Sky", Pick("sky"), {0, 0, 0}, {1, 1, 1}, 0, -10);
    const char* layers[] = {"mountains", "hills", "ground"};
    const float heights[] = {-1.5f, -2.5f, -3.5f};
    for (int l = 0; l < 3; ++l)
        for (int t = 0; t < 2; ++t)
            Add(w, layers[l], Pick(layers[l]), {-6.0f + 20.0f * t, heights[l], 0}, {1, 1, 1}, 0,
                -9 + l);
    Add(w, "Tank", Pick("tank_body"), {-5, -3, 0}, {1, 1, 1}, 0, 2);
    for (int i = 0; i < 4; ++i)
        Add(w, "Wheel", Pick("tank_wheel"), {-5.9f + 0.6f * i, -3.5f, 0}, {1, 1, 1}, 37.0f * i, 3);
    Add(w, "Turret", Pick("tank_turret"), {-5, -2.4f, 0}, {1, 1, 1}, 0, 1);
    Add(w, "Barrel", Pick("tank_barrel"), {-4.2f, -2.1f, 0}, {1, 1, 1}, 25, 0);
    for (int i = 0; i < 40; ++i)
        Add(w, "Bullet", Pick("bullet"), {-4.0f + 0.3f * i, -1.8f + 0.17f * i, 0}, {1, 1, 1}, 25,
            4);
    for (int i = 0; i < 25; ++i)
        Add(w, "Bomber", Pick("bomber"), {-8.0f + 0.7f * i, 1.5f + 0.35f * (i % 8), 0},
            {i % 2 ? -1.0f : 1.0f, 1, 1}, 0, 5);
    for (int i = 0; i < 10; ++i)
        Add(w, "Bomb", Pick("bomb"), {-6.0f + 1.3f * i, 0.5f, 0}, {1, 1, 1}, 0, 5);
    for (int i = 0; i < 10; ++i)
        Add(w, "Star", Pick("star"), {-7.0f + 1.5f * i, -1.0f, 0}, {1, 1, 1}, 0, 6);
    Add(w, "Boss", Pick("boss"), {5, 2.5f, 0}, {1, 1, 1}, 0, 5);
    for (int i = 0; i < 3; ++i)
        Add(w, "BossGun", Pick("boss_gun"), {3.5f + 1.4f * i, 1.6f, 0}, {1, 1, 1}, 200, 6);
}

// A 1280x720 offscreen renderer; false (the benchmark skipped) if it cannot be made.
bool StartRenderer(OffscreenRenderer& r, benchmark::State& state, std::string& error) {
    Screen::SetSize(1280, 720);
    if (r.SetSize(1280, 720, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_RenderBusyFrame1280x720(benchmark::State& state) {
    World world;
    BuildBusyFrame(world);
    OffscreenRenderer r;
    std::string error;
    if (!StartRenderer(r, state, error)) return;
    g_labels = true;
    r.Render(world);  // first frame rasterises sprites and labels
    const long long sprites = SpriteRaster::Count();
    const long long texts = r.GetPainter()->TextRasterCount();
    for (auto _ : state) r.Render(world);
    g_labels = false;
    // SKYGUARD_BENCH_SHOT=FILE.png keeps the frame for a look.
    if (const char* shot = std::getenv("SKYGUARD_BENCH_SHOT")) {
        if (!r.SavePng(shot, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    state.counters["sprite_rasters_in_loop"] = static_cast<double>(SpriteRaster::Count() - sprites);
    state.counters["text_rasters_in_loop"] =
        static_cast<double>(r.GetPainter()->TextRasterCount() - texts);
    int drawn = 0;
    for (Component* c : world.Behaviours())
        if (dynamic_cast<SpriteRenderer*>(c)) ++drawn;
    state.counters["sprite_renderers"] = drawn;
}
BENCHMARK(BM_RenderBusyFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame with one label changing every frame (a ticking counter).
void BM_RenderBusyFrameChangingLabel(benchmark::State& state) {
    World world;
    BuildBusyFrame(world);
    OffscreenRenderer r;
    std::string error;
    if (!StartRenderer(r, state, error)) return;
    g_labels = true;
    r.Render(world);
    int n = 0;
    for (auto _ : state) {
        g_changing = "分数 " + std::to_string(n++);
        r.Render(world);
    }
    g_changing.clear();
    g_labels = false;
}
BENCHMARK(BM_RenderBusyFrameChangingLabel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The busy level frame: Scene_1 as it plays (sky, scenery, the tank, its
// sticks and the interface) with 100 rotated sprites in the sky, bullets,
// rockets and stars, at 1280x720 in the software renderer. Its floor is the
// bare SDL loop drawing the same picture with SDL_RenderCopyEx; the two
// pictures must agree within a small tolerance for rotation filtering.
void AddRotatedSprites(World& w) {
    static const char* kinds[] = {"bullet",   "bullet_3", "bullet_7",  "rocket",    "rocket_5",
                                  "rocket_9", "star",     "bullet_10", "rocket_12", "star"};
    for (int i = 0; i < 100; ++i) {
        const Sprite s = Pick(kinds[i % 10]);
        const float x = -5.6f + 11.2f * static_cast<float>((i * 37) % 100) / 100.0f;
        const float y = -0.5f + 3.5f * static_cast<float>((i * 61) % 100) / 100.0f;
        Add(w, "Flying", s, {x, y, 0}, {1, 1, 1}, 7.0f + 29.0f * static_cast<float>(i), 4);
    }
}

// Rotation filtering differs in thin lines along edges (a rocket's two long
// edges a pixel apart fill a quarter of a tile); a sprite missing, misplaced
// or drawn wrong leaves half a tile or more differing.
constexpr double kWorstTileShare = 0.4;

// The engine's picture against the bare loop's: a clear error when they differ.
void CheckPicture(benchmark::State& state, const char* what, OffscreenRenderer& engine,
                  benchsupport::BareSdlLoop& bare) {
    const benchsupport::PictureDiff diff = benchsupport::Compare(engine.Surface(), bare.Surface());
    state.counters["draws"] = static_cast<double>(bare.Draws());
    state.counters["differing_pixels_pct"] = diff.differingShare * 100;
    state.counters["mean_channel_diff"] = diff.meanDifference;
    state.counters["worst_tile_diff_pct"] = diff.worstTileShare * 100;
    std::printf(
        "%s picture: %.3f%% of pixels differ from the bare loop's, at most "
        "%.1f%% of a 16x16 tile, mean channel difference %.3f (tolerance: 0.3%%, %.0f%%, "
        "2.0)\n",
        what, diff.differingShare * 100, diff.worstTileShare * 100, diff.meanDifference,
        kWorstTileShare * 100);
    // SKYGUARD_BENCH_SHOT=FILE.png keeps both pictures (FILE.png and FILE-bare.png).
    if (const char* shot = std::getenv("SKYGUARD_BENCH_SHOT")) {
        std::string error;
        std::string bareShot(shot);
        bareShot.insert(bareShot.size() > 4 ? bareShot.size() - 4 : bareShot.size(), "-bare");
        if (!engine.SavePng(shot, error)) std::fprintf(stderr, "%s\n", error.c_str());
        IMG_SavePNG(bare.Surface(), bareShot.c_str());
        SDL_Surface* mask = SDL_DuplicateSurface(engine.Surface());
        benchsupport::Compare(engine.Surface(), bare.Surface(), 48, mask);
        bareShot.replace(bareShot.size() - 8, 4, "diff");
        IMG_SavePNG(mask, bareShot.c_str());
        SDL_FreeSurface(mask);
    }
    if (diff.differingShare > 0.003 || diff.worstTileShare > kWorstTileShare ||
        diff.meanDifference > 2.0)
        state.SkipWithError("the engine's picture differs from the bare loop's");
}

// Scene_1 after its first frames, with the 100 flying sprites; none when it did not load.
std::unique_ptr<World> BusyLevel(benchmark::State& state, void (*add)(World&) = AddRotatedSprites) {
    Application::SetHeadless(true);
    Screen::SetSize(1280, 720);
    auto world = std::make_unique<World>();
    if (!world->LoadSceneNow("Scene_1")) {
        state.SkipWithError("Scene_1 did not load");
        return nullptr;
    }
    for (int i = 0; i < 10; ++i) world->Frame(1.0f / 60);
    add(*world);
    world->Frame(1.0f / 60);
    return world;
}

// The draws of `count` frames of `w`, each once `show(frame)` has set it
// up, for the bare loop to replay.
template <class Show>
std::vector<std::vector<benchsupport::RecordingPainter::Op>> RecordFrames(World& w, int count,
                                                                          Show&& show) {
    std::vector<std::vector<benchsupport::RecordingPainter::Op>> frames;
    for (int f = 0; f < count; ++f) {
        show(f);
        benchsupport::RecordingPainter recorder(1280, 720);
        RenderWorld(w, recorder);
        frames.push_back(std::move(recorder.ops));
    }
    return frames;
}

void BM_BusyLevelFrameVsBareSdl(benchmark::State& state) {
    benchsupport::ScratchPrefs prefs;
    auto world = BusyLevel(state);
    if (!world) return;
    OffscreenRenderer engine;
    std::string error;
    if (!StartRenderer(engine, state, error)) return;
    engine.Render(*world);  // rasterises what the frame shows
    benchsupport::RecordingPainter recorder(1280, 720);
    RenderWorld(*world, recorder);
    benchsupport::BareSdlLoop bare(1280, 720, recorder.ops);
    if (!bare.Ok()) {
        state.SkipWithError("the bare loop's software renderer did not start");
        return;
    }
    bare.Frame();
    const long long rasters = SpriteRaster::Count();
    benchsupport::SideBySide(
        state, 20, [&] { engine.Render(*world); }, [&] { bare.Frame(); },
        "busy level frame 1280x720", "<= 0.5x", "bare SDL loop");
    state.counters["sprite_rasters_in_loop"] = static_cast<double>(SpriteRaster::Count() - rasters);
    CheckPicture(state, "busy level frame", engine, bare);
}
BENCHMARK(BM_BusyLevelFrameVsBareSdl)->Unit(benchmark::kMillisecond)->Iterations(10);

// The busy level frame whose sprites turn: Scene_1 with 100 pieces of the
// game's own flying art (explosions, debris, stars, rockets, bullets, copied
// from their templates), each turning at its own rate (2.3 to 9.6 degrees a
// frame, as they turn in play), over a run of frames that never repeats an
// angle. The bare loop replays the same sequence of frames, one
// SDL_RenderCopyEx per sprite.
constexpr int kTurningFrames = 600;
void AddTurningObjects(World& w) {
    static const char* kinds[] = {"Explosion", "Debris", "DebrisBoard", "DebrisPlank", "Star",
                                  "Rocket",    "Debris", "Star",        "Rocket",      "Bullet"};
    for (int i = 0; i < 100; ++i) {
        GameObject* t = w.LoadTemplate(kinds[i % 10]);
        if (!t) continue;
        const float x = -5.6f + 11.2f * static_cast<float>((i * 37) % 100) / 100.0f;
        const float y = -0.5f + 3.5f * static_cast<float>((i * 61) % 100) / 100.0f;
        GameObject* o = w.Instantiate(t, Vec3{x, y, 0}, Quat{});
        o->name = "Turning";
        // Drawn as they are, not moved or animated: only turned.
        for (Component* c : o->GetComponentsInChildren<Component>())
            if (!dynamic_cast<SpriteRenderer*>(c) && !dynamic_cast<Transform*>(c))
                c->SetEnabled(false);
    }
}
void TurnFlyers(World& w, int frame) {
    int i = 0;
    for (GameObject* o : w.Roots()) {
        if (o->name != "Turning") continue;
        const float rate = 2.3f + 0.0737f * static_cast<float>(i);
        o->transform->SetLocalEulerZ(7.0f + 29.0f * static_cast<float>(i) +
                                     rate * static_cast<float>(frame));
        ++i;
    }
}

void BM_BusyLevelFrameTurningVsBareSdl(benchmark::State& state) {
    benchsupport::ScratchPrefs prefs;
    auto world = BusyLevel(state, AddTurningObjects);
    if (!world) return;
    OffscreenRenderer engine;
    std::string error;
    if (!StartRenderer(engine, state, error)) return;
    engine.Render(*world);  // rasterises what the frame shows
    benchsupport::BareSdlLoop bare(
        1280, 720, RecordFrames(*world, kTurningFrames, [&](int f) { TurnFlyers(*world, f); }));
    if (!bare.Ok()) {
        state.SkipWithError("the bare loop's software renderer did not start");
        return;
    }
    int engineFrame = 0;
    const long long rotated = engine.GetPainter()->RotatedRasterCount();
    benchsupport::SideBySide(
        state, 60,
        [&] {
            TurnFlyers(*world, engineFrame);
            engineFrame = (engineFrame + 1) % kTurningFrames;
            engine.Render(*world);
        },
        [&] { bare.Frame(); }, "busy level frame 1280x720, turning", "<= 1.0x", "bare SDL loop");
    state.counters["rotated_rasters_per_frame"] =
        static_cast<double>(engine.GetPainter()->RotatedRasterCount() - rotated) /
        static_cast<double>(state.iterations() * 60);
    // Both drew the same frame last.
    CheckPicture(state, "busy turning frame", engine, bare);
}
BENCHMARK(BM_BusyLevelFrameTurningVsBareSdl)->Unit(benchmark::kMillisecond)->Iterations(10);

// The boss's last blast: the big explosion at the boss's last spot, tilted
// as a death tilts it (a new angle at each death), growing from 0.7 to 1.2
// of its size through its four frames as it fades, over Scene_1 as it plays.
// Ten deaths of a second each, at ten angles; the bare loop replays the same
// frames, one SDL_RenderCopyEx of the blast's art at its exact size apiece.
// The painter draws it from rasters it makes as the blast plays, so the
// frames that make them count.
constexpr int kBlastFrames = 60, kBlasts = 10;
struct BlastFrame {
    Sprite sprite;
    Vec3 scale;
    Color color;
};
// The blast's own second as its animation plays it, in a world of its own.
std::vector<BlastFrame> PlayBlast() {
    std::vector<BlastFrame> frames;
    World w;
    GameObject* t = w.LoadTemplate("ExplosionBig");
    if (!t) return frames;
    GameObject* boom = w.Instantiate(t, Vec3{}, Quat{});
    for (Component* c : boom->GetComponentsInChildren<Component>())
        if (!dynamic_cast<SpriteRenderer*>(c) && !dynamic_cast<Transform*>(c) &&
            !dynamic_cast<Animator*>(c))
            c->SetEnabled(false);
    auto* fire = boom->GetComponentInChildren<SpriteRenderer>();
    for (int f = 0; f < kBlastFrames && fire; ++f) {
        w.Frame(1.0f / 60);
        frames.push_back({fire->sprite, fire->transform->localScale, fire->color});
    }
    return frames;
}
// The blast of death `frame / kBlastFrames` at its frame `frame % kBlastFrames`,
// turned `more` degrees further (each pass of the painter's own a new angle).
void ShowBlast(World& w, const std::vector<BlastFrame>& blast, int frame, float more = 0) {
    for (GameObject* o : w.Roots()) {
        if (o->name != "Blast") continue;
        o->transform->SetLocalEulerZ(-32.7f + 37.3f * static_cast<float>(frame / kBlastFrames) +
                                     more);
        auto* fire = o->GetComponentInChildren<SpriteRenderer>();
        const BlastFrame& b = blast[static_cast<std::size_t>(frame % kBlastFrames)];
        fire->sprite = b.sprite;
        fire->color = b.color;
        fire->transform->localScale = b.scale;
    }
}

void BM_BossBlastVsBareSdl(benchmark::State& state) {
    benchsupport::ScratchPrefs prefs;
    const std::vector<BlastFrame> blast = PlayBlast();
    if (blast.size() != kBlastFrames) {
        state.SkipWithError("the big explosion did not play");
        return;
    }
    auto world = BusyLevel(state, [](World& w) {
        GameObject* t = w.LoadTemplate("ExplosionBig");
        if (!t) return;
        GameObject* o = w.Instantiate(t, Vec3{5.3f, 3.1f, 0}, Quat{});
        o->name = "Blast";
        for (Component* c : o->GetComponentsInChildren<Component>())
            if (!dynamic_cast<SpriteRenderer*>(c) && !dynamic_cast<Transform*>(c))
                c->SetEnabled(false);
    });
    if (!world) return;
    OffscreenRenderer engine;
    std::string error;
    if (!StartRenderer(engine, state, error)) return;
    benchsupport::BareSdlLoop bare(
        1280, 720,
        RecordFrames(*world, kBlastFrames * kBlasts, [&](int f) { ShowBlast(*world, blast, f); }));
    if (!bare.Ok()) {
        state.SkipWithError("the bare loop's software renderer did not start");
        return;
    }
    // The blast's art rasterised, as a level's load gets it ready.
    for (int f = 0; f < kBlastFrames; ++f) {
        ShowBlast(*world, blast, f, 90.5f);
        engine.Render(*world);
    }
    constexpr int kCycle = kBlastFrames * kBlasts;
    int engineFrame = 0, pass = 1;
    double slowest = 0;
    const long long rotated = engine.GetPainter()->RotatedRasterCount();
    benchsupport::SideBySide(
        state, kCycle,
        [&] {
            // No angle twice: every death tilts its blast anew.
            ShowBlast(*world, blast, engineFrame, 0.9f * static_cast<float>(pass));
            if (++engineFrame == kCycle) {
                engineFrame = 0;
                ++pass;
            }
            const auto t0 = std::chrono::steady_clock::now();
            engine.Render(*world);
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - t0)
                                            .count());
        },
        [&] { bare.Frame(); }, "busy level frame 1280x720 with the boss's last blast", "<= 1.0x",
        "bare SDL loop");
    const double made = static_cast<double>(engine.GetPainter()->RotatedRasterCount() - rotated) /
                        static_cast<double>(state.iterations() * kBlasts);
    state.counters["rotated_rasters_per_blast"] = made;
    state.counters["slowest_frame_ms"] = slowest;
    std::printf(
        "boss's last blast: %.1f rotated rasters made a blast, slowest frame %.2f ms (target "
        "<= 11)\n",
        made, slowest);
    // Both draw the blast of the first death in full swell (the bare loop
    // drew the last frame of the last death, faded out, last).
    constexpr int kSwell = kBlastFrames / 3;
    for (int f = 0; f <= kSwell; ++f) bare.Frame();
    ShowBlast(*world, blast, kSwell);
    engine.Render(*world);
    CheckPicture(state, "boss's last blast", engine, bare);
}
BENCHMARK(BM_BossBlastVsBareSdl)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
