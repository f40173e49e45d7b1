// Sprite rasters kept on disk between runs, in a folder of the per-user data
// folder, so that a start does not rasterise the scenery again. An entry is
// keyed by the SVG's content and the raster's size; its file holds a header
// (format, key, size, checksum) and the ARGB pixels. Files are outside
// input: a corrupt, truncated or foreign one is ignored (the caller
// rasterises again and replaces it), and entries are written atomically.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace RasterCache {
// The largest total size the folder is let grow to before old entries go.
constexpr std::uint64_t kMaxFolderBytes = 96ull << 20;
// The folder entries live in; empty (the default) keeps no rasters on disk.
// Opening it removes the temporary files of writes that never finished (a
// kill, a crash) and keeps it within `maxBytes`, every file in it counted.
void SetFolder(std::string folder, std::uint64_t maxBytes = kMaxFolderBytes);
[[nodiscard]] const std::string& Folder();

// A 64-bit hash of `bytes` (the key's content part, and the pixels' checksum).
[[nodiscard]] std::uint64_t Hash(std::string_view bytes);

// The cached raster of content `contentHash` at w x h as an ARGB8888
// surface (caller frees it); none when there is no usable entry.
[[nodiscard]] SDL_Surface* Load(std::uint64_t contentHash, int w, int h);
// Keeps `raster` (ARGB8888) for content `contentHash`; false when it could
// not be written (the game goes on without it).
bool Store(std::uint64_t contentHash, const SDL_Surface* raster);

// The file an entry lives in (tests damage it on purpose).
[[nodiscard]] std::string EntryPath(std::uint64_t contentHash, int w, int h);
}  // namespace RasterCache
