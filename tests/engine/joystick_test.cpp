// The on-screen joystick: dead zone, normalising, axis options, snapping,
// release, start-time clean-up, conversion of screen points, and overriding.
#include <cmath>

#include "engine/ui/ui_system.h"
#include "platform/joystick.h"
#include "platform/log.h"
#include "ui_test_util.h"

namespace {

// A stick whose touch area is 400x400 at the bottom-left corner, with a
// 200x200 base centred in it (radius 100 reference pixels) and an 80x80 knob.
class JoystickTest : public UiTest {
protected:
    // These stay null until MakeStick runs, so a test calls it before At, DragTo or any use of the
    // stick.
    GameObject* canvas = nullptr;
    RectTransform* area = nullptr;
    RectTransform* base = nullptr;
    RectTransform* knob = nullptr;
    Joystick* stick = nullptr;

    // J is Joystick or a class derived from it. The component is only added here: its Start runs
    // in the next Frame, so a test can still change settings in between, and what it sets then is
    // what Start sees.
    template <class J = Joystick>
    J* MakeStick() {
        canvas = MakeCanvas();
        area = MakeRect("Stick", canvas, {0, 0}, {400, 400}, {0, 0}, {0, 0});
        base = MakeRect("Base", area->gameObject, {0, 0}, {200, 200});
        knob = MakeRect("Knob", base->gameObject, {0, 0}, {80, 80});
        J* j = area->gameObject->AddComponent<J>();
        j->background = base;
        j->handle = knob;
        stick = j;
        return j;
    }
    // The base's centre in game-view pixels plus `radii` base radii.
    [[nodiscard]] Vec2 At(Vec2 radii) const {
        // The radius of 100 is in reference pixels, so the canvas scale turns it into view pixels.
        // In a 1920x1080 view the scale is 1.5 and the base's centre is at (300, 300), so At({0.5,
        // 0}) gives (375, 300).
        float f = canvas->GetComponent<Canvas>()->ScaleFactor();
        return base->GetScreenRect().Center() + radii * (100 * f);
    }
    // Hands the drag straight to the stick, without a press and without the interface's routing,
    // so tests of the input rule do not depend on what lies under the pointer.
    void DragTo(Vec2 radii) {
        PointerEventData e;
        e.position = At(radii);
        stick->OnDrag(e);
    }
};

// Records what the input handler was given, then applies the standard rule.
class RecordingStick : public Joystick {
public:
    // No length is negative, so -1 shows that the handler has not been called yet.
    float magnitude = -1;
    Vec2 normalised, radius;
    int startCalls = 0;
    // Counts the call and still runs the base class's Start, as the test also expects the stick to
    // be usable afterwards.
    void Start() override {
        ++startCalls;
        Joystick::Start();
    }

protected:
    // The values are stored before the base handler applies its rule, so `magnitude` keeps the
    // full drag length even where `input` ends up limited to 1.
    void HandleInput(float m, Vec2 n, Vec2 r, Camera* cam) override {
        magnitude = m;
        normalised = n;
        radius = r;
        Joystick::HandleInput(m, n, r, cam);
    }
};

}  // namespace

TEST_F(JoystickTest, DeadZoneAndNormalising) {
    struct Case {
        float dragLength;
        float expectedLength;
    };
    // With a dead zone of 0.2, a drag of 0.15 radii counts as none. One of 0.5 stays 0.5, so the
    // range is not stretched to start at the dead zone's edge, and one of 3 is cut to length 1.
    const Case cases[] = {{0.15f, 0}, {0.5f, 0.5f}, {3, 1}};
    MakeStick()->deadZone = 0.2f;
    Frame();  // Start
    // The same drag in radii must give the same input at both view sizes, although half a radius
    // is 50 pixels in the first and 75 in the second.
    for (Vec2 view : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
        Screen::SetSize(static_cast<int>(view.x), static_cast<int>(view.y));
        for (const Case& c : cases) {
            SCOPED_TRACE("view height " + std::to_string(view.y) + ", drag " +
                         std::to_string(c.dragLength));
            // This direction has length 1, so the drag is exactly c.dragLength radii long and x
            // keeps a 0.6 share of it.
            Vec2 dir = Vec2{0.6f, 0.8f};
            DragTo(dir * c.dragLength);
            EXPECT_NEAR(stick->input.Length(), c.expectedLength, 1e-4f);
            if (c.expectedLength > 0) {
                // Knob positions are in reference pixels, so the factor is 100 at both view sizes.
                // A drag of 0.5 gives input (0.3, 0.4) and puts the knob at (30, 40).
                EXPECT_NEAR(stick->input.x / stick->input.Length(), 0.6f, 1e-4f);
                // The knob sits at input x radius x handle range from the centre.
                EXPECT_NEAR(knob->anchoredPosition.x, stick->input.x * 100, 1e-2f);
                EXPECT_NEAR(knob->anchoredPosition.y, stick->input.y * 100, 1e-2f);
            } else {
                // In the second view this case follows the drag of 3 radii, so a drag inside the
                // dead zone has to bring the knob back to the centre, not just leave it where it
                // was.
                EXPECT_EQ(stick->input, (Vec2{0, 0}));
                EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
            }
        }
    }
}

TEST_F(JoystickTest, SnappingByAxisOptions) {
    struct Case {
        AxisOptions axes;
        bool snapX, snapY;
        Vec2 input;
        float horizontal, vertical;
    };
    // Angles are measured from straight up. Input (0.3, 0.9) lies about 18 degrees from it, within
    // 22.5, so horizontal is 0, while (0.7, 0.7) lies at 45 and snaps to 1. Input (0.9, 0.3) lies
    // at about 72 degrees and (-0.9, -0.3) at about 108, both between 67.5 and 112.5, so vertical
    // is 0. The axis that does not snap keeps its raw value.
    const Case cases[] = {
        // Both axes: horizontal snaps to 0 within 22.5 degrees of up or down.
        {AxisOptions::Both, true, false, {0.3f, 0.9f}, 0, 0.9f},
        {AxisOptions::Both, true, false, {0.7f, 0.7f}, 1, 0.7f},
        {AxisOptions::Both, true, false, {-0.7f, 0.7f}, -1, 0.7f},
        {AxisOptions::Both, true, false, {0.3f, -0.9f}, 0, -0.9f},
        // Vertical snaps to 0 between 67.5 and 112.5 degrees from up.
        {AxisOptions::Both, false, true, {0.9f, 0.3f}, 0.9f, 0},
        {AxisOptions::Both, false, true, {0.7f, 0.7f}, 0.7f, 1},
        {AxisOptions::Both, false, true, {0.7f, -0.7f}, 0.7f, -1},
        {AxisOptions::Both, false, true, {-0.9f, -0.3f}, -0.9f, 0},
        // One axis only: the sign, whatever the angle; 0 stays 0.
        {AxisOptions::Horizontal, true, false, {0.05f, 0}, 1, 0},
        {AxisOptions::Horizontal, true, false, {-0.05f, 0}, -1, 0},
        {AxisOptions::Horizontal, true, false, {0, 0}, 0, 0},
        {AxisOptions::Vertical, false, true, {0, -0.2f}, 0, -1},
        // No snapping: the raw values.
        {AxisOptions::Both, false, false, {0.3f, 0.9f}, 0.3f, 0.9f},
    };
    MakeStick();
    for (const Case& c : cases) {
        SCOPED_TRACE("input (" + std::to_string(c.input.x) + ", " + std::to_string(c.input.y) +
                     ")");
        stick->axisOptions = c.axes;
        stick->snapX = c.snapX;
        stick->snapY = c.snapY;
        // Input is written directly, with no drag and no frame, so the results depend only on it
        // and on the three settings above.
        stick->input = c.input;
        EXPECT_FLOAT_EQ(stick->Horizontal(), c.horizontal);
        EXPECT_FLOAT_EQ(stick->Vertical(), c.vertical);
        EXPECT_EQ(stick->Direction(), (Vec2{c.horizontal, c.vertical}));
    }
}

TEST_F(JoystickTest, HorizontalOnlyIgnoresADragStraightUp) {
    MakeStick()->axisOptions = AxisOptions::Horizontal;
    stick->snapX = true;
    Frame();
    // Snapping turns even a tiny sideways input into 1 or -1, so x has to be exactly 0 here.
    DragTo({0, 0.8f});
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
    DragTo({0.5f, 0.8f});
    // Input keeps the raw 0.5 although snapX is on: snapping changes what Horizontal() returns,
    // not the stored input.
    EXPECT_NEAR(stick->input.x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(stick->input.y, 0);
}

TEST_F(JoystickTest, PointerUpResetsInputAndCentresTheKnob) {
    MakeStick();
    Frame();
    // Unlike DragTo, this goes through the interface, which must find the stick under the pointer
    // and send it the later move and up as well.
    Down(0, At({0.5f, 0}));
    Move(0, At({0.4f, 0.3f}));
    EXPECT_NEAR(stick->input.x, 0.4f, 1e-4f);
    EXPECT_NEAR(stick->input.y, 0.3f, 1e-4f);
    EXPECT_NE(knob->anchoredPosition, (Vec2{0, 0}));
    Up(0, At({0.4f, 0.3f}));
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
}

// A stick lets go once the pointer holding it is no longer down, whoever
// took the pointer's up: the input reset of a lost focus, something over the
// interface taking the pointers, or an up the interface routed elsewhere (the
// stick was handed the press by other code).
TEST_F(JoystickTest, AStickLetsGoOnceItsPointerIsNoLongerDown) {
    // In each of these ways the stick gets no up event of its own, so it has to notice by itself
    // that the pointer is gone.
    enum class Way { FocusLost, OverlayTookThePointers, UpRoutedElsewhere };
    MakeStick();
    Frame();
    // One stick goes through the three ways in turn, so each release must also leave it ready for
    // the next press.
    for (Way way : {Way::FocusLost, Way::OverlayTookThePointers, Way::UpRoutedElsewhere}) {
        SCOPED_TRACE(static_cast<int>(way));
        if (way == Way::UpRoutedElsewhere) {
            Down(3, {1000, 600});  // away from the stick: the interface routes it to nothing
            PointerEventData e;
            e.pointerId = 3;
            e.position = At({0.8f, 0});
            stick->OnPointerDown(e);
        } else {
            Down(3, At({0, 0}));
            Move(3, At({0.8f, 0}));
        }
        ASSERT_NEAR(stick->Horizontal(), 0.8f, 1e-4f);
        EXPECT_EQ(stick->HoldingPointer(), 3);
        if (way == Way::FocusLost) InputFeed::Reset();
        if (way == Way::OverlayTookThePointers) world.GetSystem<UiSystem>()->CancelCaptures();
        if (way == Way::UpRoutedElsewhere) InputFeed::PointerUp(3, {1000, 600});
        // The stick lets go during this frame's update. Afterwards a holding pointer of -1 means
        // that none holds it.
        Frame();
        EXPECT_EQ(stick->input, (Vec2{0, 0}));
        EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
        EXPECT_EQ(stick->HoldingPointer(), -1);
        if (way == Way::OverlayTookThePointers) {
            // The finger, still held, presses nothing more until it goes up.
            Move(3, At({0.5f, 0.5f}));
            EXPECT_EQ(stick->input, (Vec2{0, 0}));
            // Pointer 3 has to go up before the next round, which presses with the same pointer
            // again.
            Up(3, At({0.5f, 0.5f}));
        }
    }
}

TEST_F(JoystickTest, StartCleansUpTheSettingsAndCentresTheParts) {
    MakeStick();
    // Start drops the sign of both settings: -2 becomes 2 and -0.3 becomes 0.3.
    stick->handleRange = -2;
    stick->deadZone = -0.3f;
    base->pivot = {0, 0};
    // Anchors and pivot are put off centre because position (0, 0) is the middle of the base only
    // when they are all at 0.5. Start has to reset them as well as the position.
    knob->anchorMin = {0, 0};
    knob->anchorMax = {1, 1};
    knob->pivot = {1, 1};
    knob->anchoredPosition = {30, 40};
    Frame();
    EXPECT_TRUE(stick->IsUsable());
    EXPECT_FLOAT_EQ(stick->handleRange, 2);
    EXPECT_FLOAT_EQ(stick->deadZone, 0.3f);
    EXPECT_EQ(base->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(knob->anchorMin, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(knob->anchorMax, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(knob->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
    // The knob travels handle range x radius.
    DragTo({0.5f, 0});
    // The drag of 0.5 is beyond the cleaned dead zone of 0.3, so the knob moves 0.5 x 100 x 2 =
    // 100 reference pixels, right to the base's edge.
    EXPECT_NEAR(knob->anchoredPosition.x, 0.5f * 100 * 2, 1e-2f);
    stick->SetDeadZone(-0.1f);
    EXPECT_FLOAT_EQ(stick->DeadZone(), 0.1f);
}

TEST_F(JoystickTest, OutsideACanvasItLogsAndStaysUnusable) {
    // The capture has to exist before Frame, as the error is logged when Start runs.
    LogCapture log;
    GameObject* o = world.CreateObject("Loose");
    o->AddComponent<RectTransform>();
    auto* j = o->AddComponent<Joystick>();
    Frame();
    EXPECT_TRUE(log.Contains("The Joystick is not placed inside a canvas", LogLevel::Error));
    EXPECT_FALSE(j->IsUsable());
    PointerEventData e;
    e.position = {100, 100};
    // A press handed to the unusable stick must do nothing, though it has neither a canvas nor a
    // base or knob.
    j->OnPointerDown(e);
    EXPECT_EQ(j->input, (Vec2{0, 0}));
}

TEST_F(JoystickTest, ScreenPointsBecomeBasePositionsUnderTheFinger) {
    MakeStick();
    Frame();
    for (Vec2 view : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
        Screen::SetSize(static_cast<int>(view.x), static_cast<int>(view.y));
        const float f = view.y / 720;
        // The base's centre starts at (200, 200) in reference pixels, so a finger at (250, 230) is
        // (50, 30) away from it. At 1080 lines the finger is at (375, 345) and the answer must be
        // the same.
        Vec2 finger = Vec2{250, 230} * f;
        Vec2 p = stick->ScreenPointToAnchoredPosition(finger);
        EXPECT_NEAR(p.x, 50, 1e-3f);
        EXPECT_NEAR(p.y, 30, 1e-3f);
        base->anchoredPosition = p;
        EXPECT_NEAR(base->GetScreenRect().Center().x, finger.x, 1e-3f);
        EXPECT_NEAR(base->GetScreenRect().Center().y, finger.y, 1e-3f);
        base->anchoredPosition = {0, 0};
    }
}

TEST_F(JoystickTest, VariantsOverrideStartAndTheInputHandler) {
    auto* rec = MakeStick<RecordingStick>();
    rec->deadZone = 0.2f;
    Frame();
    EXPECT_EQ(rec->startCalls, 1);
    EXPECT_TRUE(rec->IsUsable());
    // The press is 2.5 radii from the centre, at (350, 400) in reference pixels, which is on the
    // top edge of the 400x400 touch area; further up it would miss the stick. The handler gets the
    // full length 2.5 and the unit direction (0.6, 0.8), and the base rule then cuts the input to
    // 1.
    Down(0, At({1.5f, 2.0f}));
    EXPECT_NEAR(rec->magnitude, 2.5f, 1e-3f);
    EXPECT_NEAR(rec->normalised.x, 0.6f, 1e-4f);
    EXPECT_EQ(rec->radius, (Vec2{100, 100}));
    EXPECT_NEAR(rec->input.Length(), 1, 1e-4f);
}

TEST_F(JoystickTest, SettingsLoadFromSceneFiles) {
    // The background and handle are given as paths from the scene's root to objects that come
    // later in the text, so they can only be resolved once the children exist. Axis option 1 is
    // Horizontal.
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
          {"name":"Left","components":[{"type":"RectTransform","sizeDelta":[400,400]},
             {"type":"Joystick","handleRange":1.5,"deadZone":0.1,"axisOptions":1,"snapX":true,
              "background":"Canvas/Left/Base","handle":"Canvas/Left/Base/Knob"}],
           "children":[{"name":"Base","components":[{"type":"RectTransform","sizeDelta":[200,200]}],
             "children":[{"name":"Knob","components":[{"type":"RectTransform","sizeDelta":[80,80]}]}]}]}]}]})",
                                        "test"));
    Frame();
    auto* j = world.FindByPath("Canvas/Left")->GetComponent<Joystick>();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->IsUsable());
    EXPECT_EQ(j->axisOptions, AxisOptions::Horizontal);
    EXPECT_TRUE(j->snapX);
    EXPECT_FLOAT_EQ(j->handleRange, 1.5f);
    EXPECT_EQ(j->handle.get(),
              world.FindByPath("Canvas/Left/Base/Knob")->GetComponent<RectTransform>());
}
