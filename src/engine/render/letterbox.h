// The game view inside a window: the largest 16:9 rectangle, centred, with
// black bars on the other sides; and pointer positions mapped into it.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math.h"

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;  // in output pixels, origin top-left
    bool operator==(const ViewRect&) const = default;
};

inline constexpr float kGameAspect = 16.0f / 9.0f;

// The letterboxed game view of an `outW` x `outH` output.
[[nodiscard]] inline ViewRect LetterboxRect(int outW, int outH, float aspect = kGameAspect) {
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    ViewRect r;
    if (static_cast<float>(outW) / outH > aspect) {  // too wide: bars left and right
        r.h = outH;
        r.w = std::max(1, static_cast<int>(std::lround(outH * aspect)));
    } else {  // too tall: bars above and below
        r.w = outW;
        r.h = std::max(1, static_cast<int>(std::lround(outW / aspect)));
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

// An output pixel position (origin top-left, y down) as a game-view position
// (origin bottom-left, y up), clamped into the view.
[[nodiscard]] inline Vec2 OutputToGameView(Vec2 out, const ViewRect& view) {
    const float x =
        std::clamp(out.x - static_cast<float>(view.x), 0.0f, static_cast<float>(view.w));
    const float y =
        std::clamp(out.y - static_cast<float>(view.y), 0.0f, static_cast<float>(view.h));
    return {x, static_cast<float>(view.h) - y};
}
