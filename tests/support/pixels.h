// Reading what was rendered: a surface's pixels as RGB bytes.
#pragma once

#include <SDL.h>

#include <cstring>
#include <vector>

namespace testsupport {

// The pixels of `s` as RGB bytes, row by row from the top left (3 bytes a pixel).
inline std::vector<Uint8> RgbBytes(SDL_Surface* s) {
    std::vector<Uint8> rgb;
    if (!s) return rgb;
    rgb.reserve(static_cast<std::size_t>(s->w) * s->h * 3);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = 0;
            std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(p, s->format, &r, &g, &b);
            rgb.insert(rgb.end(), {r, g, b});
        }
    }
    return rgb;
}

}  // namespace testsupport
