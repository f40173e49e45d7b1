// The interface's automation commands: pointer, key, click and rect.
#include "app/automation.h"
#include "ui_test_util.h"

namespace {

class UiCommandsTest : public UiTest {
protected:
    // Goes through text in both directions, as a command sent from outside would. A reply that is
    // not valid JSON makes parse throw, which fails the test.
    Json Send(const Json& req) { return Json::parse(Automation::Handle(world, req.dump())); }
};

}  // namespace

TEST_F(UiCommandsTest, PointerAndRectDriveAWidget) {
    GameObject* c = MakeCanvas();
    RectTransform* rt = MakeRect("NextButton", c, {100, 0}, {200, 80});
    rt->gameObject->AddComponent<Image>();
    auto* b = rt->gameObject->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });

    Json r = Send({{"cmd", "rect"}, {"path", "Canvas/NextButton"}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    // The view is 1280 wide, so the left edge is 640 + 100 - 200 / 2 = 640.
    EXPECT_FLOAT_EQ(r["rect"]["x"].get<float>(), 640);
    EXPECT_FLOAT_EQ(r["rect"]["width"].get<float>(), 200);
    // The reported centre is fed straight back as the pointer position, which proves that rect and
    // pointer use the same coordinates.
    float x = r["rect"]["center"][0].get<float>(), y = r["rect"]["center"][1].get<float>();

    EXPECT_TRUE(Send({{"cmd", "pointer"}, {"action", "down"}, {"id", 0}, {"x", x}, {"y", y}})["ok"]
                    .get<bool>());
    // The button reacts when frames run, so the test steps before it looks at the pressed state.
    EXPECT_TRUE(Send({{"cmd", "step"}, {"frames", 2}})["ok"].get<bool>());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_TRUE(Send({{"cmd", "pointer"}, {"action", "up"}, {"id", 0}, {"x", x}, {"y", y}})["ok"]
                    .get<bool>());
    // With no frame count the command still advances far enough for the release to become a click.
    Send({{"cmd", "step"}});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiCommandsTest, ClickByPathAndItsErrors) {
    GameObject* c = MakeCanvas();
    RectTransform* rt = MakeRect("NextButton", c, {0, 0}, {200, 80});
    // There is no Image here: clicking by path goes to the Button component and needs no pointer
    // hit.
    auto* b = rt->gameObject->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    MakeRect("Label", c, {0, 0}, {10, 10});

    EXPECT_TRUE(Send({{"cmd", "click"}, {"path", "Canvas/NextButton"}})["ok"].get<bool>());
    EXPECT_EQ(clicks, 1);
    struct Case {
        const char* path;
        const char* error;
    };
    // Needed for the first case below; the other two fail whatever this flag is.
    b->interactable = false;
    for (const Case& k :
         {Case{"Canvas/NextButton", "not interactable"}, Case{"Canvas/Nope", "no object"},
          Case{"Canvas/Label", "has no Button"}}) {
        Json r = Send({{"cmd", "click"}, {"path", k.path}});
        EXPECT_FALSE(r["ok"].get<bool>()) << k.path;
        // Searches the whole reply for the phrase, so the text around it may change freely.
        EXPECT_NE(r.dump().find(k.error), std::string::npos) << r.dump();
    }
    // Made interactable again, so the inactive object is the one remaining reason to refuse.
    b->interactable = true;
    rt->gameObject->SetActive(false);
    EXPECT_FALSE(Send({{"cmd", "click"}, {"path", "Canvas/NextButton"}})["ok"].get<bool>());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiCommandsTest, KeysAndBadRequests) {
    EXPECT_TRUE(Send({{"cmd", "key"}, {"key", "Escape"}, {"action", "down"}})["ok"].get<bool>());
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_TRUE(Send({{"cmd", "key"}, {"key", "Escape"}, {"action", "up"}})["ok"].get<bool>());
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    // Each request has a single fault: an unknown key or action, a missing y, a pointer id or
    // coordinate out of range, or a path that matches nothing.
    const Json bad[] = {
        {{"cmd", "key"}, {"key", "F13"}, {"action", "down"}},
        {{"cmd", "key"}, {"key", "A"}, {"action", "hold"}},
        {{"cmd", "pointer"}, {"action", "down"}, {"x", 1}},
        {{"cmd", "pointer"}, {"action", "tap"}, {"x", 1}, {"y", 1}},
        {{"cmd", "pointer"}, {"action", "down"}, {"id", 99}, {"x", 1}, {"y", 1}},
        {{"cmd", "pointer"}, {"action", "down"}, {"x", 1e30}, {"y", 1}},
        {{"cmd", "rect"}, {"path", "Nowhere"}},
    };
    for (const Json& req : bad) EXPECT_FALSE(Send(req)["ok"].get<bool>()) << req.dump();
    // Three of the rejected requests were pointer downs; none may leave a pointer held.
    EXPECT_FALSE(Input::GetPointerHeld());
}
