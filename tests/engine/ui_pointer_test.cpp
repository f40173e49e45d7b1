// Pointer routing: the topmost rectangle under the pointer gets the down,
// keeps the drags and the up, every finger on its own; canvases, groups and
// graphics decide what is on top.
#include <string>
#include <vector>

#include "ui_test_util.h"

namespace {

class Probe : public Component,
              public IPointerDownHandler,
              public IDragHandler,
              public IPointerUpHandler {
public:
    std::vector<std::string> events;
    std::vector<PointerEventData> data;
    void OnPointerDown(const PointerEventData& e) override { Record("down", e); }
    void OnDrag(const PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Record("up", e); }

private:
    void Record(const char* what, const PointerEventData& e) {
        events.push_back(std::string(what) + ":" + std::to_string(e.pointerId));
        data.push_back(e);
    }
};

using Events = std::vector<std::string>;

class PointerTest : public UiTest {
protected:
    GameObject* canvas = nullptr;
    Probe* lower = nullptr;  // 400x400 at the centre
    Probe* upper = nullptr;  // 200x200 over its right half, drawn later

    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        lower = MakeRect("Lower", canvas, {0, 0}, {400, 400})->gameObject->AddComponent<Probe>();
        upper = MakeRect("Upper", canvas, {100, 0}, {200, 200})->gameObject->AddComponent<Probe>();
    }
};

}  // namespace

TEST_F(PointerTest, TheTopmostRectangleGetsThePointer) {
    Down(0, {740, 360});  // both rectangles: the later sibling is on top
    Up(0, {740, 360});
    Down(0, {500, 360});  // only the lower one
    Up(0, {500, 360});
    Down(0, {100, 100});  // nothing
    Up(0, {100, 100});
    EXPECT_EQ(upper->events, (Events{"down:0", "up:0"}));
    EXPECT_EQ(lower->events, (Events{"down:0", "up:0"}));
    EXPECT_FALSE(UiEvents::IsPointerOverInterface(0));
    EXPECT_EQ(UiEvents::Raycast({740, 360}), upper->gameObject);
    EXPECT_EQ(UiEvents::Raycast({500, 360}), lower->gameObject);
    EXPECT_EQ(UiEvents::Raycast({100, 100}), nullptr);
}

TEST_F(PointerTest, APressedWidgetKeepsItsPointerWhenItLeaves) {
    Down(0, {740, 360});
    Move(0, {760, 370});
    Move(0, {100, 100});  // far outside
    Up(0, {90, 100});
    EXPECT_EQ(upper->events, (Events{"down:0", "drag:0", "drag:0", "drag:0", "up:0"}));
    EXPECT_TRUE(lower->events.empty());
    const auto& d = upper->data;
    EXPECT_EQ(d[1].delta, (Vec2{20, 10}));
    EXPECT_EQ(d[2].position, (Vec2{100, 100}));
    EXPECT_EQ(d[3].delta, (Vec2{-10, 0}));  // the up's last stretch arrives as a drag
    EXPECT_EQ(d[4].pressPosition, (Vec2{740, 360}));
}

// A finger that lands and moves within one frame (a quick flick) presses
// where it landed and drags to where it is; a tap inside one frame too.
TEST_F(PointerTest, PressAndMoveInOneFramePressWhereThePointerLanded) {
    InputFeed::PointerDown(0, {740, 360});  // on the upper rectangle
    InputFeed::PointerMove(0, {500, 300});  // now over the lower one only
    Frame();
    EXPECT_EQ(upper->events, (Events{"down:0", "drag:0"}));
    EXPECT_TRUE(lower->events.empty());
    EXPECT_EQ(upper->data[0].position, (Vec2{740, 360}));
    EXPECT_EQ(upper->data[1].position, (Vec2{500, 300}));
    Up(0, {500, 300});
    InputFeed::PointerDown(1, {500, 360});
    InputFeed::PointerUp(1, {505, 360});
    Frame();
    EXPECT_EQ(lower->events, (Events{"down:1", "drag:1", "up:1"}));
}

TEST_F(PointerTest, TwoFingersHoldTwoWidgetsAtOnce) {
    InputFeed::PointerDown(1, {500, 360});
    InputFeed::PointerDown(2, {740, 360});
    Frame();
    EXPECT_TRUE(UiEvents::IsPointerOverInterface(1));
    InputFeed::PointerMove(1, {520, 350});
    InputFeed::PointerMove(2, {760, 380});
    Frame();
    Up(2, {760, 380});
    Move(1, {530, 350});  // the first finger still drives its widget
    Up(1, {530, 350});
    EXPECT_EQ(lower->events, (Events{"down:1", "drag:1", "drag:1", "up:1"}));
    EXPECT_EQ(upper->events, (Events{"down:2", "drag:2", "up:2"}));
    EXPECT_EQ(lower->data[1].delta, (Vec2{20, -10}));
    EXPECT_EQ(upper->data[1].delta, (Vec2{20, 20}));
}

TEST_F(PointerTest, HigherCanvasesAndBlockingGraphicsComeFirst) {
    // A later canvas with a lower sorting order stays below.
    GameObject* below = MakeCanvas("Below", -1);
    auto* hidden =
        MakeRect("Hidden", below, {0, 0}, {1280, 720})->gameObject->AddComponent<Probe>();
    // A panel image over the upper widget blocks it.
    GameObject* top = MakeCanvas("Top", 5);
    RectTransform* panel = MakeRect("Panel", top, {200, 0}, {100, 100});
    panel->gameObject->AddComponent<Image>();
    Down(0, {840, 360});
    Up(0, {840, 360});
    EXPECT_TRUE(upper->events.empty());
    EXPECT_TRUE(hidden->events.empty());
    // A group that does not block lets pointers through to what is below.
    top->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Down(0, {840, 360});
    Up(0, {840, 360});
    EXPECT_EQ(upper->events, (Events{"down:0", "up:0"}));
    // An inactive widget takes nothing: the full-view one underneath does.
    upper->gameObject->SetActive(false);
    lower->gameObject->SetActive(false);
    Down(0, {740, 360});
    Up(0, {740, 360});
    EXPECT_EQ(hidden->events, (Events{"down:0", "up:0"}));
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandler) {
    // A label-less child image on the upper widget passes its pointers up.
    RectTransform* icon = MakeRect("Icon", upper->gameObject, {0, 0}, {50, 50});
    icon->gameObject->AddComponent<Image>();
    Down(0, {740, 360});
    Up(0, {740, 360});
    EXPECT_EQ(upper->events, (Events{"down:0", "up:0"}));
}

TEST_F(PointerTest, AWidgetRemovedWhileHeldGetsNothingMore) {
    Down(0, {740, 360});
    world.Destroy(upper->gameObject);
    Frame();
    Move(0, {750, 360});
    Up(0, {750, 360});
    EXPECT_TRUE(lower->events.empty());
}
