/*
 * Dims the painter's whole area, then centres a title above the middle and a smaller hint below.
 * The rectangle must come first, or it would dim the text.
 */
#include "app/pause_overlay.h"

#include <algorithm>

#include "engine/render/painter.h"

void DrawPauseOverlay(Painter& p) {
    const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
    p.FillRect({0, 0, w, h}, {0.03f, 0.04f, 0.09f, 0.62f});
    // Sized by the view's height, as the game's own interface is.
    const float title = std::max(12.0f, h * 0.1f);
    // The floor of 8 applies below a height of about 222.
    const float hint = std::max(8.0f, h * 0.036f);
    p.DrawText("已暂停", {0, h * 0.5f - title * 1.1f, w, title * 1.4f}, title, {1, 1, 1, 1},
               TextAlign::Center);
    p.DrawText("点击窗口继续", {0, h * 0.5f + title * 0.45f, w, hint * 1.6f}, hint,
               {0.85f, 0.88f, 0.95f, 1}, TextAlign::Center);
}
