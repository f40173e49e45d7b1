// Rasterising sprites. SVGs are rasterised at the scale they are drawn,
// rounded up to a step of 2^(1/8) so that small scale changes reuse a raster;
// PNGs are used as they are. The steps are anchored at a base scale (the one
// art is mostly drawn at), so art drawn at exactly that scale gets a raster of
// exactly its drawn size and is copied without resampling.
#pragma once

#include <SDL.h>

#include "engine/render/sprite_data.h"

namespace SpriteRaster {
// The step that covers drawing `data` `scale` times its natural size.
[[nodiscard]] int StepFor(const Sprite::Data& data, float scale, float base = 1);
// The scale of raster `step` over `base`.
[[nodiscard]] float StepScale(int step, float base = 1);
// The pixel size of the raster of SVG `data` at `scale`.
void SizeAt(const Sprite::Data& data, float scale, int& w, int& h);
// The raster of `data` at `scale` (from StepScale) as an ARGB8888 surface
// (caller frees it); none with an error line when it cannot be rasterised.
// An SVG's raster is exactly SizeAt's size, the key of its entry in the
// raster cache on disk: it comes from there when the cache holds it, and
// goes into it when it is made.
[[nodiscard]] SDL_Surface* Rasterise(const Sprite::Data& data, float scale);
// Whether ARGB8888 `raster` has no see-through pixel (false when it cannot be read).
[[nodiscard]] bool Opaque(const SDL_Surface* raster);
// Rasters handed out so far in this process, made or read from disk (tests
// check that caches hold).
[[nodiscard]] long long Count();
// Of those, the ones read from the raster cache on disk.
[[nodiscard]] long long FromDiskCount();
}  // namespace SpriteRaster
