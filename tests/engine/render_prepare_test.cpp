// The painter's caches as play uses them: a scene's art got ready as it
// loads (hidden objects, what it can spawn and how its animations change
// it), the previous scene's let go, sizes a tween passes through drawn from
// a raster near them, the caches bounded in bytes, and the per-frame counts
// a phone's renderer is judged by.
#include <gtest/gtest.h>

#include "engine/render/sprite_raster.h"
#include "platform/animation.h"
#include "platform/registry.h"
#include "render_fixture.h"

namespace {

// Switches the look of the renderer beneath it to one of its sprites.
class PpLooks : public Component {
public:
    std::vector<Sprite> looks;
    static void Describe(Fields<PpLooks>& f) { f("looks", &PpLooks::looks); }
};
const Registered<PpLooks> kPpLooks("PpLooks");

// An overlay drawn over every scene that cannot list its art beforehand (as
// the desktop host's simulated ads), when switched on.
bool g_overlayOn = false;
struct Overlay : EngineSystem, DrawLayer {
    void Draw(World&, Painter& p) override {
        if (!g_overlayOn) return;
        p.DrawSprite(Sprite::Load("pp_look1"), {200, 20, 80, 80}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
        p.DrawText("广告", {200, 110, 80, 30}, 20, {1, 1, 1, 1}, TextAlign::Center);
    }
    int DrawOrder() const override { return 900; }
};
const bool kOverlay =
    (World::RegisterSystem(9600, [] { return std::make_unique<Overlay>(); }), true);

const std::filesystem::path& PrepareAssets() {
    static const testsupport::TempDir folder("skyguard-prepare");
    static const std::filesystem::path dir = [] {
        const auto& d = folder.Path();
        auto svg = [&](const char* name, const char* fill) {
            rendertest::WriteFile(
                d / "sprites" / (std::string(name) + ".svg"),
                std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                            "height=\"100\" viewBox=\"0 0 100 100\"><circle cx=\"50\" "
                            "cy=\"50\" r=\"45\" fill=\"") +
                    fill + "\"/></svg>");
        };
        svg("pp_shown", "#ff0000");
        svg("pp_hidden", "#00ff00");
        svg("pp_spawned", "#0000ff");
        svg("pp_frame1", "#ffff00");
        svg("pp_frame2", "#00ffff");
        svg("pp_other", "#ff00ff");
        svg("pp_pop", "#808080");
        svg("pp_look1", "#804000");
        svg("pp_look2", "#408000");
        // A pop from a fifth of its size up to its own.
        rendertest::WriteFile(d / "anims/pp_pop.json", R"({"default": "pop", "clips": {"pop": {
            "length": 0.5, "tracks": [{"path": "", "property": "localScale", "keys": [[0, 0.2], [0.5, 1]]}]}}})");
        rendertest::WriteFile(d / "templates/PpPop.json", R"({"name": "PpPop", "components": [
            {"type": "SpriteRenderer", "sprite": "pp_pop"}, {"type": "Animator", "controller": "pp_pop"}]})");
        // Art a component puts on the renderer beneath it (a rocket's look by its damage).
        rendertest::WriteFile(d / "templates/PpRocket.json", R"({"name": "PpRocket",
            "components": [{"type": "PpLooks", "looks": ["pp_look1", "pp_look2"]}],
            "children": [{"name": "Look", "scale": [0.8, 0.8, 1],
                          "components": [{"type": "SpriteRenderer", "sprite": "pp_spawned"}]}]})");
        // Frames shown one after another while the art grows from half its
        // size to one and a half times it.
        rendertest::WriteFile(d / "anims/pp_burst.json",
                              R"({"default": "burst", "clips": {"burst": {
            "length": 1, "tracks": [
              {"path": "", "property": "sprite", "fps": 4, "frames": ["pp_frame1", "pp_frame2"]},
              {"path": "", "property": "localScale", "keys": [[0, 0.5], [1, 1.5]]}]}}})");
        rendertest::WriteFile(d / "templates/PpBurst.json", R"({"name": "PpBurst", "components": [
            {"type": "SpriteRenderer", "sprite": "pp_spawned"},
            {"type": "Animator", "controller": "pp_burst"}]})");
        // A blast: grows to one and a half times its size, then rests there as it fades.
        rendertest::WriteFile(d / "anims/pp_blast.json",
                              R"({"default": "blast", "clips": {"blast": {
            "length": 1, "tracks": [
              {"path": "", "property": "localScale", "keys": [[0, 0.7], [0.4, 1.5]]},
              {"path": "", "property": "color.a", "keys": [[0, 1], [0.4, 1], [1, 0]]}]}}})");
        rendertest::WriteFile(d / "templates/PpBlast.json", R"({"name": "PpBlast", "components": [
            {"type": "SpriteRenderer", "sprite": "pp_other"},
            {"type": "Animator", "controller": "pp_blast"}]})");
        return d;
    }();
    return dir;
}

class RenderPrepare : public rendertest::RenderTest {
protected:
    testsupport::AssetRootScope prepareAssets{PrepareAssets().string()};
    SdlPainter& P() { return *offscreen.GetPainter(); }
    // A level's scene: a camera, art shown, art on a hidden object.
    static constexpr const char* kScene = R"({"objects":[
        {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
        {"name":"Shown","scale":[2,2,1],"components":[{"type":"SpriteRenderer","sprite":"pp_shown"}]},
        {"name":"Hidden","active":false,"position":[2,0,0],
         "components":[{"type":"SpriteRenderer","sprite":"pp_hidden"}]}]})";
};

TEST_F(RenderPrepare, ALoadedSceneIsReadyBeforeItsFirstFrameAndLetsGoOfTheLast) {
    // The painter draws the world from before the load: it hears the load.
    ASSERT_TRUE(world.LoadSceneFromText("Before", R"({"objects":[
        {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
        {"name":"Old","components":[{"type":"SpriteRenderer","sprite":"pp_other"}]}]})",
                                        "test"));
    offscreen.Render(world);
    EXPECT_EQ(P().CachedSpriteCount(), 1u);
    ASSERT_NE(world.LoadTemplate("PpBurst"), nullptr);  // what the level can spawn

    const long long beforeLoad = SpriteRaster::Count();
    ASSERT_TRUE(world.LoadSceneFromText("Level", kScene, "test"));
    // Shown and hidden art, the template's art and both its frames at the
    // size it rests at and at the largest its animation gives it.
    EXPECT_GE(SpriteRaster::Count() - beforeLoad, 5);
    const std::size_t ready = P().CachedSpriteCount();
    EXPECT_GE(ready, 5u) << "the old scene's art is gone";

    const long long atLoad = SpriteRaster::Count();
    world.Frame(1.0f / 60);
    offscreen.Render(world);
    EXPECT_TRUE(rendertest::Near(At({0, 0, 0}), 255, 0, 0)) << "the shown art is drawn";
    world.FindByPath("Hidden")->SetActive(true);
    GameObject* burst = world.Instantiate(world.LoadTemplate("PpBurst"), Vec3{-3, 1, 0}, Quat{});
    for (int f = 0; f < 60; ++f) {  // the burst grows and changes frames
        world.Frame(1.0f / 60);
        offscreen.Render(world);
    }
    EXPECT_TRUE(rendertest::Near(At({2, 0, 0}), 0, 255, 0)) << "the hidden art, shown";
    EXPECT_TRUE(burst->GetComponent<SpriteRenderer>()->sprite == Sprite::Load("pp_frame2"));
    EXPECT_EQ(SpriteRaster::Count(), atLoad) << "nothing was rasterised in play";
    // A level without the old art: it lets go of what it cannot draw.
    ASSERT_TRUE(world.LoadSceneFromText("Next", R"({"objects":[
        {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
        {"name":"Shown","scale":[2,2,1],"components":[{"type":"SpriteRenderer","sprite":"pp_shown"}]}]})",
                                        "test"));
    EXPECT_LT(P().CachedSpriteCount(), ready) << "the hidden art's raster went with its scene";
    EXPECT_GE(P().CachedSpriteCount(), 4u) << "the template's art stays: it can still be spawned";
}

// In software, art that holds a size gets a raster of that size: a blast
// that grows and then rests at its largest size as it fades has that
// raster ready from the load, not made in the middle of its fade.
TEST_F(RenderPrepare, TheSizeAnAnimationGrowsArtToIsReadyBeforePlay) {
    ASSERT_TRUE(P().Software());
    offscreen.Render(world);  // the painter hears the load
    ASSERT_NE(world.LoadTemplate("PpBlast"), nullptr);
    ASSERT_TRUE(world.LoadSceneFromText("Level", kScene, "test"));
    const long long atLoad = SpriteRaster::Count();
    world.Instantiate(world.LoadTemplate("PpBlast"), Vec3{-3, 1, 0}, Quat::EulerZ(25));
    for (int f = 0; f < 55; ++f) {  // grown by frame 24, then resting as it fades
        world.Frame(1.0f / 60);
        offscreen.Render(world);
    }
    EXPECT_EQ(SpriteRaster::Count(), atLoad) << "a raster was made in the middle of play";
}

// What a template's component may switch its look to, and the smallest
// sizes of a pop that starts at a fifth of the art, are ready too.
TEST_F(RenderPrepare, LooksAComponentSwitchesToAndAPopsSmallestSizesAreReady) {
    offscreen.Render(world);  // the painter hears the load
    ASSERT_NE(world.LoadTemplate("PpRocket"), nullptr);
    ASSERT_NE(world.LoadTemplate("PpPop"), nullptr);
    ASSERT_TRUE(world.LoadSceneFromText("Level", kScene, "test"));
    const long long ready = SpriteRaster::Count();
    GameObject* rocket = world.Instantiate(world.LoadTemplate("PpRocket"), Vec3{-2, 0, 0}, Quat{});
    GameObject* pop = world.Instantiate(world.LoadTemplate("PpPop"), Vec3{2, 0, 0}, Quat{});
    auto* look = rocket->transform->Find("Look")->gameObject->GetComponent<SpriteRenderer>();
    for (int f = 0; f < 40; ++f) {
        look->sprite = rocket->GetComponent<PpLooks>()->looks[static_cast<std::size_t>(f / 20)];
        world.Frame(1.0f / 60);
        offscreen.Render(world);
    }
    EXPECT_NEAR(pop->transform->localScale.x, 1, 0.01f) << "the pop ran its course";
    EXPECT_EQ(SpriteRaster::Count(), ready) << "nothing was rasterised in play";
}

// What such an overlay drew is kept across scene loads: shown again in the
// next scene, it is not made again.
TEST_F(RenderPrepare, AnOverlaysArtIsKeptAcrossSceneLoads) {
    ASSERT_TRUE(world.LoadSceneFromText("Level", kScene, "test"));
    g_overlayOn = true;
    offscreen.Render(world);
    const long long sprites = SpriteRaster::Count(), texts = P().TextRasterCount();
    ASSERT_TRUE(world.LoadSceneFromText("Again", kScene, "test"));
    offscreen.Render(world);
    g_overlayOn = false;
    EXPECT_EQ(SpriteRaster::Count(), sprites);
    EXPECT_EQ(P().TextRasterCount(), texts);
}

TEST_F(RenderPrepare, ASizeATweenPassesThroughMakesNoRasterUntilItHolds) {
    const Sprite art = Sprite::Load("pp_other");
    auto frame = [&](float side) {
        P().BeginFrame();
        P().DrawSprite(art, {10, 10, side, side}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
        P().EndFrame();
    };
    frame(120);
    const long long first = SpriteRaster::Count();
    // A pop-in: a new size every frame, none of them held.
    for (int f = 0; f < 30; ++f) frame(70.0f + 1.5f * static_cast<float>(f));
    EXPECT_EQ(SpriteRaster::Count(), first) << "drawn from the raster near it";
    // Held, a size gets a raster of its own, made beside the drawing and
    // drawn from a few frames later.
    for (int f = 0; f < SdlPainter::kFramesBeforeRaster; ++f) frame(90);
    const long long fromNear = P().Totals().uploads;
    for (int f = 1; f < SdlPainter::kFramesToRasterise; ++f) frame(90);
    EXPECT_EQ(P().Totals().uploads, fromNear) << "drawn from the raster near it meanwhile";
    frame(90);
    EXPECT_EQ(SpriteRaster::Count(), first + 1);
    EXPECT_EQ(P().Totals().uploads, fromNear + 1) << "then from its own";
    // Far from any raster (more than twice as small), a size gets one at once.
    frame(20);
    EXPECT_EQ(SpriteRaster::Count(), first + 2);
}

TEST_F(RenderPrepare, CachesStayWithinTheirBudgetsInBytes) {
    const Sprite art = Sprite::Load("pp_other");
    ASSERT_EQ(P().SpriteBudget(), SdlPainter::kMinSpriteBudget) << "a 320x180 view";
    // Sizes held in turn, each 1 to 3 MB of raster: 30 of them are more
    // than the budget holds.
    for (int i = 0; i < 30; ++i) {
        const float side = 500.0f + 12.0f * static_cast<float>(i);
        for (int f = 0; f <= SdlPainter::kFramesBeforeRaster + SdlPainter::kFramesToRasterise; ++f) {
            P().BeginFrame();
            P().DrawSprite(art, {0, 0, side, side}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
            P().EndFrame();
            EXPECT_LE(P().TextureBytes(),
                      P().SpriteBudget() + P().RotatedBudget() + P().TextBudget());
        }
    }
    EXPECT_GT(P().Totals().uploadBytes, P().SpriteBudget()) << "more was made than is kept";
}

TEST_F(RenderPrepare, FramesCountTheirDrawCallsUploadsAndTextureMemory) {
    const Sprite a = Sprite::Load("pp_shown"), b = Sprite::Load("pp_hidden");
    auto frame = [&] {
        P().BeginFrame();
        P().Clear({0, 0, 0, 1});
        P().DrawSprite(a, {0, 0, 50, 50}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
        P().DrawSprite(b, {60, 0, 50, 50}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
        P().DrawText("星星: 6", {0, 100, 200, 40}, 24, {1, 1, 1, 1}, TextAlign::Left);
        P().EndFrame();
    };
    frame();
    EXPECT_EQ(P().LastFrame().drawCalls, 4) << "the clear, two sprites, a label";
    EXPECT_EQ(P().LastFrame().uploads, 3);
    EXPECT_EQ(P().LastFrame().uploadBytes, P().TextureBytes());
    EXPECT_EQ(P().TextureCount(), 3u);
    frame();
    EXPECT_EQ(P().LastFrame().drawCalls, 4);
    EXPECT_EQ(P().LastFrame().uploads, 0) << "a steady frame uploads nothing";
    EXPECT_EQ(P().LastFrame().uploadBytes, 0u);
}

}  // namespace
