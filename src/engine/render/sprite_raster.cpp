// Sprite rasterisation with SDL2_image (nanosvg for SVG).
#include "engine/render/sprite_raster.h"

#include "engine/render/raster_cache.h"
#include "platform/log.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr int kStepsPerOctave = 8;
constexpr int kMaxRasterSide = 4096;
std::atomic<long long> g_rasters{0};
std::atomic<long long> g_fromDisk{0};

}  // namespace

namespace SpriteRaster {
float StepScale(int step, float base) {
    return base * std::exp2(static_cast<float>(step) / kStepsPerOctave);
}

int StepFor(const Sprite::Data& data, float scale, float base) {
    if (!data.svg) return 0;
    base = std::clamp(base, 1.0f / 64, 64.0f);
    const float maxScale = kMaxRasterSide / std::max(data.size.x, data.size.y);
    scale = std::clamp(scale, 1.0f / 256, maxScale);
    // A hair of tolerance so that scales on a step do not round up to the next.
    int step = static_cast<int>(std::ceil(std::log2(scale / base) * kStepsPerOctave - 1e-3f));
    while (step > -128 && StepScale(step, base) > maxScale) --step;
    return step;
}

void SizeAt(const Sprite::Data& data, float s, int& w, int& h) {
    w = std::max(1, static_cast<int>(std::ceil(data.size.x * s - 0.01f)));
    h = std::max(1, static_cast<int>(std::ceil(data.size.y * s - 0.01f)));
}

SDL_Surface* Rasterise(const Sprite::Data& data, float s) {
    int w = 0, h = 0;
    if (data.svg) {
        SizeAt(data, s, w, h);
        if (SDL_Surface* cached = RasterCache::Load(data.contentHash, w, h)) {
            ++g_rasters;
            ++g_fromDisk;
            return cached;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.bytes.data(), static_cast<int>(data.bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* raw = nullptr;
    if (data.svg) {
        raw = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    } else {
        raw = IMG_Load_RW(rw, 1);
    }
    if (!raw) {
        Log::Error("sprite \"" + data.path + "\": cannot rasterise " + data.file + ": " +
                   IMG_GetError());
        return nullptr;
    }
    SDL_Surface* out = raw;
    if (data.svg && (raw->w != w || raw->h != h)) {
        // The loader rounds its own scale up and may give a pixel more (or
        // less) than asked: the raster is the size it is asked for and named
        // by, the extra edge being the art's rounding, next to transparent.
        out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out) {
            SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE);
            SDL_Rect part{0, 0, std::min(w, raw->w), std::min(h, raw->h)};
            if (SDL_BlitSurface(raw, &part, out, nullptr) != 0) {
                SDL_FreeSurface(out);
                out = nullptr;
            }
        }
        SDL_FreeSurface(raw);
    } else if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        out = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }
    if (!out) {
        Log::Error("sprite \"" + data.path + "\": cannot convert raster: " + SDL_GetError());
        return nullptr;
    }
    if (data.svg) RasterCache::Store(data.contentHash, out);
    ++g_rasters;
    return out;
}

bool Opaque(const SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

long long Count() {
    return g_rasters.load();
}

long long FromDiskCount() {
    return g_fromDisk.load();
}
}  // namespace SpriteRaster
