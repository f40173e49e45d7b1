// What the engine keeps of a sprite asset: its file, its bytes and its
// natural size. Loaded once per path; rasters are made from it on demand by
// whichever renderer draws it, so a run without a renderer never rasterises.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sprites.h"

struct Sprite::Data {
    std::string path;   // as given to Sprite::Load
    std::string file;   // asset-relative file ("sprites/crate.svg")
    std::string bytes;  // the file's contents
    bool svg = false;
    Vec2 size;             // natural size in pixels
    std::uint32_t id = 0;  // unique per loaded sprite; part of raster cache keys
    std::uint64_t contentHash = 0;  // of the file's bytes: the key of its rasters on disk
};

// Natural size of an SVG document from its root element's width/height (or
// viewBox); false when neither gives a positive size.
bool ParseSvgSize(const std::string& text, Vec2& size);
// Size of a PNG from its header; false when it is not a PNG.
bool ParsePngSize(const std::string& bytes, Vec2& size);

// Sprites loaded so far in the run (each is loaded once per path).
[[nodiscard]] std::size_t LoadedSpriteCount();
