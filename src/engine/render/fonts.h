// The game's font (WenQuanYi Micro Hei, which covers Chinese) at pixel sizes.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace Fonts {
// The font file in use: the system's WenQuanYi Micro Hei, else the first
// font in assets/fonts; empty (with one error line) when there is none.
[[nodiscard]] const std::string& FontPath();
// The font at `pixelSize` (clamped to 4..512), opened once; none without a font file.
[[nodiscard]] TTF_Font* AtSize(int pixelSize);
}  // namespace Fonts
