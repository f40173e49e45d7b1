// Sprite assets and world rendering: placement, colour, flips, rotation,
// sorting, draw layers, and the raster caches.
#include <gtest/gtest.h>

#include "engine/render/sprite_raster.h"
#include "engine/render/world_renderer.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"
#include "render_fixture.h"

namespace {
using rendertest::Near;
using rendertest::PixelAt;
using rendertest::RenderTest;
using rendertest::Rgba;

class RenderSprite : public RenderTest {};

TEST_F(RenderSprite, LoadReadsNaturalSizeAndCachesByPath) {
    struct Case {
        const char* path;
        Vec2 size;
    };
    const Case cases[] = {
        {"rt_square", {100, 100}},
        {"rt_wide", {300, 50}},  // size from the viewBox alone
        {"rt_dot", {40, 20}},    // PNG, size from its header
        {"rt_dot.png", {40, 20}},
    };
    const long long rasters = SpriteRaster::Count();
    for (const Case& c : cases) {
        Sprite s = Sprite::Load(c.path);
        ASSERT_TRUE(s) << c.path;
        EXPECT_EQ(s.Path(), c.path);
        EXPECT_EQ(s.SizePixels(), c.size) << c.path;
        EXPECT_EQ(s.SizeUnits(), c.size / 100.0f);
        EXPECT_TRUE(Sprite::Load(c.path) == s) << "the second load shares the first one's data";
    }
    EXPECT_EQ(SpriteRaster::Count(), rasters) << "loading never rasterises";
}

TEST_F(RenderSprite, LoadRejectsMissingUnsafeAndBrokenFiles) {
    for (const char* bad : {"", "rt_missing", "../sprites/rt_square", "/etc/passwd", "rt_broken"}) {
        LogCapture log;
        Sprite s = Sprite::Load(bad);
        EXPECT_FALSE(s) << bad;
        EXPECT_EQ(s.SizePixels(), (Vec2{0, 0}));
        ASSERT_FALSE(log.Lines().empty()) << bad;
        EXPECT_EQ(log.Lines().front().level, LogLevel::Error) << bad;
    }
    // A scene naming a missing sprite is refused with the asset named.
    LogCapture log;
    EXPECT_FALSE(world.LoadSceneFromText(
        "T",
        R"({"objects":[{"name":"A","components":[{"type":"SpriteRenderer","sprite":"rt_nope"}]}]})",
        "test"));
    EXPECT_TRUE(log.Contains("rt_nope"));
}

TEST_F(RenderSprite, HeadlessRunsNeverRasterise) {
    MakeCamera();
    MakeSprite("S", "rt_square", {0, 0, 0}, {1, 1, 1});
    const long long rasters = SpriteRaster::Count();
    HeadlessDriver(world).Run(5);
    EXPECT_EQ(SpriteRaster::Count(), rasters);
}

TEST_F(RenderSprite, DrawsWhereTheCameraSaysWithItsColour) {
    MakeCamera({0.2f, 0.4f, 0.6f, 1});
    MakeSprite("Red", "rt_square", {3, -2, 0}, {1, 1, 1}, {1, 0, 0, 1});
    MakeSprite("Half", "rt_square", {-4, 2, 0}, {1, 1, 1}, {0, 1, 0, 0.5f});
    MakeSprite("Hidden", "rt_square", {0, 0, 0}, {1, 1, 1}, {1, 1, 0, 1})
        ->gameObject->SetActive(false);
    offscreen.Render(world);
    EXPECT_TRUE(Near(At({3, -2, 0}), 255, 0, 0));
    // Half-transparent green over the background.
    EXPECT_TRUE(Near(At({-4, 2, 0}), 26, 179, 77));
    // The inactive one is not drawn; the edges of a unit square are 9 px from its centre.
    EXPECT_TRUE(Near(At({0, 0, 0}), 51, 102, 153));
    EXPECT_TRUE(Near(At({3.7f, -2, 0}), 51, 102, 153));
    EXPECT_TRUE(Near(At({3.4f, -2.4f, 0}), 255, 0, 0));
    // The camera moves the picture.
    Camera::Main()->transform->localPosition = {3, -2, -10};
    offscreen.Render(world);
    EXPECT_TRUE(Near(PixelAt(offscreen.Surface(), 160, 90), 255, 0, 0));
}

TEST_F(RenderSprite, FlipsAndRotationsTurnTheArt) {
    // rt_halves is red on its left half, blue on its right.
    struct Case {
        const char* name;
        bool flipX, flipY;
        Vec3 scale;
        float angle;
        const char* left;  // colours seen left, right, above and below the centre
        const char* right;
        const char* top;
        const char* bottom;
    };
    const Case cases[] = {
        {"plain", false, false, {4, 4, 1}, 0, "red", "blue", "", ""},
        {"flipX", true, false, {4, 4, 1}, 0, "blue", "red", "", ""},
        {"negative x scale", false, false, {-4, 4, 1}, 0, "blue", "red", "", ""},
        {"both flips cancel", true, false, {-4, 4, 1}, 0, "red", "blue", "", ""},
        {"flipY keeps sides", false, true, {4, 4, 1}, 0, "red", "blue", "", ""},
        {"turned 90", false, false, {4, 4, 1}, 90, "", "", "blue", "red"},
        {"turned -90", false, false, {4, 4, 1}, -90, "", "", "red", "blue"},
        {"flipX then turned 90", true, false, {4, 4, 1}, 90, "", "", "red", "blue"},
    };
    MakeCamera();
    SpriteRenderer* r = MakeSprite("H", "rt_halves", {0, 0, 0}, {4, 4, 1});
    auto check = [&](const char* want, Vec3 at, const char* name, const char* where) {
        if (!*want) return;
        Rgba c = At(at);
        bool red = std::string(want) == "red";
        EXPECT_TRUE(red ? Near(c, 255, 0, 0) : Near(c, 0, 0, 255))
            << name << ": " << where << " should be " << want << ", is " << c.r << "," << c.g << ","
            << c.b;
    };
    for (const Case& c : cases) {
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        r->transform->localScale = c.scale;
        r->transform->SetLocalEulerZ(c.angle);
        offscreen.Render(world);
        check(c.left, {-1, 0, 0}, c.name, "left");
        check(c.right, {1, 0, 0}, c.name, "right");
        check(c.top, {0, 1, 0}, c.name, "top");
        check(c.bottom, {0, -1, 0}, c.name, "bottom");
    }
}

TEST_F(RenderSprite, SortsByOrderThenDepthThenCreation) {
    struct Case {
        int orderA;
        float zA;
        int orderB;
        float zB;
        bool aOnTop;  // A (red) is created before B (blue)
    };
    const Case cases[] = {
        {0, 0, 0, 0, false},  // later creation on top
        {1, 0, 0, 0, true},   {0, 0, 1, 0, false}, {0, -1, 0, 0, true},
        {0, 0, 0, -1, false}, {1, 5, 0, -5, true},  // order beats depth
    };
    MakeCamera();
    SpriteRenderer* a = MakeSprite("A", "rt_square", {0, 0, 0}, {2, 2, 1}, {1, 0, 0, 1});
    SpriteRenderer* b = MakeSprite("B", "rt_square", {0, 0, 0}, {2, 2, 1}, {0, 0, 1, 1});
    for (const Case& c : cases) {
        a->sortingOrder = c.orderA;
        a->transform->localPosition.z = c.zA;
        b->sortingOrder = c.orderB;
        b->transform->localPosition.z = c.zB;
        offscreen.Render(world);
        Rgba px = At({0, 0, 0});
        if (c.aOnTop)
            EXPECT_TRUE(Near(px, 255, 0, 0))
                << c.orderA << "/" << c.zA << " vs " << c.orderB << "/" << c.zB;
        else
            EXPECT_TRUE(Near(px, 0, 0, 255))
                << c.orderA << "/" << c.zA << " vs " << c.orderB << "/" << c.zB;
    }
}

TEST_F(RenderSprite, SizeOverrideAndParentScale) {
    MakeCamera();
    SpriteRenderer* r = MakeSprite("Wide", "rt_square", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    r->size = {6, 1};
    GameObject* parent = world.CreateObject("Parent");
    parent->transform->localScale = {3, 3, 1};
    parent->transform->localPosition = {0, -3, 0};
    SpriteRenderer* child = MakeSprite("Child", "rt_square", {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 1});
    child->transform->SetParent(parent->transform, false);
    offscreen.Render(world);
    EXPECT_TRUE(Near(At({2.8f, 0, 0}), 255, 0, 0));  // inside the 6-unit-wide override
    EXPECT_TRUE(Near(At({3.3f, 0, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(At({1.3f, -3, 0}), 0, 0, 255));  // the child is 3 units wide
    EXPECT_TRUE(Near(At({1.7f, -3, 0}), 0, 0, 0));
}

// A repeated sprite: copies every repeatX units along its own x axis (its
// scale and rotation applied) wherever the view reaches, and no more than
// kMaxRepeats of them however short the step.
TEST_F(RenderSprite, RepeatsReachTheViewsEdgesAlongTheSpritesOwnAxis) {
    MakeCamera();  // the view spans x -8.9 to 8.9, y -5 to 5
    SpriteRenderer* row = MakeSprite("Row", "rt_square", {0, 4, 0}, {1, 1, 1}, {1, 0, 0, 1});
    row->repeatX = 3;
    GameObject* parent = world.CreateObject("Turned");
    parent->transform->localPosition = {0, -2, 0};
    parent->transform->SetLocalEulerZ(90);
    parent->transform->localScale = {2, 1, 1};
    SpriteRenderer* column = MakeSprite("Column", "rt_square", {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 1});
    column->transform->SetParent(parent->transform, false);
    column->repeatX = 2;  // 4 units apart in the world: its parent doubles its x
    SpriteRenderer* packed =
        MakeSprite("Packed", "rt_square", {-6, -4, 0}, {1, 1, 1}, {0, 1, 0, 1});
    packed->repeatX = 1e-4f;
    offscreen.Render(world);
    for (float x : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 8.7f, -8.7f})
        EXPECT_TRUE(Near(At({x, 4, 0}), 255, 0, 0)) << "a copy of the row at x " << x;
    for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
        EXPECT_TRUE(Near(At({x, 4, 0}), 0, 0, 0)) << "between the row's copies at x " << x;
    // The column repeats up and down (its x axis turned to the world's y), 2 units
    // high and 4 apart.
    for (float y : {-2.0f, 2.6f})
        EXPECT_TRUE(Near(At({0, y, 0}), 0, 0, 255)) << "a copy of the column at y " << y;
    for (float y : {0.0f, -4.0f})
        EXPECT_TRUE(Near(At({0, y, 0}), 0, 0, 0)) << "between the column's copies at y " << y;
    EXPECT_TRUE(Near(At({4, -2, 0}), 0, 0, 0)) << "nothing beside the column";
    // A step of a ten-thousandth of a unit: kMaxRepeats copies reach 0.0128 units either way.
    EXPECT_TRUE(Near(At({-6, -4, 0}), 0, 255, 0));
    EXPECT_TRUE(Near(At({-6.8f, -4, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(At({-5.2f, -4, 0}), 0, 0, 0));
}

// Two draw layers that paint overlapping bands when a test turns them on.
bool g_layersOn = false;
struct BandLayer : EngineSystem, DrawLayer {
    BandLayer(int order, Color c, float x0) : order_(order), color_(c), x0_(x0) {}
    void Draw(World&, Painter& p) override {
        if (g_layersOn)
            p.FillRect({x0_ * p.Width(), 0, p.Width() * 0.6f, p.Height() * 0.5f}, color_);
    }
    int DrawOrder() const override { return order_; }
    int order_;
    Color color_;
    float x0_;
};
// Registered so that the later-drawing layer comes first among the systems.
const bool kLayerA =
    (World::RegisterSystem(9001,
                           [] {
                               return std::make_unique<BandLayer>(5, Color{1, 0, 1, 1}, 0.4f);
                           }),
     true);
const bool kLayerB =
    (World::RegisterSystem(9002,
                           [] {
                               return std::make_unique<BandLayer>(1, Color{0, 1, 0, 1}, 0.0f);
                           }),
     true);

TEST_F(RenderSprite, DrawLayersPaintAfterSpritesInDrawOrder) {
    World& w = world;
    GameObject* camObj = w.CreateObject("Cam");
    camObj->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* s = w.CreateObject("Big");
    s->transform->localScale = {40, 40, 1};
    auto* r = s->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Load("rt_square");
    r->color = {0, 0, 1, 1};
    g_layersOn = true;
    offscreen.Render(w);
    g_layersOn = false;
    SDL_Surface* img = offscreen.Surface();
    EXPECT_TRUE(Near(PixelAt(img, 20, 20), 0, 255, 0));     // only the first layer
    EXPECT_TRUE(Near(PixelAt(img, 150, 20), 255, 0, 255));  // overlap: the later layer on top
    EXPECT_TRUE(Near(PixelAt(img, 300, 20), 255, 0, 255));
    EXPECT_TRUE(Near(PixelAt(img, 150, 150), 0, 0, 255));  // the sprite beneath
}

TEST_F(RenderSprite, RastersAreReusedAcrossSmallScaleChangesAndSceneLoads) {
    MakeCamera();
    SpriteRenderer* r = MakeSprite("S", "rt_halves", {0, 0, 0}, {2, 2, 1});
    offscreen.Render(world);
    const long long after = SpriteRaster::Count();
    r->transform->localScale = {2.04f, 2.04f, 1};
    offscreen.Render(world);
    r->transform->localScale = {1.97f, 1.97f, 1};
    offscreen.Render(world);
    EXPECT_LE(SpriteRaster::Count(), after + 1) << "small changes share a raster step";
    const long long steady = SpriteRaster::Count();
    for (int i = 0; i < 3; ++i) offscreen.Render(world);
    EXPECT_EQ(SpriteRaster::Count(), steady);
    r->transform->localScale = {4, 4, 1};
    offscreen.Render(world);
    EXPECT_EQ(SpriteRaster::Count(), steady + 1) << "twice the size is a new raster";
    // A new scene drawing the same sprite at the same size reuses the raster.
    ASSERT_TRUE(world.LoadSceneFromText("Again", R"({"objects":[
        {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
        {"name":"S","scale":[4,4,1],"components":[{"type":"SpriteRenderer","sprite":"rt_halves"}]}]})",
                                        "test"));
    offscreen.Render(world);
    EXPECT_EQ(SpriteRaster::Count(), steady + 1);
    EXPECT_TRUE(Near(At({-1, 0, 0}), 255, 0, 0));
}
}  // namespace
