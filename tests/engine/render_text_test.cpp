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
    const RectF box{0, 0, 320, 60};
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
    };
    for (const Step& s : steps) {
        P().DrawText(s.text, box, s.size, s.color, TextAlign::Left);
        EXPECT_EQ(P().TextRasterCount(), s.rasters) << s.text << " at " << s.size;
    }
}

TEST_F(RenderText, CacheIsBoundedAndKeepsRecentLabels) {
    const RectF box{0, 0, 320, 60};
    const int n = static_cast<int>(SdlPainter::kMaxTexts) + 20;
    for (int i = 0; i < n; ++i)
        P().DrawText("分数 " + std::to_string(i), box, 20, {1, 1, 1, 1}, TextAlign::Left);
    EXPECT_EQ(P().CachedTextCount(), SdlPainter::kMaxTexts);
    const long long made = P().TextRasterCount();
    P().DrawText("分数 " + std::to_string(n - 1), box, 20, {1, 1, 1, 1}, TextAlign::Left);
    EXPECT_EQ(P().TextRasterCount(), made) << "the most recent label is still cached";
    P().DrawText("分数 0", box, 20, {1, 1, 1, 1}, TextAlign::Left);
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
