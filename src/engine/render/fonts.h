// The game's font (WenQuanYi Micro Hei, which covers Chinese) at pixel sizes.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <string>

namespace Fonts {
// The font file in use: the system's WenQuanYi Micro Hei, else the first
// font in assets/fonts; empty (with one error line) when there is none.
[[nodiscard]] const std::string& FontPath();
// The font at `pixelSize` (clamped to 4..512); none without a font file.
// The last kOpenSizes sizes asked for stay open: the font handed out stays
// good while fewer than that many other sizes are asked for.
[[nodiscard]] TTF_Font* AtSize(int pixelSize);
inline constexpr std::size_t kOpenSizes = 8;
}  // namespace Fonts
