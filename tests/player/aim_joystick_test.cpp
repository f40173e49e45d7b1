// AimJoystick: placement modes, the move threshold, fading by group opacity,
// and the desktop controls that deflect it.
#include <cmath>

#include "../engine/ui_test_util.h"
#include "player/aim_joystick.h"
#include "player/desktop_stick_input.h"

namespace {

using Mode = AimJoystick::JoystickType;

// A 600x600 touch area at the bottom-left corner with a 200x200 base
// (radius 100 reference pixels) at (150, 150) and an 80x80 knob.
class AimJoystickTest : public UiTest {
protected:
    GameObject* canvas = nullptr;
    RectTransform* area = nullptr;
    RectTransform* base = nullptr;
    AimJoystick* stick = nullptr;
    CanvasGroup* group = nullptr;
    const Vec2 start{150, 150};

    void Make(Mode mode, float threshold = 1) {
        canvas = MakeCanvas();
        area = MakeRect("Stick", canvas, {300, 300}, {600, 600}, {0, 0});
        base = MakeRect("Base", area->gameObject, start, {200, 200}, {0, 0});
        RectTransform* knob = MakeRect("Knob", base->gameObject, {0, 0}, {80, 80});
        group = area->gameObject->AddComponent<CanvasGroup>();
        stick = area->gameObject->AddComponent<AimJoystick>();
        stick->background = base;
        stick->handle = knob;
        stick->canvasGroup = group;
        stick->joystickType = mode;
        stick->SetMoveThreshold(threshold);
        Frame();  // Start
    }
    [[nodiscard]] float Scale() const { return canvas->GetComponent<Canvas>()->ScaleFactor(); }
    // A game-view point `radii` base radii from the base's current centre.
    [[nodiscard]] Vec2 FromBase(Vec2 radii) const { return base->GetScreenRect().Center() + radii * (100 * Scale()); }
    // A game-view point at reference pixels `ref` of the canvas.
    [[nodiscard]] Vec2 Ref(Vec2 ref) const { return ref * Scale(); }
};

TEST_F(AimJoystickTest, ModesOnStart) {
    struct Case {
        Mode mode;
        float alpha;
    } cases[] = {{Mode::Fixed, 1}, {Mode::Floating, 0.5f}, {Mode::Dynamic, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Make(c.mode);
        EXPECT_FLOAT_EQ(group->alpha, c.alpha);
        EXPECT_EQ(stick->fixedPosition, start);
        world.Destroy(canvas);
        Frame();
    }
}

// Touching anywhere in the area brings the base under the finger at full
// opacity; letting go leaves it there at half opacity.
TEST_F(AimJoystickTest, FloatingBaseJumpsUnderTheFingerAndStays) {
    Make(Mode::Floating);
    const Vec2 touch = Ref({420, 380});
    Down(1, touch);
    EXPECT_NEAR(base->anchoredPosition.x, 420, 1e-3);
    EXPECT_NEAR(base->anchoredPosition.y, 380, 1e-3);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    EXPECT_TRUE(stick->Held());
    Up(1, touch);
    EXPECT_NEAR(base->anchoredPosition.x, 420, 1e-3);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(stick->Held());
}

TEST_F(AimJoystickTest, FixedBaseNeverMoves) {
    Make(Mode::Fixed);
    Down(1, Ref({420, 380}));
    EXPECT_EQ(base->anchoredPosition, start);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // The press is a drag from the fixed centre: far off, so normalised.
    EXPECT_NEAR(stick->input.Length(), 1, 1e-4);
}

// With threshold 1, a drag to 1.5 radii pulls the base half a radius
// towards the finger and the input is normalised.
TEST_F(AimJoystickTest, DynamicBaseFollowsPastTheThreshold) {
    Make(Mode::Dynamic, 1);
    const Vec2 touch = Ref({300, 300});
    Down(1, touch);
    const Vec2 before = base->anchoredPosition;
    Move(1, FromBase({1.5f, 0}));
    EXPECT_NEAR(base->anchoredPosition.x - before.x, 50, 1e-2);
    EXPECT_NEAR(base->anchoredPosition.y - before.y, 0, 1e-2);
    EXPECT_NEAR(stick->input.x, 1, 1e-4);
    // Within the threshold the base stays.
    const Vec2 now = base->anchoredPosition;
    Move(1, FromBase({0.5f, 0}));
    EXPECT_NEAR(base->anchoredPosition.x, now.x, 1e-3);
}

TEST_F(AimJoystickTest, SetModeFixedReturnsToTheStart) {
    Make(Mode::Floating);
    Down(1, Ref({420, 380}));
    Up(1, Ref({420, 380}));
    stick->SetMode(Mode::Fixed);
    EXPECT_EQ(base->anchoredPosition, start);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    stick->SetMode(Mode::Dynamic);
    EXPECT_EQ(base->anchoredPosition, start);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

TEST_F(AimJoystickTest, MoveThresholdStoresTheAbsoluteValue) {
    Make(Mode::Dynamic);
    stick->SetMoveThreshold(-2);
    EXPECT_FLOAT_EQ(stick->MoveThreshold(), 2);
}

// Keys and gamepad deflect the stick through the same rules as a finger,
// and a finger on the stick wins over them.
TEST_F(AimJoystickTest, DesktopControlsDeflectTheSameStick) {
    Make(Mode::Floating);
    stick->axisOptions = AxisOptions::Horizontal;
    stick->SetDeadZone(0.1f);
    auto* desk = canvas->AddComponent<DesktopStickInput>();
    desk->leftStick = stick;

    InputFeed::KeyDown(Key::D);
    Frame();
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    InputFeed::KeyUp(Key::D);
    InputFeed::KeyDown(Key::Left);
    Frame();
    EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
    InputFeed::KeyUp(Key::Left);
    Frame();
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);

    // Gamepad: vertical part dropped by the axis option, small tilts rest.
    struct Pad {
        Vec2 tilt;
        Vec2 input;
    } pads[] = {{{0.6f, 0.8f}, {0.6f, 0}}, {{0.05f, 0.1f}, {0, 0}}, {{0, 0.9f}, {0, 0}}};
    for (const Pad& p : pads) {
        InputFeed::SetGamepadLeft(p.tilt);
        Frame();
        EXPECT_NEAR(stick->input.x, p.input.x, 1e-5);
        EXPECT_NEAR(stick->input.y, p.input.y, 1e-5);
    }
    InputFeed::SetGamepadLeft({});

    // A finger holding the stick is not overridden by a key.
    Down(1, Ref({300, 300}));
    Move(1, FromBase({-0.5f, 0}));
    InputFeed::KeyDown(Key::D);
    Frame();
    EXPECT_NEAR(stick->input.x, -0.5f, 1e-4);
    InputFeed::KeyUp(Key::D);
}

}  // namespace
