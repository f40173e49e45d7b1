// The horizontal scroll view: dragging, clamping at the ends, value-changed
// reports and setting the normalised position.
#include <vector>

#include "ui_test_util.h"

namespace {

// A 400x100 viewport in the middle of the view with a 1000x100 content whose
// left edge starts at the viewport's left edge: 600 px hidden at scale 1.
class ScrollTest : public UiTest {
protected:
    GameObject* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> reports;

    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        RectTransform* view = MakeRect("Scroll View", canvas, {0, 0}, {400, 100});
        view->gameObject->AddComponent<Image>();
        content = MakeRect("Content", view->gameObject, {0, 0}, {1000, 100}, {0, 0.5f}, {0, 0.5f});
        scroll = view->gameObject->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](Vec2 p) { reports.push_back(p.x); });
    }
    void Drag(float dx) {
        PointerEventData e;
        e.delta = {dx, 0};
        scroll->OnDrag(e);
    }
};

}  // namespace

TEST_F(ScrollTest, DragsMoveTheContentAndStopAtTheEnds) {
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    struct Step {
        float dx;
        float position;
    };
    const Step steps[] = {{-300, 0.5f}, {-150, 0.75f}, {-1000, 1}, {-50, 1},
                          {2000, 0},    {60, 0},       {-60, 0.1f}};
    for (const Step& s : steps) {
        SCOPED_TRACE("drag " + std::to_string(s.dx));
        Drag(s.dx);
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), s.position, 1e-4f);
    }
    // A report for every change, none when a drag runs into an end it is at.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_NEAR(reports[0], 0.5f, 1e-4f);
    EXPECT_NEAR(reports[2], 1, 1e-4f);
    EXPECT_NEAR(reports[3], 0, 1e-4f);
    EXPECT_NEAR(reports[4], 0.1f, 1e-4f);
}

TEST_F(ScrollTest, SettingThePositionMovesTheContent) {
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition.x, -150, 1e-3f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], 0.25f, 1e-4f);
    scroll->SetHorizontalNormalizedPosition(7);  // clamped
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-3f);
    // At another view size the same position gives the same content offset.
    Screen::SetSize(1920, 1080);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1, 1e-4f);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.x, -300, 1e-3f);
}

TEST_F(ScrollTest, ContentNotWiderThanTheViewDoesNotMove) {
    content->sizeDelta = {300, 100};
    Drag(-100);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScrollTest, PointerDragOnAButtonScrollsInsteadOfClicking) {
    // A level button inside the content, under the pointer at the view's left part.
    RectTransform* b = MakeRect("Level1", content->gameObject, {100, 0}, {80, 80}, {0, 0.5f});
    b->gameObject->AddComponent<Image>();
    auto* button = b->gameObject->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const Vec2 start = b->GetScreenRect().Center();
    Down(1, start);
    Move(1, start + Vec2{-5, 0});  // within the threshold: nothing scrolls yet
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    Move(1, start + Vec2{-125, 0});
    Move(1, start + Vec2{-305, 0});
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-3f);
    EXPECT_FALSE(button->IsPressed());
    Up(1, start + Vec2{-305, 0});
    EXPECT_EQ(clicks, 0);
    // A plain tap still clicks.
    scroll->SetHorizontalNormalizedPosition(0);
    Vec2 c = b->GetScreenRect().Center();
    Down(1, c);
    Up(1, c);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, ContentOutsideTheViewportTakesNoPointers) {
    RectTransform* b = MakeRect("Level9", content->gameObject, {900, 0}, {80, 80}, {0, 0.5f});
    b->gameObject->AddComponent<Image>();
    auto* button = b->gameObject->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const Vec2 hiddenPoint = b->GetScreenRect().Center();  // right of the viewport
    Down(0, hiddenPoint);
    Up(0, hiddenPoint);
    EXPECT_EQ(clicks, 0);
}
