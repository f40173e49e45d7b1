// Blending a see-through colour into a surface's pixels directly.
#include "engine/render/blend_fill.h"

#include <cstdint>
#include <cstring>

namespace {

// (d * inv + add) / 255 rounded, where add already holds c * a + 128: fits
// 16 bits (255 * 255 + 128 at most).
inline std::uint8_t Mix(std::uint32_t d, std::uint32_t inv, std::uint32_t add) {
    const std::uint32_t w = d * inv + add;
    return static_cast<std::uint8_t>((w + (w >> 8)) >> 8);
}

#if defined(__GNUC__) || defined(__clang__)
// Four pixels' sixteen channels at a time: SSE2 on x86-64, NEON on arm64.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));
#define SKYGUARD_BLEND_VECTORS 1
#endif

}  // namespace

bool BlendFill(SDL_Surface* target, SDL_Rect rect, SDL_Color rgba) {
    if (!target || !target->pixels) return false;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect r;
    if (!SDL_IntersectRect(&rect, &bounds, &r)) return true;
    const std::uint32_t a = rgba.a, inv = 255 - a;
    // The four bytes of a pixel in memory: blue, green, red, alpha (or
    // unused). A target's alpha becomes a + d * (1 - a), as SDL's fill does.
    const std::uint32_t add[4] = {rgba.b * a + 128, rgba.g * a + 128, rgba.r * a + 128,
                                  255 * a + 128};
#ifdef SKYGUARD_BLEND_VECTORS
    Words16 addV, invV;
    for (int i = 0; i < 16; ++i) {
        addV[i] = static_cast<std::uint16_t>(add[i & 3]);
        invV[i] = static_cast<std::uint16_t>(inv);
    }
#endif
    const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = static_cast<std::uint8_t*>(target->pixels) +
                    static_cast<std::ptrdiff_t>(y) * target->pitch +
                    static_cast<std::ptrdiff_t>(r.x) * 4;
        int x = 0;
#ifdef SKYGUARD_BLEND_VECTORS
        for (; x + 4 <= r.w; x += 4) {
            Bytes16 d;
            std::memcpy(&d, row + x * 4, sizeof d);
            Words16 w = __builtin_convertvector(d, Words16) * invV + addV;
            w = (w + (w >> 8)) >> 8;
            const Bytes16 out = __builtin_convertvector(w, Bytes16);
            std::memcpy(row + x * 4, &out, sizeof out);
        }
#endif
        for (; x < r.w; ++x)
            for (int c = 0; c < 4; ++c) row[x * 4 + c] = Mix(row[x * 4 + c], inv, add[c]);
    }
    if (locked) SDL_UnlockSurface(target);
    return true;
}
