// Drawing of canvases: order, group opacity, image fill, text size and
// scroll-view clipping, recorded on a painter that keeps the calls.
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/painter.h"
#include "engine/ui/ui_system.h"
#include "ui_test_util.h"

namespace {

// Turns each drawing call into a Call record instead of pixels, so tests can compare order,
// rectangles, colours and sizes. Arguments it does not store, such as rotation or alignment,
// cannot be checked through it.
class RecordingPainter final : public Painter {
public:
    struct Call {
        std::string what;  // "rect", "sprite", "filled", "text", "clip", "unclip"
        RectF dst;
        Color color;
        // The meaning depends on the kind: the fill for "filled", the pixel size for "text", a
        // constant 1 for "sprite" and 0 for the rest.
        float amount = 0;  // fill or pixel size
        std::string text;
    };
    std::vector<Call> calls;
    // Tests that change the screen size set these as well, so that the painter and the view agree.
    int w = 1280, h = 720;
    [[nodiscard]] int Width() const override { return w; }
    [[nodiscard]] int Height() const override { return h; }
    void DrawSprite(const Sprite&, RectF dst, float, Vec2, Color tint, bool, bool) override {
        calls.push_back({"sprite", dst, tint, 1, {}});
    }
    void DrawSpriteFilled(const Sprite&, RectF dst, float fill, Color tint) override {
        calls.push_back({"filled", dst, tint, fill, {}});
    }
    void FillRect(RectF dst, Color color) override { calls.push_back({"rect", dst, color, 0, {}}); }
    void DrawText(const std::string& s, RectF dst, float px, Color color, TextAlign) override {
        calls.push_back({"text", dst, color, px, s});
    }
    // Half the pixel size per byte, measured at the whole size the painter draws.
    [[nodiscard]] float MeasureText(const std::string& s, float px) override {
        // Counts measurements so a test can tell whether a fitted size was reused. Draw does not
        // reset it, unlike the call list.
        ++measures;
        // For example, 16 bytes at 37 px measure 16 x 37 x 0.5 = 296. Bytes are counted, not
        // characters, so the fitting tests use ASCII text.
        return static_cast<float>(s.size()) * std::round(px) * 0.5f;
    }
    int measures = 0;
    void SetClip(RectF dst) override { calls.push_back({"clip", dst, {}, 0, {}}); }
    void ClearClip() override { calls.push_back({"unclip", {}, {}, 0, {}}); }
};

class DrawTest : public UiTest {
protected:
    RecordingPainter painter;
    void Draw() {
        // Leaves just the latest pass in the list, so indexes and sizes in the tests refer to a
        // single Draw.
        painter.calls.clear();
        world.GetSystem<UiSystem>()->Draw(world, painter);
    }
};

}  // namespace

TEST_F(DrawTest, CanvasesBySortingOrderAndChildrenOverParents) {
    // Created first but with the higher sorting order, so drawing in creation order would fail the
    // test.
    GameObject* top = MakeCanvas("Top", 2);
    GameObject* bottom = MakeCanvas("Bottom", 1);
    auto* a = MakeRect("A", top, {0, 0}, {10, 10})->gameObject->AddComponent<Image>();
    a->color = {1, 0, 0, 1};
    auto* b = MakeRect("B", bottom, {0, 0}, {10, 10})->gameObject->AddComponent<Image>();
    b->color = {0, 1, 0, 1};
    auto* child =
        MakeRect("Child", b->gameObject, {0, 0}, {5, 5})->gameObject->AddComponent<Image>();
    child->color = {0, 0, 1, 1};
    Draw();
    // Expected order: green B from the lower canvas, its blue child over it, then red A from the
    // upper canvas.
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(painter.calls[1].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(painter.calls[2].color, (Color{1, 0, 0, 1}));
    // Painter coordinates: top-left origin, y down.
    EXPECT_FLOAT_EQ(painter.calls[0].dst.x, 635);
    // The 10 by 10 box is centred in a 1280 by 720 view: 720 / 2 - 5 = 355, and likewise 640 - 5 =
    // 635 across.
    EXPECT_FLOAT_EQ(painter.calls[0].dst.y, 355);
}

TEST_F(DrawTest, GroupAlphaMultipliesDownTheTree) {
    GameObject* c = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", c, {0, 0}, {100, 100});
    panel->gameObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = MakeRect("Inner", panel->gameObject, {0, 0}, {50, 50});
    inner->gameObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* img = inner->gameObject->AddComponent<Image>();
    img->color = {1, 1, 1, 0.8f};
    Draw();
    ASSERT_EQ(painter.calls.size(), 1u);
    // Both groups and the image's own alpha multiply: 0.5 x 0.5 x 0.8 = 0.2.
    EXPECT_NEAR(painter.calls[0].color.a, 0.2f, 1e-5f);
    panel->gameObject->GetComponent<CanvasGroup>()->alpha = 0;
    Draw();
    // With a group at zero alpha the whole branch is skipped, rather than drawn with invisible
    // colours.
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(DrawTest, FilledImagesAndLabelsScaleWithTheView) {
    GameObject* c = MakeCanvas();
    auto* bar = MakeRect("Bar", c, {0, 0}, {200, 20})->gameObject->AddComponent<Image>();
    bar->filled = true;
    bar->fillAmount = 0.25f;
    auto* label = MakeRect("Label", c, {0, 100}, {300, 40})->gameObject->AddComponent<Text>();
    label->text = "分数: 300";
    label->fontSize = 30;
    // 1.5 times the 1280 by 720 reference, so sizes in the view grow by that factor.
    Screen::SetSize(1920, 1080);
    painter.w = 1920;
    painter.h = 1080;
    Draw();
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[0].what, "rect");  // no sprite: a plain colour, cut to the fill
    // The bar is 200 x 1.5 = 300 pixels wide, and a quarter of that, 75, is drawn.
    EXPECT_FLOAT_EQ(painter.calls[0].dst.w, 300 * 0.25f);
    EXPECT_EQ(painter.calls[1].what, "text");
    EXPECT_EQ(painter.calls[1].text, "分数: 300");
    // Font sizes scale like rectangles: 30 x 1.5 = 45.
    EXPECT_FLOAT_EQ(painter.calls[1].amount, 45);
}

TEST_F(DrawTest, ScrollViewsClipTheirContent) {
    GameObject* c = MakeCanvas();
    RectTransform* view = MakeRect("View", c, {0, 0}, {400, 100});
    // The content is 1000 wide in a view of 400, so without a clip it would run over the right
    // edge.
    RectTransform* content =
        MakeRect("Content", view->gameObject, {0, 0}, {1000, 100}, {0, 0.5f}, {0, 0.5f});
    view->gameObject->AddComponent<ScrollRect>()->content = content;
    content->gameObject->AddComponent<Image>();
    Draw();
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[0].what, "clip");
    // The clip is the view's rectangle, not the content's: 640 - 400 / 2 = 440.
    EXPECT_FLOAT_EQ(painter.calls[0].dst.x, 440);
    EXPECT_FLOAT_EQ(painter.calls[0].dst.w, 400);
    EXPECT_EQ(painter.calls[1].what, "rect");
    // The clip has to be cleared after the content, or whatever is drawn next would be cut as
    // well.
    EXPECT_EQ(painter.calls[2].what, "unclip");
}

TEST_F(DrawTest, ButtonsLookPressedWhileHeldAndDimmedWhenDisabled) {
    GameObject* c = MakeCanvas();
    RectTransform* rt = MakeRect("Button", c, {0, 0}, {100, 50});
    rt->gameObject->AddComponent<Image>();
    auto* b = rt->gameObject->AddComponent<Button>();
    Draw();
    // at(0) throws when nothing was drawn, so a missing button fails the test instead of reading
    // past the list.
    const float normal = painter.calls.at(0).color.r;
    Down(0, {640, 360});
    Draw();
    const float held = painter.calls.at(0).color.r;
    // Released before the button is disabled, so the last colour shows the disabled look and not
    // the held one.
    Up(0, {640, 360});
    b->interactable = false;
    Draw();
    const Color disabled = painter.calls.at(0).color;
    EXPECT_FLOAT_EQ(normal, 1);
    EXPECT_LT(held, normal);
    EXPECT_LT(disabled.a, 1);
}

TEST_F(DrawTest, BestFitShrinksAWideTextToItsBoxDownToItsSmallestSize) {
    // At 1920x1080 (1.5 view pixels per reference pixel) a 200-wide box is
    // 300 pixels; the painter's stand-in measures half the size per byte.
    struct Case {
        const char* what;
        bool bestFit;
        const char* text;
        float minFontSize;
        float px;  // drawn at
        bool cut;  // clipped to the box
    };
    // The starting size is 30 x 1.5 = 45 px. 8 bytes measure 180 there and fit; 16 bytes measure
    // 360 and do not. 24 bytes take exactly 300 at 25 px, so a width equal to the box counts as
    // fitting. 60 bytes at 18 px measure 540 and are cut. In the last row the smallest size, 40 x
    // 1.5 = 60, lies above the normal one, so the text stays at 45 and is cut.
    const Case cases[] = {
        {"fits: drawn as without best fit", true, "12345678", 12, 45, false},
        {"too wide without best fit: runs over", false, "1234567890123456", 12, 45, false},
        // 16 bytes: 300 / 8 = 37.5, the largest whole size at most that is 37.
        {"too wide: the largest whole size that fits", true, "1234567890123456", 12, 37, false},
        {"exactly as wide at a whole size", true, "123456789012345678901234", 12, 25, false},
        // 60 bytes fit at 10 px; the smallest allowed is 12 x 1.5 = 18.
        {"too wide at the smallest size: cut", true,
         "123456789012345678901234567890123456789012345678901234567890", 12, 18, true},
        {"a smallest size above the size: cut", true, "1234567890123456", 40, 45, true},
    };
    Screen::SetSize(1920, 1080);
    painter.w = 1920;
    painter.h = 1080;
    GameObject* c = MakeCanvas();
    auto* label = MakeRect("Label", c, {0, 0}, {200, 40})->gameObject->AddComponent<Text>();
    label->fontSize = 30;
    // One label serves every case, so a fit wrongly kept from the case before would show up here.
    for (const Case& k : cases) {
        label->bestFit = k.bestFit;
        label->text = k.text;
        label->minFontSize = k.minFontSize;
        Draw();
        std::vector<std::string> what;
        for (const auto& call : painter.calls) what.push_back(call.what);
        // A cut text is wrapped in its own clip; a text that fits, or that may run over, gets
        // none.
        const std::vector<std::string> expected =
            k.cut ? std::vector<std::string>{"clip", "text", "unclip"}
                  : std::vector<std::string>{"text"};
        EXPECT_EQ(what, expected) << k.what;
        for (const auto& call : painter.calls) {
            if (call.what == "text") {
                EXPECT_FLOAT_EQ(call.amount, k.px) << k.what;
            } else if (call.what == "clip") {
                // The 300 pixel box is centred at 960, so its left edge is 810.
                EXPECT_FLOAT_EQ(call.dst.x, 960 - 150) << k.what;
                EXPECT_FLOAT_EQ(call.dst.w, 300) << k.what;
            }
        }
        // The label must report the same size and cut that were drawn, since other code can read
        // them from LastFit.
        EXPECT_FLOAT_EQ(label->LastFit().pixelSize, k.px) << k.what;
        EXPECT_EQ(label->LastFit().cut, k.cut) << k.what;
    }
}

TEST_F(DrawTest, BestFitMeasuresOnlyWhenTheTextOrItsBoxChanges) {
    GameObject* c = MakeCanvas();
    RectTransform* rt = MakeRect("Label", c, {0, 0}, {200, 40});
    auto* label = rt->gameObject->AddComponent<Text>();
    label->fontSize = 30;
    label->bestFit = true;
    label->text = "1234567890123456";
    Draw();
    // Kept as a baseline instead of a fixed number, so the way the size is searched for may
    // change.
    const int first = painter.measures;
    EXPECT_GT(first, 0);
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_EQ(painter.measures, first) << "the same text in the same box is not measured again";
    // At the reference size one unit is one pixel: 200 / (16 x 0.5) = 25.
    EXPECT_FLOAT_EQ(painter.calls.at(0).amount, 25);
    label->text = "12345678901234567890";
    Draw();
    EXPECT_GT(painter.measures, first) << "a new text is measured";
    // 20 bytes in the same box: 200 / (20 x 0.5) = 20.
    EXPECT_FLOAT_EQ(painter.calls.at(0).amount, 20);
    const int second = painter.measures;
    // Only the box changes here; the text stays the same, so a fit remembered by text alone would
    // be stale.
    rt->sizeDelta = {400, 40};
    Draw();
    EXPECT_GT(painter.measures, second) << "a wider box is measured";
    // 400 pixels would allow 40 px, but best fit does not grow a text past its font size of 30.
    EXPECT_FLOAT_EQ(painter.calls.at(0).amount, 30);
}

TEST_F(DrawTest, ASliderFillsItsFillRectOrCutsItsFilledImage) {
    GameObject* c = MakeCanvas();
    RectTransform* bar = MakeRect("Bar", c, {0, 0}, {200, 20});
    auto* slider = bar->gameObject->AddComponent<Slider>();
    // With a zero size of its own and anchors at the corners of the bar, the rectangle gets its
    // width from the anchors, which is what the slider can move.
    RectTransform* fill = MakeRect("Fill", bar->gameObject, {0, 0}, {0, 0});
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    auto* art = fill->gameObject->AddComponent<Image>();
    slider->fillRect = fill;
    // The fill image is not yet a filled one, so the slider narrows the rectangle: 200 x 0.25 =
    // 50.
    slider->SetValue(0.25f);
    Draw();
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_EQ(painter.calls[0].what, "rect");
    EXPECT_FLOAT_EQ(painter.calls[0].dst.w, 50) << "the fill's rectangle is a quarter of the bar";
    // A filled image: the rectangle spans the bar, and the image draws its left quarter.
    fill->anchorMax = {1, 1};
    // The anchors were put back to full width above because the first SetValue had narrowed them.
    // From here the slider should drive fillAmount instead.
    art->filled = true;
    slider->SetValue(0.5f);
    Draw();
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_FLOAT_EQ(art->fillAmount, 0.5f);
    // The anchor must stay at 1: cutting both the rectangle and the image would leave 200 x 0.5 x
    // 0.5 = 50 instead of 100.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(painter.calls[0].dst.w, 100);
}
