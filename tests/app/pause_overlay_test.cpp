// The pause overlay: the game's last frame dimmed, with "已暂停" over it.
#include "app/pause_overlay.h"
#include "../engine/render_fixture.h"

namespace {
using rendertest::PixelAt;
using rendertest::RenderTest;

TEST_F(RenderTest, PauseOverlayDimsTheGameAndSaysItIsPaused) {
    SdlPainter& p = *offscreen.GetPainter();
    p.Clear({0.9f, 0.6f, 0.2f, 1});  // the game's last frame
    DrawPauseOverlay(p);
    offscreen.Flush();
    SDL_Surface* s = offscreen.Surface();
    const rendertest::Rgba corner = PixelAt(s, 2, 2);
    EXPECT_LT(corner.r, 0.9 * 255 * 0.5);
    EXPECT_GT(corner.r, 0) << "dimmed, not blacked out: the game shows through";
    // White ink of the text lies in the middle band of the view, none above it.
    int middle = 0, top = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const rendertest::Rgba c = PixelAt(s, x, y);
            if (c.r < 200 || c.g < 200 || c.b < 200) continue;
            (y > s->h / 4 && y < s->h * 3 / 4 ? middle : top) += 1;
        }
    EXPECT_GT(middle, 150);
    EXPECT_EQ(top, 0);
}

}  // namespace
