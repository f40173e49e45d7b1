// Writing a surface as a PNG quickly: one fixed row filter and a fast zlib
// level instead of libpng's search over filters at zlib's default level.
// The file holds the same pixels; it is a little larger.
#pragma once

#include <SDL.h>

#include <string>

// Writes ARGB8888 `surface` to `path` as an 8-bit RGBA PNG (RGB when every
// pixel is opaque); false with `error` set.
bool WritePngFast(const SDL_Surface* surface, const std::string& path, std::string& error);
