// Blending a see-through colour into a surface's pixels directly: a dimmed
// backdrop over the whole view, several times as fast as SDL's own blended
// fill and its constant-alpha copy.
#pragma once

#include <SDL.h>

// Blends `rgba` (straight alpha, below 255) over `rect` of `target`, which
// is ARGB8888 or RGB888; false (nothing drawn) for any other format. The
// rectangle is clipped to the surface. Each channel becomes
// (d * (255 - a) + c * a) / 255 rounded, as SDL blends a fill.
bool BlendFill(SDL_Surface* target, SDL_Rect rect, SDL_Color rgba);
