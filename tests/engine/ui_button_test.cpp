// Buttons: listener identity, click order, interactable rules, pointer
// clicks and the listeners wired in scene files.
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/registry.h"
#include "ui_test_util.h"

namespace {

// Counts calls to Hit, so a test can see whether a listener wired by name in scene data reached
// the component.
class ClickCounter : public Component {
public:
    int clicks = 0;
    void Hit() { ++clicks; }
};
const Registered<ClickCounter> kCounter("UiTestClickCounter");
// Scene files refer to the method by this string, together with the component name registered
// above. A name that is not registered is reported as an error when a scene uses it.
const UiMethod<ClickCounter> kHit("Hit", &ClickCounter::Hit);

// Gives each test a fresh canvas holding one 200 by 80 button. The Image gives it a graphic to
// tint and to hit with the pointer.
class ButtonTest : public UiTest {
protected:
    GameObject* canvas = nullptr;
    Button* button = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        RectTransform* rt = MakeRect("NextButton", canvas, {0, 0}, {200, 80});
        rt->gameObject->AddComponent<Image>();
        button = rt->gameObject->AddComponent<Button>();
    }
};

}  // namespace

TEST_F(ButtonTest, RemovingThenAddingTheSameListenerBindsItOnce) {
    int calls = 0;
    // The address of this int, not its value, identifies the owner, together with the name.
    const int owner = 0;
    for (int round = 0; round < 3; ++round) {  // the level ending again and again
        // In the first round there is nothing to remove, and that must be harmless. Without the
        // removal, three rounds would leave three bindings.
        button->onClick.RemoveListener(&owner, "MainMenu");
        button->onClick.AddListener(&owner, "MainMenu", [&] { ++calls; });
    }
    EXPECT_EQ(button->onClick.ListenerCount(&owner, "MainMenu"), 1);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, AddingTwiceBindsTwiceAndRemoveDropsBoth) {
    int calls = 0;
    const int owner = 0;
    button->onClick.AddListener(&owner, "Revive", [&] { ++calls; });
    // Adding does not look for duplicates: the same owner and name make a second entry, so one
    // click counts two. A single RemoveListener then drops both.
    button->onClick.AddListener(&owner, "Revive", [&] { ++calls; });
    button->Click();
    EXPECT_EQ(calls, 2);
    button->onClick.RemoveListener(&owner, "Revive");
    button->Click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(button->onClick.ListenerCount(), 0);
}

TEST_F(ButtonTest, RemovingAnUnknownListenerIsHarmless) {
    int calls = 0;
    // Two variables with equal values but different addresses, so they count as different owners.
    const int a = 0, b = 0;
    button->onClick.AddListener(&a, "MainMenu", [&] { ++calls; });
    button->onClick.RemoveListener(&b, "MainMenu");  // other owner
    button->onClick.RemoveListener(&a, "Revive");    // other name
    button->onClick.RemoveListener(static_cast<const int*>(nullptr), "");
    button->Click();
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, ClickRunsListenersInOrderAndRebindingWaitsForTheNextClick) {
    std::vector<std::string> order;
    const int owner = 0;
    button->onClick.AddListener(&owner, "first", [&] { order.push_back("first"); });
    button->onClick.AddListener([&] {
        order.push_back("anonymous");
        // Adds to the list while that list is being run. The new listener must neither disturb the
        // running click nor join it, which is why "late" is missing from the expected order.
        button->onClick.AddListener(&owner, "late", [&] { order.push_back("late"); });
    });
    button->onClick.AddListener(&owner, "last", [&] { order.push_back("last"); });
    button->Click();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "anonymous", "last"}));
}

// Three separate things block a click: the button's own flag, a group above it, and an inactive
// object. Each is restored before the next is tried, so each refusal has one cause.
TEST_F(ButtonTest, NonInteractableButtonsDoNotClick) {
    int calls = 0;
    button->onClick.AddListener([&] { ++calls; });
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->Click());
    group->interactable = true;
    button->gameObject->SetActive(false);
    EXPECT_FALSE(button->Click());
    button->gameObject->SetActive(true);
    // Checked before the successful click, so a refused click that still ran the listener would
    // show.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, ListenersOfRemovedComponentsAreSkipped) {
    int calls = 0;
    GameObject* holder = world.CreateObject("GameController");
    auto* owner = holder->AddComponent<ClickCounter>();
    // The owner here is a component, so the listener's life follows the object that holds it.
    button->onClick.AddListener(owner, "MainMenu", [&] { ++calls; });
    world.Destroy(holder);
    Frame();
    // The button itself is still usable, so Click returns true although no listener is left to
    // run.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(button->onClick.ListenerCount(), 0);
}

TEST_F(ButtonTest, PointerClicksOnUpInsideAfterDownInside) {
    int calls = 0;
    button->onClick.AddListener([&] { ++calls; });
    // The button is centred at x = 640 and 200 wide, so it spans 540 to 740 and x = 900 misses it.
    const Vec2 inside{640, 360}, outside{900, 360};
    Down(0, inside);
    EXPECT_TRUE(button->IsPressed());
    Color held = button->CurrentTint();
    EXPECT_LT(held.r, 1.0f);  // darker while held
    Up(0, inside);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->CurrentTint(), (Color{1, 1, 1, 1}));

    // A click needs both halves on the button. Press inside with release outside, then the
    // reverse, must both leave the count at 1.
    Down(0, inside);
    Up(0, outside);  // let go elsewhere
    Down(0, outside);
    Up(0, inside);  // went down elsewhere
    EXPECT_EQ(calls, 1);
    // A tap within one frame (down and up before the frame runs) still clicks.
    InputFeed::PointerDown(3, inside);
    InputFeed::PointerUp(3, inside);
    // One frame handles both events, so the button gets its click without having been held across
    // frames.
    Frame();
    EXPECT_EQ(calls, 2);
}

TEST_F(ButtonTest, SceneWiredListenersCallComponentMethods) {
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"Shop","components":[{"type":"UiTestClickCounter"}]},
        {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
          {"name":"Unlock","components":[{"type":"RectTransform"},{"type":"Button","onClick":[
             {"target":"Shop","component":"UiTestClickCounter","method":"Hit"},
             {"target":"Shop","component":"UiTestClickCounter","method":"Missing"}]}]}]}]})",
                                        "test"));
    auto* b = world.FindByPath("Canvas/Unlock")->GetComponent<Button>();
    auto* counter = world.FindByPath("Shop")->GetComponent<ClickCounter>();
    // The second entry names an unregistered method. The scene still loads, the valid entry still
    // works, and the bad one is logged as an error.
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_TRUE(log.Contains("no callable method \"Missing\"", LogLevel::Error));
}
