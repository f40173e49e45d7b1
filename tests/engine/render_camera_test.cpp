// The main camera, world/screen conversions, and the letterboxed game view.
#include <gtest/gtest.h>

#include "engine/render/letterbox.h"
#include "platform/app.h"
#include "render_fixture.h"

namespace {
using rendertest::RenderTest;

// Adds nothing to RenderTest but a suite name; a test has no camera until it makes one.
class RenderCamera : public RenderTest {};

TEST_F(RenderCamera, WorldToScreenFollowsPositionAndSize) {
    Screen::SetSize(1280, 720);
    Camera* cam = MakeCamera();
    cam->transform->localPosition = {2, 1, -10};
    // 720 px over 10 units: 72 px per unit, the camera's position at the centre.
    EXPECT_EQ(cam->WorldToScreenPoint({2, 1, 0}), (Vec3{640, 360, 10}));
    // One unit right of the camera and one below it: 640 + 72 and 360 - 72, as screen y grows
    // upwards. The z is the depth from the camera, 0 - (-10) = 10.
    EXPECT_EQ(cam->WorldToScreenPoint({3, 0, 0}), (Vec3{712, 288, 10}));
    // Half the half height doubles the scale to 720 / 5 = 144 px per unit, so the same point moves
    // to 640 + 144 and 360 - 144.
    cam->orthographicSize = 2.5f;
    EXPECT_EQ(cam->WorldToScreenPoint({3, 0, 0}), (Vec3{784, 216, 10}));
    EXPECT_FLOAT_EQ(cam->Aspect(), 1280.0f / 720.0f);
    // A camera turned 90 degrees counter-clockwise sees world +x pointing down.
    cam->orthographicSize = 5;
    cam->transform->SetLocalEulerZ(90);
    Vec3 s = cam->WorldToScreenPoint({3, 1, 0});
    EXPECT_NEAR(s.x, 640, 1e-3);
    EXPECT_NEAR(s.y, 360 - 72, 1e-3);
}

TEST_F(RenderCamera, ScreenAndWorldRoundTrip) {
    struct Case {
        Vec3 camPos;
        float angle, ortho;
        int w, h;
        Vec3 screen;
    };
    const Case cases[] = {
        {{0, 0, -10}, 0, 5, 1280, 720, {0, 0, 10}},
        {{4, -3, -10}, 0, 5, 1280, 720, {1280, 720, 10}},
        {{-7.5f, 2, -10}, 30, 8, 1920, 1080, {100, 900, 10}},
        {{1, 1, -5}, -135, 1.5f, 320, 180, {33.5f, 150.25f, 3}},
    };
    Camera* cam = MakeCamera();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        cam->transform->localPosition = c.camPos;
        cam->transform->SetLocalEulerZ(c.angle);
        cam->orthographicSize = c.ortho;
        Vec3 world = cam->ScreenToWorldPoint(c.screen);
        Vec3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2) << c.w << "x" << c.h << " angle " << c.angle;
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
        EXPECT_NEAR(back.z, c.screen.z, 1e-4);
        // Depth runs along the view axis, which a turn about z leaves alone: the last case gives
        // -5 + 3 = -2.
        EXPECT_NEAR(world.z, c.camPos.z + c.screen.z, 1e-4);
    }
    // The centre of the view is the camera's position.
    cam->transform->localPosition = {4, -3, -10};
    // Size, angle and zoom are still those of the last case; the centre must not depend on them.
    Vec3 centre = cam->ScreenToWorldPoint({Screen::Width() / 2.0f, Screen::Height() / 2.0f, 10});
    EXPECT_NEAR(centre.x, 4, 1e-4);
    EXPECT_NEAR(centre.y, -3, 1e-4);
}

TEST_F(RenderCamera, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject* first = world.CreateObject("Side Camera");
    auto* side = first->AddComponent<Camera>();
    // With no tagged camera about, an untagged one serves.
    EXPECT_EQ(Camera::Main(), side);
    Camera* main = MakeCamera();
    EXPECT_EQ(Camera::Main(), main);
    main->gameObject->SetActive(false);
    EXPECT_EQ(Camera::Main(), side);
    side->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->gameObject->SetActive(true);
    world.Destroy(main->gameObject);
    // The side camera is still disabled here, so no fallback can stand in and null shows that the
    // destroyed camera is no longer found.
    HeadlessDriver(world).Step();
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(RenderLetterbox, KeepsSixteenByNineCentred) {
    struct Case {
        int w, h;
        ViewRect view;
    };
    // The widest 16:9 box that fits, with the rest split into bars: 2000x720 leaves (2000 - 1280)
    // / 2 = 360 a side. For 1000x1000 the height 562.5 becomes 563 and the bar 218. An empty
    // output still gets a 1x1 view.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},   {1920, 1080, {0, 0, 1920, 1080}},
        {2000, 720, {360, 0, 1280, 720}}, {1000, 1000, {0, 218, 1000, 563}},
        {800, 600, {0, 75, 800, 450}},    {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(LetterboxRect(c.w, c.h), c.view) << c.w << "x" << c.h;
}

TEST(RenderLetterbox, MapsOutputPixelsIntoTheGameView) {
    const ViewRect view = LetterboxRect(2000, 720);  // bars of 360 px left and right
    struct Case {
        Vec2 out, game;
    };
    // Output y runs down and game y up, so the view's top edge maps to 720. The view is 1280x720
    // here, so x is just the offset from the bar: 1000 - 360 = 640.
    const Case cases[] = {
        {{360, 0}, {0, 720}},       // top-left of the view
        {{1640, 720}, {1280, 0}},   // bottom-right
        {{1000, 360}, {640, 360}},  // centre
        {{100, 800}, {0, 0}},       // in the left bar, below: clamped
        {{1900, -50}, {1280, 720}},
    };
    for (const Case& c : cases) {
        Vec2 g = OutputToGameView(c.out, view);
        EXPECT_FLOAT_EQ(g.x, c.game.x) << c.out.x << "," << c.out.y;
        EXPECT_FLOAT_EQ(g.y, c.game.y) << c.out.x << "," << c.out.y;
    }
}
}  // namespace
