// Text through the painter: Chinese glyphs, alignment, and the raster cache.
#include <gtest/gtest.h>

#include "engine/render/fonts.h"
#include "render_fixture.h"

namespace {
using rendertest::PixelAt;
using rendertest::RenderTest;

class RenderText : public RenderTest {
protected:
    SdlPainter& P() { return *offscreen.GetPainter(); }
    // Inked pixels (alpha above zero) and their horizontal extent.
    struct Ink {
        int count = 0, minX = 1 << 30, maxX = -1;
    };
    Ink Draw(const std::string& text, RectF dst, TextAlign align, Color c = {1, 1, 1, 1}) {
        P().Clear({0, 0, 0, 0});
        P().DrawText(text, dst, 32, c, align);
        offscreen.Flush();
        SDL_Surface* s = offscreen.Surface();
        Ink ink;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (PixelAt(s, x, y).a > 0) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                }
        return ink;
    }
};

TEST_F(RenderText, TheFontCoversChinese) {
    ASSERT_FALSE(Fonts::FontPath().empty());
    TTF_Font* font = Fonts::AtSize(32);
    ASSERT_NE(font, nullptr);
    for (char32_t ch : {U'星', U'关', U'卡', U'金', U'币'})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << static_cast<unsigned>(ch);
}

TEST_F(RenderText, ChineseLabelInksPixelsAndIsRasterisedOnce) {
    const RectF box{10, 40, 300, 60};
    Ink first = Draw("星星: 6", box, TextAlign::Left);
    EXPECT_GT(first.count, 200);
    EXPECT_EQ(P().TextRasterCount(), 1);
    Ink again = Draw("星星: 6", box, TextAlign::Left);
    EXPECT_EQ(P().TextRasterCount(), 1) << "the same label is drawn from its cached raster";
    EXPECT_EQ(again.count, first.count);
    // Two Chinese glyphs ink more than the two ASCII characters that replace them.
    Ink ascii = Draw("xx: 6", box, TextAlign::Left);
    EXPECT_GT(first.count, ascii.count);
    EXPECT_GT(P().MeasureText("星星: 6", 32), P().MeasureText("xx: 6", 32));
    EXPECT_NEAR(P().MeasureText("星星: 6", 32), first.maxX - first.minX + 1, 6);
}

TEST_F(RenderText, AlignsWithinItsBox) {
    const RectF box{20, 40, 280, 60};
    const Ink left = Draw("星星: 6", box, TextAlign::Left);
    const Ink centre = Draw("星星: 6", box, TextAlign::Center);
    const Ink right = Draw("星星: 6", box, TextAlign::Right);
    EXPECT_NEAR(left.minX, 20, 4);
    EXPECT_NEAR(right.maxX, 300, 4);
    EXPECT_NEAR((centre.minX + centre.maxX) / 2.0, 160, 4);
}

TEST_F(RenderText, RasterisesAgainOnlyWhenTextSizeOrColourChange) {
    struct Step {
        const char* text;
        float size;
        Color color;
        long long rasters;  // made so far
    };
    const Step steps[] = {
        {"星星: 6", 32, {1, 1, 1, 1}, 1},    {"星星: 6", 32, {1, 1, 1, 1}, 1},
        {"星星: 7", 32, {1, 1, 1, 1}, 2},    {"星星: 7", 24, {1, 1, 1, 1}, 3},
        {"星星: 7", 24, {1, 0, 0, 1}, 4},    {"星星: 6", 32, {1, 1, 1, 1}, 4},
        {"星星: 6", 32.2f, {1, 1, 1, 1}, 4},  // the same whole pixel size
        {"", 32, {1, 1, 1, 1}, 4},            // nothing to draw
        {"星星: 6", 32, {1, 1, 1, 0.5f}, 4},  // faded as it is drawn
    };
    // Each label in a place of its own (a label whose text changes in its
    // place is drawn from its glyphs: see below), held long enough that a
    // new size gets its own raster.
    float y = 0;
    for (const Step& s : steps) {
        for (int f = 0; f <= SdlPainter::kFramesBeforeRaster; ++f) {
            P().BeginFrame();
            P().DrawText(s.text, {0, y, 320, 60}, s.size, s.color, TextAlign::Left);
            P().EndFrame();
        }
        EXPECT_EQ(P().TextRasterCount(), s.rasters) << s.text << " at " << s.size;
        y += 10;
    }
    // A label growing into place (a panel popping in) is drawn from the
    // raster it has until its size holds.
    const long long made = P().TextRasterCount();
    for (float size = 24; size <= 38; size += 2) {
        P().BeginFrame();
        P().DrawText("星星: 7", {0, 120, 320, 60}, size, {1, 1, 1, 1}, TextAlign::Left);
        P().EndFrame();
    }
    EXPECT_EQ(P().TextRasterCount(), made);
}

// A label whose text changes where it stands (a score, a count of stars) is
// drawn glyph by glyph from then on, just as its whole raster would show it:
// a new number makes no raster, and once the digits are in, uploads nothing.
TEST_F(RenderText, ALabelThatKeepsChangingIsDrawnFromItsGlyphs) {
    const RectF box{20, 60, 280, 60};
    auto frame = [&](const std::string& text) {
        P().BeginFrame();
        P().Clear({0, 0, 0, 1});
        P().DrawText(text, box, 30, {1, 0.9f, 0.2f, 1}, TextAlign::Center);
        P().EndFrame();
        offscreen.Flush();
    };
    frame("分数: 100");
    EXPECT_EQ(P().TextRasterCount(), 1);
    frame("分数: 150");
    EXPECT_EQ(P().TextRasterCount(), 1) << "its glyphs, not a new raster";
    for (int score = 200; score < 2000; score += 150) {
        frame("分数: " + std::to_string(score));
        EXPECT_EQ(P().LastFrame().uploads, 0) << score;
    }
    EXPECT_EQ(P().TextRasterCount(), 1);
    // The picture: the same as the whole label's raster drawn there.
    OffscreenRenderer whole;
    std::string error;
    ASSERT_TRUE(whole.SetSize(320, 180, error)) << error;
    SdlPainter& w = *whole.GetPainter();
    w.Clear({0, 0, 0, 1});
    w.DrawText("分数: 1850", box, 30, {1, 0.9f, 0.2f, 1}, TextAlign::Center);
    w.EndFrame();
    whole.Flush();
    int differing = 0, inked = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const rendertest::Rgba a = PixelAt(offscreen.Surface(), x, y);
            const rendertest::Rgba b = PixelAt(whole.Surface(), x, y);
            inked += b.r > 0;
            differing += !rendertest::Near(a, b.r, b.g, b.b, 3);
        }
    EXPECT_GT(inked, 300);
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderText, CacheIsBoundedAndKeepsRecentLabels) {
    const RectF box{0, 0, 320, 60};
    const int n = static_cast<int>(SdlPainter::kMaxTexts) + 20;
    // Each in a place of its own (a list of labels, not one that changes).
    auto at = [&](int i) { return RectF{box.x, box.y + static_cast<float>(i), box.w, box.h}; };
    for (int i = 0; i < n; ++i)
        P().DrawText("分数 " + std::to_string(i), at(i), 20, {1, 1, 1, 1}, TextAlign::Left);
    EXPECT_EQ(P().CachedTextCount(), SdlPainter::kMaxTexts);
    const long long made = P().TextRasterCount();
    P().DrawText("分数 " + std::to_string(n - 1), at(n - 1), 20, {1, 1, 1, 1}, TextAlign::Left);
    EXPECT_EQ(P().TextRasterCount(), made) << "the most recent label is still cached";
    P().DrawText("分数 0", at(0), 20, {1, 1, 1, 1}, TextAlign::Left);
    EXPECT_EQ(P().TextRasterCount(), made + 1) << "the oldest label was dropped";
}
TEST_F(RenderText, ClipLimitsDrawingUntilCleared) {
    struct Case {
        bool clip;
        RectF rect;
        bool leftInked, rightInked;
    };
    const Case cases[] = {
        {true, {0, 0, 160, 180}, true, false},
        {true, {100, 50, 0, 20}, false, false},  // an empty clip hides everything
        {false, {}, true, true},
    };
    for (const Case& c : cases) {
        P().Clear({0, 0, 0, 0});
        if (c.clip) P().SetClip(c.rect);
        P().FillRect({0, 0, 320, 180}, {1, 1, 1, 1});
        P().ClearClip();
        offscreen.Flush();
        EXPECT_EQ(PixelAt(offscreen.Surface(), 40, 90).a > 0, c.leftInked)
            << c.rect.x << "," << c.rect.w;
        EXPECT_EQ(PixelAt(offscreen.Surface(), 280, 90).a > 0, c.rightInked)
            << c.rect.x << "," << c.rect.w;
    }
}
}  // namespace
