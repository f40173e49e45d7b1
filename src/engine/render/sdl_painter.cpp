// Painter on SDL_Renderer.
#include "engine/render/sdl_painter.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/render/blend_fill.h"
#include "engine/render/fonts.h"
#include "engine/render/sprite_data.h"
#include "engine/render/sprite_raster.h"
#include "platform/log.h"

namespace {
Uint8 ColorByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

constexpr std::size_t kMaxTextBytes = 1024;  // longer labels are cut (one line of UI text)
// Rasters at least this large are drawn as spans on a software renderer.
constexpr int kSpanMinPixels = 128 * 128;
constexpr int kSpanTile = 16;
// Rasters at most this large are turned into rotated rasters (larger ones
// are turned by SDL as they are copied).
constexpr int kRotateMaxPixels = 4 * 256 * 256;
// Turned rasters at least this large are turned in bands side by side.
constexpr int kTurnBandPixels = 256 * 256;
// Art at least this large is turned at its first draw at an angle (SDL
// would turn it at about the same cost to copy it once).
constexpr int kTurnAtOncePixels = 160 * 160;
// How far turned art's farthest pixel moves from one angle step to the
// next. Finer steps look no different and make more rasters: the tank's
// barrel aims through about 750 of them a turn at half a pixel, and
// Scene_20 made a quarter more rasters at a quarter pixel, with three
// times as many made again after they were let go.
constexpr float kTurnStepPixels = 0.5f;
// Art scaled from its raster by this share more along one axis than the
// other is not turned at the raster's size (scaling it after would shear it).
constexpr float kScaledTurnSlack = 0.02f;
// A raster stands in for another size of its art from half its size up to
// two raster steps beyond it.
constexpr float kNearLarger = 2.0f;
constexpr float kNearSmaller = 1.19f;

// The whole pixels SDL's software renderer fills for a rectangle: its
// corner and size cut to whole pixels, at least one each way.
SDL_Rect FilledPixels(RectF dst) {
    return {static_cast<int>(dst.x), static_cast<int>(dst.y),
            std::max(1, static_cast<int>(dst.w)), std::max(1, static_cast<int>(dst.h))};
}

std::size_t ViewBytes(int w, int h, float views) {
    return static_cast<std::size_t>(views * static_cast<float>(w) * static_cast<float>(h) * 4);
}

// 0 wholly transparent, 1 wholly opaque, 2 mixed.
int TileClass(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
    bool anyClear = false, anyOpaque = false, anyPartial = false;
    for (int y = y0; y < y1; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = x0; x < x1; ++x) {
            const Uint32 a = row[x] >> 24;
            if (a == 0)
                anyClear = true;
            else if (a == 0xff)
                anyOpaque = true;
            else
                anyPartial = true;
        }
        if (anyPartial || (anyClear && anyOpaque)) return 2;
    }
    return anyPartial || (anyClear && anyOpaque) ? 2 : anyOpaque ? 1 : 0;
}
// The size of the raster of art drawn w x h turned by `deg`: the turned box
// plus a pixel each side, as wide as the art is give or take whole pixel
// pairs, so that the art's pixels stay on whole pixels near the square
// angles (no half-pixel blur at 90 degrees or at a hair off 0).
void TurnedSize(int w, int h, float deg, int& outW, int& outH) {
    const double rad = deg * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
    outW = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-3f)) + 2;
    outH = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-3f)) + 2;
    const bool upright = std::fabs(s) > std::fabs(c);
    if ((outW - (upright ? h : w)) % 2 != 0) ++outW;
    if ((outH - (upright ? w : h)) % 2 != 0) ++outH;
}

// 65536 * 255 / a: a premultiplied channel times it, over 65536, is the
// channel again.
struct Unpremultiply {
    Uint32 by[256];
    Unpremultiply() {
        by[0] = 0;
        for (Uint32 a = 1; a < 256; ++a) by[a] = (255u << 16) / a;
    }
};
const Unpremultiply kUnpremultiply;

// `src` premultiplied by its alpha into `tex`, with a transparent border a
// texel wide: a sample's four texels always lie inside it, and transparent
// texels are 0 whatever their colour.
void Premultiply(const SDL_Surface* src, std::vector<Uint32>& tex) {
    const int sw = src->w, sh = src->h, bw = sw + 2;
    tex.assign(static_cast<std::size_t>(bw) * (sh + 2), 0);
    for (int y = 0; y < sh; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                         y * src->pitch);
        Uint32* o = &tex[static_cast<std::size_t>(y + 1) * bw + 1];
        for (int x = 0; x < sw; ++x) {
            const Uint32 p = in[x], a = p >> 24;
            if (a == 255) {
                o[x] = p;
                continue;
            }
            // c * a / 255, rounded, red and blue at once.
            Uint32 rb = (p & 0x00ff00ff) * a + 0x00800080;
            rb = ((rb + ((rb >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
            Uint32 g = (p & 0x0000ff00) * a + 0x00008000;
            g = ((g + ((g >> 8) & 0x0000ff00)) >> 8) & 0x0000ff00;
            o[x] = (a << 24) | rb | g;
        }
    }
}

// Turns the art premultiplied in `tex` (of a sw x sh raster, see
// Premultiply) drawn at w x h by `deg` (counter-clockwise on screen) about
// its centre: rows [row0, row1) of `out` (of TurnedSize, rows `pitch` bytes
// apart). Bilinear, premultiplied; flips mirror the art before it turns.
void TurnRows(const std::vector<Uint32>& tex, int sw, int sh, int w, int h, float deg, bool flipX,
              bool flipY, Uint8* out, int outW, int outH, int pitch, int row0, int row1) {
    const double rad = deg * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
    const int bw = sw + 2;
    const float toTexX = static_cast<float>(sw) / w, toTexY = static_cast<float>(sh) / h;
    // Weights in 1/128ths along each axis: a sample's four add up to 1 << 14.
    constexpr int kFracBits = 7, kFrac = 1 << kFracBits;
    constexpr std::uint64_t kHalf = (1ull << 13) | (1ull << 45);
    // Where an output pixel samples the bordered source (texel centres on
    // whole numbers) in 16.16 fixed point: it moves by the same amount from
    // one pixel of a row to the next.
    const float dtx = (flipX ? -c : c) * toTexX, dty = (flipY ? -s : s) * toTexY;
    const auto fixed = [](float v) { return static_cast<std::int32_t>(std::lround(v * 65536.0f)); };
    const std::int32_t stepX = fixed(dtx), stepY = fixed(dty);
    const auto limitX = static_cast<Uint32>(sw + 1) << 16, limitY = static_cast<Uint32>(sh + 1)
                                                                    << 16;
    // Two channels of a texel in a 64-bit word, 32 bits apart: a weighted
    // sum of four adds both at once.
    const auto blueRed = [](Uint32 v) {
        return static_cast<std::uint64_t>(v & 0xff) |
               (static_cast<std::uint64_t>(v & 0xff0000) << 16);
    };
    const auto greenAlpha = [](Uint32 v) {
        return static_cast<std::uint64_t>((v >> 8) & 0xff) |
               (static_cast<std::uint64_t>(v >> 24) << 32);
    };
    const Uint32* t = tex.data();
    for (int oy = row0; oy < row1; ++oy) {
        auto* row = reinterpret_cast<Uint32*>(out + static_cast<std::ptrdiff_t>(oy) * pitch);
        const float dy = static_cast<float>(oy) + 0.5f - static_cast<float>(outH) * 0.5f;
        const float dx0 = 0.5f - static_cast<float>(outW) * 0.5f;
        // The art's place (in drawn pixels from its top left) of the row's
        // first pixel, and so its texel.
        float ux = c * dx0 - s * dy + static_cast<float>(w) * 0.5f;
        float uy = s * dx0 + c * dy + static_cast<float>(h) * 0.5f;
        if (flipX) ux = static_cast<float>(w) - ux;
        if (flipY) uy = static_cast<float>(h) - uy;
        const float tx0 = ux * toTexX + 0.5f, ty0 = uy * toTexY + 0.5f;
        // The pixels whose four texels can touch the art: t0 + dt * ox in
        // [0, size + 1) on both axes, a pixel wider each side for rounding.
        float lo = 0, hi = static_cast<float>(outW);
        const auto within = [&](float t0, float dt, float limit) {
            if (std::fabs(dt) < 1e-6f) {
                if (!(t0 >= -0.01f && t0 < limit + 0.01f)) hi = lo;
                return;
            }
            float a = -t0 / dt, b = (limit - t0) / dt;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a - 1);
            hi = std::min(hi, b + 1);
        };
        within(tx0, dtx, static_cast<float>(sw + 1));
        within(ty0, dty, static_cast<float>(sh + 1));
        const int first = hi <= lo ? outW : std::max(0, static_cast<int>(lo));
        const int last = hi <= lo ? outW : std::min(outW, static_cast<int>(std::ceil(hi)));
        std::fill(row, row + first, 0u);
        std::fill(row + last, row + outW, 0u);
        std::int32_t tx = fixed(tx0 + dtx * static_cast<float>(first));
        std::int32_t ty = fixed(ty0 + dty * static_cast<float>(first));
        for (int ox = first; ox < last; ++ox, tx += stepX, ty += stepY) {
            Uint32 px = 0;
            if (static_cast<Uint32>(tx) < limitX && static_cast<Uint32>(ty) < limitY) {
                const Uint32* q = t + static_cast<std::size_t>(ty >> 16) * bw + (tx >> 16);
                const Uint32 p0 = q[0], p1 = q[1], p2 = q[bw], p3 = q[bw + 1];
                if (p0 | p1 | p2 | p3) {
                    const std::uint64_t ax =
                        static_cast<Uint32>(tx >> (16 - kFracBits)) & (kFrac - 1);
                    const std::uint64_t ay =
                        static_cast<Uint32>(ty >> (16 - kFracBits)) & (kFrac - 1);
                    const std::uint64_t w0 = (kFrac - ax) * (kFrac - ay), w1 = ax * (kFrac - ay),
                                        w2 = (kFrac - ax) * ay, w3 = ax * ay;
                    const std::uint64_t br = blueRed(p0) * w0 + blueRed(p1) * w1 +
                                             blueRed(p2) * w2 + blueRed(p3) * w3 + kHalf;
                    const std::uint64_t ga = greenAlpha(p0) * w0 + greenAlpha(p1) * w1 +
                                             greenAlpha(p2) * w2 + greenAlpha(p3) * w3 + kHalf;
                    // Under half an alpha step rounds to nothing (as at the art's own edge).
                    if (const auto a = static_cast<Uint32>(ga >> 46); a != 0) {
                        const auto r = static_cast<Uint32>(br >> 46);
                        const auto g = static_cast<Uint32>(ga >> 14) & 0xff;
                        const auto b = static_cast<Uint32>(br >> 14) & 0xff;
                        if (a == 255) {
                            px = 0xff000000u | (r << 16) | (g << 8) | b;
                        } else {
                            const Uint32 k = kUnpremultiply.by[a];
                            const auto un = [k](Uint32 v) {
                                return std::min<Uint32>(255, (v * k + 0x8000) >> 16);
                            };
                            px = (a << 24) | (un(r) << 16) | (un(g) << 8) | un(b);
                        }
                    }
                }
            }
            row[ox] = px;
        }
    }
}

// Turns `src` drawn at w x h by `deg` into `out` (see TurnRows), through
// `scratch`; large art in bands side by side, as a scene's art is
// rasterised: a blast turned in the middle of play costs the frame a
// share of its turning per core.
void TurnInto(const SDL_Surface* src, int w, int h, float deg, bool flipX, bool flipY, Uint8* out,
              int outW, int outH, int pitch, std::vector<Uint32>& scratch) {
    Premultiply(src, scratch);
    const int cores = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    const int bands = outW * outH >= kTurnBandPixels ? cores : 1;
    const int per = (outH + bands - 1) / bands;
    const auto band = [&](int b) {
        TurnRows(scratch, src->w, src->h, w, h, deg, flipX, flipY, out, outW, outH, pitch, b * per,
                 std::min(outH, (b + 1) * per));
    };
    std::vector<std::thread> others;
    int b = 1;
    try {
        for (; b < bands && b * per < outH; ++b) others.emplace_back(band, b);
    } catch (const std::system_error&) {
        // No thread to spare: the bands not handed out are turned here.
    }
    band(0);
    for (; b < bands && b * per < outH; ++b) band(b);
    for (std::thread& t : others) t.join();
}

// The code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1f : n == 3 ? b & 0x0f : b & 0x07;
        bool ok = n > 0 && i + n <= utf8.size();
        for (int k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + k]);
            ok = (t >> 6) == 2;
            c = (c << 6) | (t & 0x3f);
        }
        out.push_back(ok ? c : U'\uFFFD');
        i += ok ? n : 1;
    }
    return out;
}

// Whether a label reads as a count (a score, a number of stars): its
// glyphs are got ready with the digits beside them.
bool Counts(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bands of 16x16 tiles of a large raster; runs of opaque or mixed tiles
// become spans, and a band with the same runs as the one above extends its
// spans.
template <class Span>
std::vector<Span> SpansOf(const SDL_Surface* s) {
    std::vector<Span> spans, above;
    for (int y = 0; y < s->h; y += kSpanTile) {
        const int y1 = std::min(s->h, y + kSpanTile);
        std::vector<Span> band;
        for (int x = 0; x < s->w; x += kSpanTile) {
            const int x1 = std::min(s->w, x + kSpanTile);
            const int c = TileClass(s, x, y, x1, y1);
            if (c == 0) continue;
            if (!band.empty() && band.back().opaque == (c == 1) &&
                band.back().rect.x + band.back().rect.w == x)
                band.back().rect.w = x1 - band.back().rect.x;
            else
                band.push_back({{x, y, x1 - x, y1 - y}, c == 1});
        }
        const bool same =
            !above.empty() && above.size() == band.size() &&
            std::equal(band.begin(), band.end(), above.begin(), [](const Span& a, const Span& b) {
                return a.opaque == b.opaque && a.rect.x == b.rect.x && a.rect.w == b.rect.w;
            });
        if (same) {
            for (std::size_t i = spans.size() - band.size(); i < spans.size(); ++i)
                spans[i].rect.h = y1 - spans[i].rect.y;
        } else {
            spans.insert(spans.end(), band.begin(), band.end());
        }
        above = std::move(band);
    }
    return spans;
}
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, int width, int height, Path path)
    : renderer_(renderer) {
#ifdef __GLIBC__
    // Rasters of a megabyte and more (scenery, panels) come and go with
    // scenes. Once such a block is freed glibc raises the size it maps on
    // its own to that block's, and keeps the next ones in its heaps, where
    // they stay resident after they are freed: a fixed threshold maps them
    // and gives them back as they go (smaller blocks, drawn every frame,
    // stay in the heaps). Turned and tinted rasters, made and let go all
    // through play, keep their pixels apart in turnArena_: in the heaps the
    // ones from 64 kB up left holes the next did not fit. (A lower threshold
    // closes those holes too, but every raster made then faults in fresh
    // pages: the frame a level ends in, turning the boss's blast, went past
    // 16.67 ms at 8 kB.)
    static const bool kMapped = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)kMapped;
#endif

    SDL_RendererInfo info;
    software_ = path == Path::AsRenderer && renderer_ &&
                SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SetSize(width, height);
}

SdlPainter::~SdlPainter() {
    DropPending();
    for (auto& [k, t] : sprites_) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : rotated_) SDL_DestroyTexture(t.tex);
    for (auto& t : textOrder_) SDL_DestroyTexture(t.tex);
    SDL_DestroyTexture(fillTile_);
    for (auto& [px, a] : atlases_) {
        SDL_DestroyTexture(a.tex);
        SDL_FreeSurface(a.pixels);
    }
}

void SdlPainter::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    spriteBudget_ =
        std::max(kMinSpriteBudget,
                 ViewBytes(width, height, software_ ? kSoftwareSpriteViews : kSpriteViews));
    rotatedBudget_ = software_ ? ViewBytes(width, height, kRotatedViews) : 0;
    // Their memory is as much as the budget, its pages taken at once: a
    // raster that finds no room there lets go of the run of rasters least
    // worth keeping where it fits, so the pages held are the same from the
    // first level to the last, gaps included.
    const std::size_t arenaBytes = rotatedBudget_;
    if (software_ &&
        (!turnArena_ || (turnArena_->Valid() && turnArena_->Capacity() < arenaBytes))) {
        DropRotatedIf([](const auto&) { return true; });
        turnArena_.reset();
        turnArena_ = std::make_unique<PixelArena>(arenaBytes, true);
    }
    textBudget_ = std::max(kMinTextBudget, ViewBytes(width, height, kTextViews));
    if (spriteBytes_ > spriteBudget_) EvictSprites();
    if (rotatedBytes_ > rotatedBudget_) EvictRotated();
    EvictTexts();
}

std::size_t SdlPainter::RasterKeyHash::operator()(const RasterKey& k) const {
    std::uint64_t h = (static_cast<std::uint64_t>(k.id) << 32) ^ static_cast<std::uint32_t>(k.a);
    h = h * 0x9e3779b97f4a7c15ull ^
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.b)) << 1) ^ (k.exact ? 1u : 0u);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t SdlPainter::RotatedKeyHash::operator()(const RotatedKey& k) const {
    std::uint64_t h = RasterKeyHash{}(k.raster);
    for (std::int32_t v : {k.w, k.h, k.angleStep, static_cast<std::int32_t>(k.flips),
                           static_cast<std::int32_t>(k.tint)})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

void SdlPainter::Tint(SDL_Texture* tex, Color c) {
    SDL_SetTextureColorMod(tex, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    SDL_SetTextureAlphaMod(tex, ColorByte(c.a));
}

void SdlPainter::SetMode(SDL_Texture* tex, SDL_BlendMode& current, SDL_BlendMode wanted) {
    if (current == wanted) return;
    SDL_SetTextureBlendMode(tex, wanted);
    current = wanted;
}

void SdlPainter::SetScaleMode(SpriteTex& t, SDL_ScaleMode mode) {
    if (t.scaleMode == mode) return;
    // The renderer reads a texture's filter when it carries a copy out, not
    // when the copy is asked for: copies already asked for go first.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(t.tex, mode);
    t.scaleMode = mode;
}

void SdlPainter::BeginFrame() {
    ++frame_;
}

void SdlPainter::EndFrame() {
    FlushClear();
    lastFrame_.drawCalls = totals_.drawCalls - totalsAtFrameEnd_.drawCalls;
    lastFrame_.uploads = totals_.uploads - totalsAtFrameEnd_.uploads;
    lastFrame_.uploadBytes = totals_.uploadBytes - totalsAtFrameEnd_.uploadBytes;
    totalsAtFrameEnd_ = totals_;
    std::swap(turnedNow_, turnedLast_);
    turnedNow_.clear();
    // A size made beside the drawing that was not drawn once it was due.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.due < frame_) {
            SDL_FreeSurface(it->second.raster.get());
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Sizes not drawn lately are forgotten (a tween leaves one per frame it ran).
    if (frame_ % 128 == 0) {
        std::erase_if(sizeWishes_, [&](const auto& e) { return e.second.lastFrame + 1 < frame_; });
        std::erase_if(tintWishes_, [&](const auto& e) { return e.second.lastFrame + 1 < frame_; });
        std::erase_if(spots_, [&](const auto& e) { return e.second.lastFrame + 128 < frame_; });
        std::erase_if(textWishes_, [&](const auto& e) { return e.second.lastFrame + 1 < frame_; });
    }
}

SDL_Texture* SdlPainter::Upload(SDL_Surface* s, bool readable) {
    SDL_Texture* tex = nullptr;
    if (readable && software_ && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // A streaming texture of the software renderer is a surface of its
        // own that can be read: the raster needs no second copy. In the
        // view's own format, opaque art is copied with a plain memory copy
        // (and stretched by SDL's fast scaler); faded, it is drawn from a
        // twin without alpha (see FadedTexture).
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                s->w, s->h);
        if (tex && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
    } else {
        tex = SDL_CreateTextureFromSurface(renderer_, s);
    }
    if (!tex) return nullptr;
    CountUpload(s->w, s->h);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

SDL_Surface* SdlPainter::Pixels(SpriteTex& t) {
    void* px = nullptr;
    int pitch = 0;
    if (!software_ || !t.tex || SDL_LockTexture(t.tex, nullptr, &px, &pitch) != 0) return nullptr;
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(px, t.w, t.h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!view) SDL_UnlockTexture(t.tex);
    return view;
}

void SdlPainter::Release(SpriteTex& t, SDL_Surface* view) {
    SDL_FreeSurface(view);
    SDL_UnlockTexture(t.tex);
}

SdlPainter::Choice SdlPainter::Choose(const Sprite::Data& data, RectF dst) const {
    const Vec2 nat = data.size;
    const int step = SpriteRaster::StepFor(data, std::max(dst.w / nat.x, dst.h / nat.y), artScale_);
    const float base = data.svg ? artScale_ : 1;
    std::int32_t baseBits = 0;
    std::memcpy(&baseBits, &base, sizeof baseBits);
    Choice c;
    c.stepScale = SpriteRaster::StepScale(step, base);
    c.stepKey = {data.id, step, baseBits, false};
    c.key = c.stepKey;
    c.scale = c.stepScale;
    if (!data.svg) return c;
    // Art drawn between raster steps (interface art at its layout's size)
    // calls for a raster of its drawn size.
    int sw = 0, sh = 0;
    SpriteRaster::SizeAt(data, c.stepScale, sw, sh);
    if (std::fabs(dst.w - sw) < 1 && std::fabs(dst.h - sh) < 1) return c;
    const int ew = static_cast<int>(std::lround(dst.w));
    const int eh = static_cast<int>(std::lround(dst.h));
    const float exactScale = std::max(ew / nat.x, eh / nat.y);
    int xw = 0, xh = 0;
    SpriteRaster::SizeAt(data, exactScale, xw, xh);
    if (ew >= 1 && eh >= 1 && std::fabs(dst.w - xw) < 1 && std::fabs(dst.h - xh) < 1) {
        c.exact = true;
        c.key = {data.id, ew, eh, true};
        c.scale = exactScale;
    }
    return c;
}

bool SdlPainter::Held(const RasterKey& key, int frames) {
    if (sizeWishes_[key].Seen(frame_) < frames) return false;
    sizeWishes_.erase(key);
    return true;
}

SdlPainter::SpriteTex* SdlPainter::NearRaster(std::uint32_t id, float w, float h,
                                              RasterKey& keyOut) {
    auto list = rastersOf_.find(id);
    if (list == rastersOf_.end()) return nullptr;
    SpriteTex* best = nullptr;
    float bestRatio = 0;
    for (const RasterKey& k : list->second) {
        SpriteTex& t = sprites_.at(k);
        if (!t.tex) continue;
        const float ratio = std::max(t.w / std::max(w, 1.0f), t.h / std::max(h, 1.0f));
        if (ratio > kNearLarger || ratio * kNearSmaller < 1) continue;
        // The smallest larger raster, else the largest smaller one.
        const bool better = !best || (ratio >= 1 ? bestRatio < 1 || ratio < bestRatio
                                                 : bestRatio < 1 && ratio > bestRatio);
        if (better) {
            best = &t;
            bestRatio = ratio;
            keyOut = k;
        }
    }
    return best;
}

SdlPainter::SpriteTex* SdlPainter::SpriteTexture(const Sprite& sprite, RectF dst, RasterKey& key) {
    const auto& data = sprite.GetData();
    if (!data) return nullptr;
    ++useClock_;
    auto use = [this](SpriteTex* t) -> SpriteTex* {
        if (!t) return nullptr;
        t->lastUse = useClock_;
        t->lastFrame = frame_;
        t->kept = t->kept || keepDrawn_;
        return t->tex ? t : nullptr;
    };
    auto cached = [this](const RasterKey& k) -> SpriteTex* {
        auto it = sprites_.find(k);
        return it == sprites_.end() ? nullptr : &it->second;
    };
    auto make = [&](const RasterKey& k, float scale) {
        key = k;
        return use(TextureFromRaster(data, k, scale, SpriteRaster::Rasterise(*data, scale)));
    };
    const Choice c = Choose(*data, dst);
    if (SpriteTex* t = cached(c.key)) {
        key = c.key;
        return use(t);
    }
    // No raster of this size yet: another near it stands in until the size
    // has held, so that a tween passing through sizes makes none of them.
    if (c.exact) {
        if (software_ && (pending_.count(c.key) != 0 || Held(c.key, kFramesBeforeRaster)))
            if (SpriteTex* t = HeldRaster(data, c.key, c.scale)) {
                key = c.key;
                return use(t);
            }
        if (SpriteTex* t = cached(c.stepKey)) {
            key = c.stepKey;
            return use(t);
        }
    }
    RasterKey nearKey;
    SpriteTex* nearTex = NearRaster(data->id, dst.w, dst.h, nearKey);
    // A GPU scales as it copies at no cost: there a near raster always does.
    if (nearTex && (c.exact || !software_ || !Held(c.key, kFramesBeforeRaster))) {
        key = nearKey;
        return use(nearTex);
    }
    // A first draw between steps makes the step raster, which nearby sizes share.
    return c.exact ? make(c.stepKey, c.stepScale) : make(c.key, c.scale);
}

SdlPainter::SpriteTex* SdlPainter::HeldRaster(const std::shared_ptr<const Sprite::Data>& data,
                                              const RasterKey& key, float scale) {
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        Pending job;
        job.data = data;
        job.scale = scale;
        job.due = frame_ + kFramesToRasterise;
        try {
            job.raster = std::async(std::launch::async, [data, scale] {
                return SpriteRaster::Rasterise(*data, scale);
            });
        } catch (const std::system_error&) {
            // No thread to spare: made here and now, as before.
            return TextureFromRaster(data, key, scale, SpriteRaster::Rasterise(*data, scale));
        }
        pending_.emplace(key, std::move(job));
        return nullptr;
    }
    if (frame_ < it->second.due) return nullptr;
    Pending job = std::move(it->second);
    pending_.erase(it);
    return TextureFromRaster(job.data, key, job.scale, job.raster.get());
}

void SdlPainter::DropPending() {
    for (auto& [key, job] : pending_) SDL_FreeSurface(job.raster.get());
    pending_.clear();
}

void SdlPainter::MakeAll(std::vector<Job>& jobs) {
    if (jobs.empty()) return;
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    if (workers == 1 || jobs.size() == 1) {
        for (Job& j : jobs)
            TextureFromRaster(j.data, j.key, j.scale, SpriteRaster::Rasterise(*j.data, j.scale));
        return;
    }
    // Rasterised side by side; each becomes its texture on the drawing
    // thread, in request order, as soon as it is made, and the workers keep
    // at most a few rasters ahead: the pixels a scene's preparation holds at
    // once are its textures and those few, not every raster of the scene.
    std::mutex m;
    std::condition_variable cv;
    std::size_t next = 0, taken = 0;
    std::vector<char> done(jobs.size(), 0);
    auto work = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return next >= jobs.size() || next < taken + workers; });
                if (next >= jobs.size()) return;
                i = next++;
            }
            SDL_Surface* raster = SpriteRaster::Rasterise(*jobs[i].data, jobs[i].scale);
            {
                std::lock_guard lock(m);
                jobs[i].raster = raster;
                done[i] = 1;
            }
            cv.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers && i < jobs.size(); ++i) threads.emplace_back(work);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SDL_Surface* raster = nullptr;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return done[i] != 0; });
            raster = std::exchange(jobs[i].raster, nullptr);
        }
        TextureFromRaster(jobs[i].data, jobs[i].key, jobs[i].scale, raster);
        {
            std::lock_guard lock(m);
            ++taken;
        }
        cv.notify_all();
    }
    for (std::thread& t : threads) t.join();
}

void SdlPainter::PrepareSprites(const std::vector<SpriteRequest>& requests) {
    // The SVG rasters the frame's draws would make, each once: on a first
    // frame the whole scenery, which is worth rasterising side by side.
    std::vector<Job> jobs;
    for (const SpriteRequest& r : requests) {
        const auto& data = r.sprite->GetData();
        if (!data || !data->svg || r.dst.w <= 0 || r.dst.h <= 0) continue;
        const Choice c = Choose(*data, r.dst);
        const RasterKey& k = c.exact ? c.stepKey : c.key;
        if (sprites_.count(c.key) || sprites_.count(k) ||
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == k; }))
            continue;
        // Drawn from a raster near its size, made or about to be.
        RasterKey nearKey;
        if (NearRaster(data->id, r.dst.w, r.dst.h, nearKey)) continue;
        const bool nearJob = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
            int w = 0, h = 0;
            SpriteRaster::SizeAt(*j.data, j.scale, w, h);
            const float ratio = std::max(w / r.dst.w, h / r.dst.h);
            return j.data == data && ratio <= kNearLarger && ratio * kNearSmaller >= 1;
        });
        if (!nearJob) jobs.push_back({data, k, c.exact ? c.stepScale : c.scale});
    }
    if (jobs.size() < 2) return;  // drawn as it comes
    MakeAll(jobs);
}

void SdlPainter::PrepareScene(const std::vector<SpriteRequest>& sprites,
                              const std::vector<TextRequest>& texts) {
    for (auto& [k, t] : sprites_) t.scene = false;
    std::vector<Job> jobs;
    auto want = [&](const std::shared_ptr<const Sprite::Data>& data, const RasterKey& k,
                    float scale) {
        if (auto it = sprites_.find(k); it != sprites_.end()) {
            it->second.scene = true;
            return;
        }
        if (std::none_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == k; }))
            jobs.push_back({data, k, scale});
    };
    const float artScale = artScale_;
    for (const SpriteRequest& r : sprites) {
        const auto& data = r.sprite ? r.sprite->GetData() : nullptr;
        if (!data || r.dst.w <= 0 || r.dst.h <= 0) continue;
        artScale_ = r.artScale > 0 ? r.artScale : artScale;
        // The size it rests at; the largest an animation takes it to; and
        // down to the smallest, a raster every octave, so that every size on
        // the way has one near it.
        const Choice c = Choose(*data, r.dst);
        want(data, c.key, c.scale);
        float size = std::max(1.0f, r.grow);
        const float least = std::min(1.0f, r.shrink);
        if (size > 1) {
            const Choice g = Choose(*data, {0, 0, r.dst.w * size, r.dst.h * size});
            // In software art held at a size gets a raster of that size (see
            // SpriteTexture): an animation's largest size is often where it
            // rests (a blast grown to its full size as it fades), so that one
            // is made now rather than in the middle of play.
            if (software_ && g.exact)
                want(data, g.key, g.scale);
            else if (g.stepKey.a > c.stepKey.a)
                want(data, g.stepKey, g.stepScale);
        }
        while (size > least * kNearLarger) {
            size /= kNearLarger;
            if (size < 1 && size * kNearLarger > 1) {
                // The size it rests at stands in for those just below it.
                size = 1;
                continue;
            }
            const Choice g = Choose(*data, {0, 0, r.dst.w * size, r.dst.h * size});
            want(data, g.stepKey, g.stepScale);
        }
    }
    artScale_ = artScale;
    // What the new scene cannot draw goes, and with it what was made from it.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        auto next = std::next(it);
        if (!it->second.scene && !it->second.kept) DropSprite(it);
        it = next;
    }
    sizeWishes_.clear();
    tintWishes_.clear();
    MakeAll(jobs);
    for (const Job& j : jobs)
        if (auto it = sprites_.find(j.key); it != sprites_.end()) it->second.scene = true;
    // Its labels likewise, and the glyphs of those that count something.
    std::unordered_set<std::string> keep;
    std::unordered_set<int> counting;
    for (const TextRequest& t : texts) {
        if (t.text.empty() || t.pixelSize < 1) continue;
        const int px = std::clamp(static_cast<int>(std::lround(t.pixelSize)), 4, 512);
        const std::string text = t.text.substr(0, kMaxTextBytes);
        TextTexture(text, px, t.color);
        keep.insert(textKey_);
        if (Counts(text) && Atlas(px, text + "0123456789")) counting.insert(px);
    }
    for (auto it = textOrder_.begin(); it != textOrder_.end();) {
        auto next = std::next(it);
        if (!keep.count(it->key) && !it->kept) DropText(it);
        it = next;
    }
    std::vector<int> unused;
    for (auto& [px, a] : atlases_)
        if (!counting.count(px)) unused.push_back(px);
    for (int px : unused) DropAtlas(px);
    spots_.clear();
}

SdlPainter::SpriteTex* SdlPainter::TextureFromRaster(
    const std::shared_ptr<const Sprite::Data>& data, const RasterKey& key, float scale,
    SDL_Surface* s) {
    if (auto old = sprites_.find(key); old != sprites_.end()) DropSprite(old);
    SpriteTex t;
    t.data = data;
    t.scale = scale;
    t.lastUse = useClock_;
    if (s) {
        t.opaque = SpriteRaster::Opaque(s);
        t.tex = Upload(s, true);
        t.w = s->w;
        t.h = s->h;
        t.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
        if (software_ && s->w * s->h >= kSpanMinPixels && !t.opaque) t.spans = SpansOf<Span>(s);
        SDL_FreeSurface(s);
        if (!t.tex) {
            Log::Error("sprite \"" + data->path + "\": no texture: " + SDL_GetError());
            t.bytes = 0;
        }
    }
    // A failed raster is remembered too, so that it is reported once, not every frame.
    spriteBytes_ += t.bytes;
    rastersOf_[key.id].push_back(key);
    sprites_[key] = std::move(t);
    // The raster just made is the most recent one and is never evicted here.
    if (spriteBytes_ > spriteBudget_) EvictSprites();
    return &sprites_.at(key);
}

void SdlPainter::DropSprite(std::unordered_map<RasterKey, SpriteTex, RasterKeyHash>::iterator it) {
    const RasterKey key = it->first;
    DropRotatedOf(key);
    spriteBytes_ -= it->second.bytes;
    SDL_DestroyTexture(it->second.tex);
    sprites_.erase(it);
    auto list = rastersOf_.find(key.id);
    if (list != rastersOf_.end()) {
        std::erase(list->second, key);
        if (list->second.empty()) rastersOf_.erase(list);
    }
}

void SdlPainter::DropRotatedOf(const RasterKey& key) {
    if (rotated_.empty()) return;
    DropRotatedIf([&](const auto& e) { return e.first.raster == key; });
}

void SdlPainter::DropText(std::list<TextTex>::iterator it) {
    const std::string sizes = it->key.substr(0, it->key.size() - 2);
    if (auto s = textSizes_.find(sizes); s != textSizes_.end()) {
        std::erase(s->second, it->px);
        if (s->second.empty()) textSizes_.erase(s);
    }
    texts_.erase(it->key);
    textBytes_ -= it->bytes;
    SDL_DestroyTexture(it->tex);
    textOrder_.erase(it);
}

void SdlPainter::EvictSprites() {
    // The least recently used go first, what the scene cannot draw before
    // what it can, until a quarter of the budget is free; nothing the frame
    // has drawn goes.
    std::vector<std::tuple<bool, std::uint64_t, RasterKey>> byUse;
    for (auto& [k, t] : sprites_)
        if (t.lastFrame != frame_ && t.lastUse != useClock_)
            byUse.push_back({t.scene, t.lastUse, k});
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (auto& [scene, use, k] : byUse) {
        if (spriteBytes_ <= spriteBudget_ * 3 / 4) break;
        DropSprite(sprites_.find(k));
    }
}

double SdlPainter::Worthless(const RotatedTex& t) const {
    // Large and undrawn (an explosion's turned frames once it is over,
    // seldom at the same angle again) long before small ones drawn a while
    // ago (a wheel's or a barrel's steps, which come round again): the
    // frames since its last draw times the square of its bytes.
    const double bytes = static_cast<double>(t.bytes + 1024);
    return static_cast<double>(frame_ - t.lastFrame) * bytes * bytes;
}

std::vector<SdlPainter::RotatedKey> SdlPainter::RotatedByWorth() const {
    std::vector<std::pair<double, RotatedKey>> byUse;
    for (auto& [k, t] : rotated_)
        if (t.lastFrame != frame_ && t.lastUse != useClock_) byUse.push_back({Worthless(t), k});
    std::sort(byUse.begin(), byUse.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RotatedKey> keys;
    keys.reserve(byUse.size());
    for (auto& [use, k] : byUse) keys.push_back(k);
    return keys;
}

void SdlPainter::DropRotated(const RotatedKey& key) {
    auto it = rotated_.find(key);
    ReleaseRotated(it->second);
    rotated_.erase(it);
}

void SdlPainter::EvictRotated() {
    for (const RotatedKey& k : RotatedByWorth()) {
        if (rotatedBytes_ <= rotatedBudget_ * 3 / 4) break;
        DropRotated(k);
    }
}

void SdlPainter::MakeTurnedRoom(std::size_t bytes) {
    // SDL asks for a little more than the pixels (to align them).
    bytes += 256;
    if (!turnArena_ || !turnArena_->Valid() || bytes > turnArena_->Capacity() ||
        turnArena_->Fits(bytes))
        return;
    // The arena as runs in address order: the gaps (nothing lost), and the
    // blocks with what letting their raster go loses (nothing the frame has
    // drawn goes). The window of whole runs at least `bytes` long that
    // loses least is let go.
    struct Run {
        std::size_t size;
        double loss;  // < 0: cannot go
        const RotatedKey* key;
    };
    std::vector<Run> runs;
    std::size_t end = 0;
    for (const PixelArena::Block& b : turnArena_->Blocks()) {
        if (b.at > end) runs.push_back({b.at - end, 0, nullptr});
        const auto* owner = static_cast<const std::pair<const RotatedKey, RotatedTex>*>(b.owner);
        const bool keep =
            !owner || owner->second.lastFrame == frame_ || owner->second.lastUse == useClock_;
        runs.push_back({b.size, keep ? -1.0 : 1.0 / Worthless(owner->second),
                        keep ? nullptr : &owner->first});
        end = b.at + b.size;
    }
    if (end < turnArena_->Capacity()) runs.push_back({turnArena_->Capacity() - end, 0, nullptr});
    std::size_t bestFirst = 0, bestLast = 0;
    double bestLoss = -1;
    std::size_t first = 0, span = 0;
    double loss = 0;
    for (std::size_t last = 0; last < runs.size(); ++last) {
        if (runs[last].loss < 0) {
            first = last + 1;
            span = 0;
            loss = 0;
            continue;
        }
        span += runs[last].size;
        loss += runs[last].loss;
        // The shortest window ending here that is still long enough.
        while (first < last && span - runs[first].size >= bytes) {
            span -= runs[first].size;
            loss -= runs[first].loss;
            ++first;
        }
        if (span >= bytes && (bestLoss < 0 || loss < bestLoss)) {
            bestLoss = loss;
            bestFirst = first;
            bestLast = last;
        }
    }
    // Drawn art fills every window: SDL's heap takes the raster.
    if (bestLoss < 0) return;
    std::vector<RotatedKey> going;
    for (std::size_t i = bestFirst; i <= bestLast; ++i)
        if (runs[i].key) going.push_back(*runs[i].key);
    for (const RotatedKey& k : going) DropRotated(k);
}

void SdlPainter::EvictTexts() {
    // The least recently drawn go; the one drawn last stays.
    while (textOrder_.size() > 1 && (textOrder_.size() > kMaxTexts || textBytes_ > textBudget_))
        DropText(std::prev(textOrder_.end()));
}

void SdlPainter::DropUndrawn() {
    std::vector<Uint32>().swap(turnScratch_);
    DropPending();
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        auto next = std::next(it);
        if (it->second.lastFrame != frame_) DropSprite(it);
        it = next;
    }
    DropRotatedIf([&](const auto& e) { return e.second.lastFrame != frame_; });
    for (auto it = textOrder_.begin(); it != textOrder_.end();) {
        auto next = std::next(it);
        if (it->lastFrame != frame_) DropText(it);
        it = next;
    }
    std::vector<int> undrawn;
    for (auto& [px, a] : atlases_)
        if (a.lastFrame != frame_) undrawn.push_back(px);
    for (int px : undrawn) DropAtlas(px);
}

void SdlPainter::RemakeTextures() {
    // Every texture is gone with the renderer's device: each raster is made
    // again from what it is a raster of, then the rotated and tinted ones
    // from those, so that the next frame is drawn as the last one was.
    struct Kept {
        RasterKey key;
        std::uint64_t lastUse, lastFrame;
        bool scene;
    };
    struct KeptTurn {
        RotatedKey key;
        float deg;
        std::uint64_t lastUse, lastFrame;
    };
    std::vector<Kept> kept;
    std::vector<KeptTurn> turns;
    std::vector<Job> jobs;
    for (auto& [k, t] : sprites_) {
        if (auto data = t.data.lock()) {
            kept.push_back({k, t.lastUse, t.lastFrame, t.scene});
            jobs.push_back({std::move(data), k, t.scale});
        }
    }
    for (auto& [k, t] : rotated_)
        if (t.tex) turns.push_back({k, t.deg, t.lastUse, t.lastFrame});
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        auto next = std::next(it);
        DropSprite(it);
        it = next;
    }
    MakeAll(jobs);
    for (const Kept& k : kept)
        if (auto it = sprites_.find(k.key); it != sprites_.end()) {
            it->second.lastUse = k.lastUse;
            it->second.lastFrame = k.lastFrame;
            it->second.scene = k.scene;
        }
    for (const KeptTurn& k : turns) {
        auto base = sprites_.find(k.key.raster);
        if (base == sprites_.end()) continue;
        if (const Derived d = Derive(k.key, k.deg, base->second); d.tex) {
            KeepRotated(k.key, d, k.deg);
            RotatedTex& t = rotated_.at(k.key);
            t.lastUse = k.lastUse;
            t.lastFrame = k.lastFrame;
        }
    }
    for (TextTex& t : textOrder_) {
        SDL_DestroyTexture(t.tex);
        t.tex = nullptr;
        textBytes_ -= t.bytes;
        t.bytes = 0;
        if (TTF_Font* font = Fonts::AtSize(t.px)) {
            const SDL_Color fg{ColorByte(t.color.r), ColorByte(t.color.g), ColorByte(t.color.b),
                               255};
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), fg)) {
                t.tex = Upload(s, false);
                t.bytes = t.tex ? static_cast<std::size_t>(s->w) * s->h * 4 : 0;
                textBytes_ += t.bytes;
                SDL_FreeSurface(s);
            }
        }
    }
    SDL_DestroyTexture(fillTile_);
    fillTile_ = nullptr;
    for (auto& [px, a] : atlases_) {
        SDL_DestroyTexture(a.tex);
        a.tex = Upload(a.pixels, false);
        a.dirty = {0, 0, 0, 0};
    }
}

SdlPainter::Derived SdlPainter::Derive(const RotatedKey& rk, float deg, SpriteTex& base) {
    Derived d;
    SDL_Surface* pixels = Pixels(base);
    if (!pixels) return d;
    // Written straight into the texture's own pixels (a software renderer's
    // streaming texture is a surface of its own): no copy to upload.
    if (rk.angleStep >= 0)
        TurnedSize(rk.w, rk.h, deg, d.w, d.h);
    else {
        d.w = pixels->w;
        d.h = pixels->h;
    }
    // Opaque art's twin for fading holds the same bytes in a texture without
    // alpha: SDL fades that with a plain constant-alpha blend, several times
    // faster than it fades art that has alpha of its own (which opaque art
    // has only in name).
    const bool twin = rk.angleStep == kFadedTwin;
    {
        const std::size_t bytes = static_cast<std::size_t>(d.w) * d.h * 4;
        MakeTurnedRoom(bytes);
        const PixelArena::Placing place(turnArena_.get(), bytes);
        d.tex =
            SDL_CreateTexture(renderer_, twin ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                              SDL_TEXTUREACCESS_STREAMING, d.w, d.h);
    }
    void* out = nullptr;
    int pitch = 0;
    if (d.tex && SDL_LockTexture(d.tex, nullptr, &out, &pitch) == 0) {
        auto* bytes = static_cast<Uint8*>(out);
        if (twin) {
            for (int y = 0; y < d.h; ++y)
                std::memcpy(bytes + static_cast<std::ptrdiff_t>(y) * pitch,
                            static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch,
                            static_cast<std::size_t>(d.w) * 4);
        } else if (rk.angleStep >= 0) {
            TurnInto(pixels, rk.w, rk.h, deg, rk.flips & 1, rk.flips & 2, bytes, d.w, d.h, pitch,
                     turnScratch_);
        } else {
            const std::uint32_t argb = rk.tint;
            const std::uint32_t m[4] = {argb & 0xff, (argb >> 8) & 0xff, (argb >> 16) & 0xff,
                                        argb >> 24};
            for (int y = 0; y < d.h; ++y) {
                const auto* in = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
                auto* row =
                    reinterpret_cast<Uint32*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch);
                for (int x = 0; x < d.w; ++x) {
                    const Uint32 p = in[x];
                    Uint32 px = 0;
                    for (int c = 0; c < 4; ++c)
                        px |= ((((p >> (8 * c)) & 0xff) * m[c] + 127) / 255) << (8 * c);
                    row[x] = px;
                }
            }
        }
        SDL_UnlockTexture(d.tex);
        d.pixels = out;
        SDL_SetTextureBlendMode(d.tex, SDL_BLENDMODE_BLEND);
        // Copied 1:1, or scaled while its art's size is in flux.
        SDL_SetTextureScaleMode(d.tex, SDL_ScaleModeNearest);
        CountUpload(d.w, d.h);
    } else if (d.tex) {
        SDL_DestroyTexture(d.tex);
        d.tex = nullptr;
    }
    Release(base, pixels);
    return d;
}

SdlPainter::RotatedTex* SdlPainter::RotatedTexture(const RasterKey& key, SpriteTex& base, int w,
                                                   int h, int angleStep, float stepDeg,
                                                   std::uint8_t flips) {
    const RotatedKey rk{key, w, h, angleStep, flips, 0};
    if (RotatedTex* kept = KeptRotated(rk)) return kept->tex ? kept : nullptr;
    // Made only where it will be reused: an angle step drawn in the frame
    // before too. Art that keeps turning is turned by SDL as it is copied;
    // large art costs SDL about as much to turn once as it costs to make.
    if (!turnedLast_.count(rk) && w * h < kTurnAtOncePixels) {
        turnedNow_.insert(rk);
        return nullptr;
    }
    const Derived d = Derive(rk, static_cast<float>(angleStep) * stepDeg, base);
    if (d.tex) {
        ++rotatedRasters_;
        if (countRemakes_ && !rotatedMade_.insert(rk).second) ++rotatedRemakes_;
    }
    return KeepRotated(rk, d, static_cast<float>(angleStep) * stepDeg);
}

SdlPainter::RotatedTex* SdlPainter::KeepRotated(const RotatedKey& rk, const Derived& d, float deg) {
    RotatedTex t;
    t.deg = deg;
    t.lastUse = useClock_;
    t.lastFrame = frame_;
    if (d.tex) {
        t.tex = d.tex;
        t.w = d.w;
        t.h = d.h;
        t.bytes = static_cast<std::size_t>(d.w) * d.h * 4;
    }
    rotatedBytes_ += t.bytes;
    auto& kept = *rotated_.insert_or_assign(rk, t).first;
    if (turnArena_ && d.tex) turnArena_->SetOwner(d.pixels, &kept);
    // Eviction spares what the frame made.
    if (rotatedBytes_ > rotatedBudget_) EvictRotated();
    return kept.second.tex ? &kept.second : nullptr;
}

SdlPainter::RotatedTex* SdlPainter::TintedTexture(const RasterKey& key, SpriteTex& base,
                                                  Color tint) {
    const std::uint32_t argb = (static_cast<std::uint32_t>(ColorByte(tint.a)) << 24) |
                               (static_cast<std::uint32_t>(ColorByte(tint.r)) << 16) |
                               (static_cast<std::uint32_t>(ColorByte(tint.g)) << 8) |
                               ColorByte(tint.b);
    // Baked in once the same tint has held (a fade keeps changing it).
    const int heldFrames = tintWishes_[key].Seen(frame_, argb);
    const RotatedKey rk{key, base.w, base.h, kTinted, 0, argb};
    if (RotatedTex* kept = KeptRotated(rk)) return kept->tex ? kept : nullptr;
    if (heldFrames < kFramesBeforeTint) return nullptr;
    const Derived d = Derive(rk, 0, base);
    return d.tex ? KeepRotated(rk, d, 0) : nullptr;
}

SdlPainter::RotatedTex* SdlPainter::FadedTexture(const RasterKey& key, SpriteTex& base) {
    const RotatedKey rk{key, base.w, base.h, kFadedTwin, 0, 0};
    if (RotatedTex* kept = KeptRotated(rk)) return kept->tex ? kept : nullptr;
    return KeepRotated(rk, Derive(rk, 0, base), 0);
}

SdlPainter::RotatedTex* SdlPainter::KeptRotated(const RotatedKey& rk) {
    auto it = rotated_.find(rk);
    if (it == rotated_.end()) return nullptr;
    it->second.lastUse = useClock_;
    it->second.lastFrame = frame_;
    return &it->second;
}

void SdlPainter::FlushClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ColorByte(clearColor_.r), ColorByte(clearColor_.g),
                           ColorByte(clearColor_.b), ColorByte(clearColor_.a));
    const SDL_Rect r{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &r);
    ++totals_.drawCalls;
}

void SdlPainter::DrawSprite(const Sprite& sprite, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                            bool flipX, bool flipY) {
    if (!sprite || dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
    RasterKey key;
    SpriteTex* t = SpriteTexture(sprite, dst, key);
    if (!t) return;
    SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    // Within a pixel of the raster's size: copy it 1:1 about the same centre
    // (resampling costs much more, in software above all, and shows nothing).
    const bool oneToOne = std::fabs(dst.w - t->w) < 1 && std::fabs(dst.h - t->h) < 1;
    if (oneToOne) {
        // On the whole pixel the renderer itself would put it at: software
        // drops the fraction of every float rectangle, so art copied 1:1
        // lines up with art stretched beside it (a bar's back and its fill).
        const auto snap = [this](float v) { return software_ ? std::trunc(v) : std::round(v); };
        r.x = snap(dst.x + (dst.w - t->w) * 0.5f);
        r.y = snap(dst.y + (dst.h - t->h) * 0.5f);
        r.w = static_cast<float>(t->w);
        r.h = static_cast<float>(t->h);
    }
    float angle = std::fmod(angleDeg, 360.0f);
    if (angle < 0) angle += 360;
    // In software, art is turned to an angle step, fine enough that its
    // edge moves at most half a pixel from one step to the next (a quarter
    // from the exact angle, less than its filtered edge shows): art whose
    // angle rounds to step 0 is drawn as it stands, from its own raster.
    // Art drawn scaled from its raster (a blast growing as it fades, a size
    // between rasters) is turned at the raster's own size and scaled as it
    // is copied: one raster an angle step, not one a size; art stretched
    // out of its shape gets one turned at its drawn size.
    const float sx = dst.w / static_cast<float>(t->w), sy = dst.h / static_cast<float>(t->h);
    const bool scaled = !oneToOne && std::fabs(sx - sy) <= kScaledTurnSlack * std::max(sx, sy);
    const int w = oneToOne || scaled ? t->w : static_cast<int>(std::lround(dst.w));
    const int h = oneToOne || scaled ? t->h : static_cast<int>(std::lround(dst.h));
    float stepDeg = 0;
    int step = 0;
    if (software_) {
        const float radius = 0.5f * std::sqrt(static_cast<float>(w * w + h * h));
        const float wanted =
            std::clamp(kTurnStepPixels / std::max(radius, 1.0f) * 57.29578f, 0.1f, 2.0f);
        const int steps = std::max(1, static_cast<int>(std::lround(360.0f / wanted)));
        stepDeg = 360.0f / static_cast<float>(steps);
        step = static_cast<int>(std::lround(angle / stepDeg)) % steps;
    }
    const bool turned = software_ ? step != 0 : angle >= 0.01f && angle <= 359.99f;
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // Opaque art drawn untinted-alpha needs no blending (much cheaper in software).
    const bool solid = t->opaque && tint.a >= 1;
    if (!turned && flip == 0) {
        if (clearPending_) {
            // Opaque art over the whole view makes the frame's clear unseen.
            const bool covers = solid && oneToOne && !clipped_ && r.x <= 0 && r.y <= 0 &&
                                r.x + r.w >= static_cast<float>(width_) &&
                                r.y + r.h >= static_cast<float>(height_);
            if (covers)
                clearPending_ = false;
            else
                FlushClear();
        }
        if (software_) SetScaleMode(*t, SDL_ScaleModeNearest);
        const bool tinted = tint.r < 1 || tint.g < 1 || tint.b < 1 || tint.a < 1;
        // Opaque art that is only faded needs no baked tint (see Upload).
        const bool faded = t->opaque && tint.r >= 1 && tint.g >= 1 && tint.b >= 1;
        if (tinted && !faded && oneToOne && software_) {
            if (RotatedTex* baked = TintedTexture(key, *t, tint)) {
                const SDL_Rect to{static_cast<int>(r.x), static_cast<int>(r.y), baked->w, baked->h};
                SDL_RenderCopy(renderer_, baked->tex, nullptr, &to);
                ++totals_.drawCalls;
                return;
            }
        }
        if (faded && tint.a < 1 && software_) {
            if (RotatedTex* twin = FadedTexture(key, *t)) {
                Tint(twin->tex, tint);
                SDL_RenderCopyF(renderer_, twin->tex, nullptr, &r);
                ++totals_.drawCalls;
                return;
            }
        }
        Tint(t->tex, tint);
        if (oneToOne && !t->spans.empty()) {
            const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
            for (const Span& sp : t->spans) {
                SetMode(t->tex, t->mode,
                        sp.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                const SDL_Rect to{x + sp.rect.x, y + sp.rect.y, sp.rect.w, sp.rect.h};
                SDL_RenderCopy(renderer_, t->tex, &sp.rect, &to);
                ++totals_.drawCalls;
            }
            return;
        }
        SetMode(t->tex, t->mode, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, t->tex, nullptr, &r);
        ++totals_.drawCalls;
        return;
    }
    FlushClear();
    if (software_) {
        // A rotated raster per angle step (and flip).
        const auto flips = static_cast<std::uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0));
        if (w >= 1 && h >= 1 && w * h <= kRotateMaxPixels) {
            if (RotatedTex* rt = RotatedTexture(key, *t, w, h, step, stepDeg, flips)) {
                // The art's centre turns about the pivot with it.
                const double rad = step * stepDeg * 3.14159265358979323846 / 180.0;
                const float c = static_cast<float>(std::cos(rad)),
                            s = static_cast<float>(std::sin(rad));
                const float px = dst.x + pivot.x * dst.w, py = dst.y + pivot.y * dst.h;
                const float vx = r.x + r.w * 0.5f - px, vy = r.y + r.h * 0.5f - py;
                const float cx = px + c * vx + s * vy, cy = py - s * vx + c * vy;
                Tint(rt->tex, tint);
                if (scaled) {
                    const float tw = static_cast<float>(rt->w) * sx,
                                th = static_cast<float>(rt->h) * sy;
                    const SDL_FRect to{cx - tw * 0.5f, cy - th * 0.5f, tw, th};
                    SDL_RenderCopyF(renderer_, rt->tex, nullptr, &to);
                } else {
                    const SDL_Rect to{static_cast<int>(std::lround(cx - rt->w * 0.5f)),
                                      static_cast<int>(std::lround(cy - rt->h * 0.5f)), rt->w,
                                      rt->h};
                    SDL_RenderCopy(renderer_, rt->tex, nullptr, &to);
                }
                ++totals_.drawCalls;
                return;
            }
        }
        // Turned as it is copied, filtered as a rotated raster is.
        SetScaleMode(*t, SDL_ScaleModeLinear);
    }
    SetMode(t->tex, t->mode, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Tint(t->tex, tint);
    const SDL_FPoint centre{dst.x + pivot.x * dst.w - r.x, dst.y + pivot.y * dst.h - r.y};
    // SDL turns clockwise on screen; our angles turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, t->tex, nullptr, &r, -angleDeg, &centre,
                      static_cast<SDL_RendererFlip>(flip));
    ++totals_.drawCalls;
}

void SdlPainter::DrawSpriteFilled(const Sprite& sprite, RectF dst, float fill, Color tint) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (!sprite || dst.w <= 0 || dst.h <= 0 || tint.a <= 0 || fill <= 0) return;
    RasterKey key;
    SpriteTex* t = SpriteTexture(sprite, dst, key);
    if (!t) return;
    FlushClear();
    if (software_) SetScaleMode(*t, SDL_ScaleModeNearest);
    SetMode(t->tex, t->mode, SDL_BLENDMODE_BLEND);
    Tint(t->tex, tint);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t->w * fill))), t->h};
    const SDL_FRect r{dst.x, dst.y, dst.w * fill, dst.h};
    SDL_RenderCopyF(renderer_, t->tex, &src, &r);
    ++totals_.drawCalls;
}

void SdlPainter::SetArtScale(float pixelsPerArtPixel) {
    artScale_ = pixelsPerArtPixel > 0 ? pixelsPerArtPixel : 1;
}

void SdlPainter::SetClip(RectF dst) {
    FlushClear();
    clipped_ = true;
    // Whole pixels covering the rectangle; an empty one clips everything away.
    const int x0 = static_cast<int>(std::floor(dst.x)), y0 = static_cast<int>(std::floor(dst.y));
    const int x1 = static_cast<int>(std::ceil(dst.x + dst.w)),
              y1 = static_cast<int>(std::ceil(dst.y + dst.h));
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    // SDL reads an empty rectangle as "no clipping": use one pixel off the view instead.
    if (r.w <= 0 || r.h <= 0) r = {-4, -4, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlPainter::ClearClip() {
    FlushClear();
    clipped_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::FillRect(RectF dst, Color c) {
    if (dst.w <= 0 || dst.h <= 0 || c.a <= 0) return;
    FlushClear();
    if (software_ && c.a < 1 && dst.w * dst.h >= kTileFillPixels &&
        (BlendIntoTarget(dst, c) || FillTiles(dst, c)))
        return;
    SDL_SetRenderDrawBlendMode(renderer_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b),
                           ColorByte(c.a));
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &r);
    ++totals_.drawCalls;
}

bool SdlPainter::BlendIntoTarget(RectF dst, Color c) {
    if (!target_) return false;
    // The pixels SDL fills for this rectangle, within the viewport and the
    // clip, as SDL clips a fill.
    SDL_Rect view, clip;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_Rect r = FilledPixels(dst);
    r.x += view.x;
    r.y += view.y;
    if (!SDL_IntersectRect(&r, &view, &r)) return true;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        clip.x += view.x;
        clip.y += view.y;
        if (!SDL_IntersectRect(&r, &clip, &r)) return true;
    }
    // What is queued lies under the fill.
    SDL_RenderFlush(renderer_);
    if (!BlendFill(target_, r, {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}))
        return false;
    ++totals_.drawCalls;
    return true;
}

bool SdlPainter::FillTiles(RectF dst, Color c) {
    // A see-through fill over much of the view (a panel's dimmed backdrop)
    // is copied from a tile of its colour without alpha: SDL blends that
    // with a constant alpha about three times as fast as it fills.
    const Uint32 rgb = (static_cast<Uint32>(ColorByte(c.r)) << 16) |
                       (static_cast<Uint32>(ColorByte(c.g)) << 8) | ColorByte(c.b);
    if (!fillTile_) {
        fillTile_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, kFillTile, kFillTile);
        if (!fillTile_) return false;
        SDL_SetTextureBlendMode(fillTile_, SDL_BLENDMODE_BLEND);
        fillRgb_ = ~rgb;
        CountUpload(kFillTile, kFillTile);
    }
    if (fillRgb_ != rgb) {
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(fillTile_, nullptr, &px, &pitch) != 0) return false;
        for (int y = 0; y < kFillTile; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(px) + y * pitch);
            std::fill(row, row + kFillTile, rgb | 0xff000000u);
        }
        SDL_UnlockTexture(fillTile_);
        fillRgb_ = rgb;
    }
    SDL_SetTextureAlphaMod(fillTile_, ColorByte(c.a));
    const SDL_Rect whole = FilledPixels(dst);
    const int x0 = whole.x, y0 = whole.y, w = whole.w, h = whole.h;
    for (int y = 0; y < h; y += kFillTile)
        for (int x = 0; x < w; x += kFillTile) {
            const SDL_Rect src{0, 0, std::min(kFillTile, w - x), std::min(kFillTile, h - y)};
            const SDL_Rect to{x0 + x, y0 + y, src.w, src.h};
            SDL_RenderCopy(renderer_, fillTile_, &src, &to);
            ++totals_.drawCalls;
        }
    return true;
}

void SdlPainter::Clear(Color c) {
    // Carried out by the next draw that does not hide it, or at the frame's end.
    clearPending_ = true;
    clearColor_ = c;
}

SdlPainter::TextTex* SdlPainter::CachedText(const std::string& utf8, int px, Color color) {
    // Text, NUL, colour, size, built in a buffer that keeps its capacity (a
    // cached label costs no allocation). Labels are rasterised opaque and
    // faded as they are copied, so a label fading in is one raster.
    std::string& key = textKey_;
    key.assign(utf8);
    key.push_back('\0');
    const char rgb[3] = {static_cast<char>(ColorByte(color.r)),
                         static_cast<char>(ColorByte(color.g)),
                         static_cast<char>(ColorByte(color.b))};
    key.append(rgb, 3);
    const char size[2] = {static_cast<char>(px & 0xff), static_cast<char>(px >> 8)};
    key.append(size, 2);
    auto it = texts_.find(key);
    if (it == texts_.end()) return nullptr;
    textOrder_.splice(textOrder_.begin(), textOrder_, it->second);
    it->second->lastFrame = frame_;
    it->second->kept = it->second->kept || keepDrawn_;
    return &*it->second;
}

SdlPainter::TextTex* SdlPainter::TextTexture(const std::string& utf8, int px, Color color) {
    if (TextTex* t = CachedText(utf8, px, color)) return t->tex ? t : nullptr;
    const std::string key = textKey_;
    TextTex t;
    t.key = key;
    t.text = utf8;
    t.px = px;
    t.color = {color.r, color.g, color.b, 1};
    t.lastFrame = frame_;
    t.kept = keepDrawn_;
    if (TTF_Font* font = Fonts::AtSize(px)) {
        const SDL_Color fg{ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), 255};
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), fg)) {
            ++textRasters_;
            t.tex = Upload(s, false);
            t.w = s->w;
            t.h = s->h;
            t.bytes = t.tex ? static_cast<std::size_t>(s->w) * s->h * 4 : 0;
            SDL_FreeSurface(s);
        } else {
            Log::Error(std::string("cannot draw text: ") + TTF_GetError());
        }
    }
    textBytes_ += t.bytes;
    textOrder_.push_front(std::move(t));
    texts_[key] = textOrder_.begin();
    textSizes_[key.substr(0, key.size() - 2)].push_back(px);
    EvictTexts();
    textKey_ = key;
    return textOrder_.front().tex ? &textOrder_.front() : nullptr;
}

SdlPainter::GlyphAtlas* SdlPainter::Atlas(int px, const std::string& utf8) {
    TTF_Font* font = Fonts::AtSize(px);
    if (!font) return nullptr;
    const int lineH = std::max(1, TTF_FontHeight(font));
    GlyphAtlas& a = atlases_[px];
    if (!a.pixels) {
        // Room for a few dozen glyphs at first; it grows as it fills.
        a.pixels = SDL_CreateRGBSurfaceWithFormat(0, 512, std::min(4096, lineH * 4), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!a.pixels) {
            atlases_.erase(px);
            return nullptr;
        }
        SDL_FillRect(a.pixels, nullptr, 0);
    }
    const SDL_Color white{255, 255, 255, 255};
    for (char32_t c : CodePoints(utf8)) {
        if (a.glyphs.count(c)) continue;
        SDL_Surface* g = TTF_RenderGlyph32_Blended(font, c, white);
        if (!g) {
            a.glyphs[c] = {{0, 0, 0, 0}, 0};
            continue;
        }
        if (a.penX + g->w > a.pixels->w) {
            a.penX = 0;
            a.penY += a.rowH;
            a.rowH = 0;
        }
        if (a.penY + g->h > a.pixels->h) {
            // Twice as tall: the texture is made again with it.
            const int h = std::min(4096, a.pixels->h * 2);
            SDL_Surface* bigger = a.penY + g->h <= h
                                      ? SDL_CreateRGBSurfaceWithFormat(0, a.pixels->w, h, 32,
                                                                       SDL_PIXELFORMAT_ARGB8888)
                                      : nullptr;
            if (!bigger) {
                SDL_FreeSurface(g);
                a.glyphs[c] = {{0, 0, 0, 0}, 0};
                continue;
            }
            SDL_FillRect(bigger, nullptr, 0);
            SDL_SetSurfaceBlendMode(a.pixels, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(a.pixels, nullptr, bigger, nullptr);
            SDL_FreeSurface(a.pixels);
            a.pixels = bigger;
            SDL_DestroyTexture(a.tex);
            a.tex = nullptr;
        }
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        SDL_Rect at{a.penX, a.penY, g->w, g->h};
        SDL_BlitSurface(g, nullptr, a.pixels, &at);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = g->w;
        TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance);
        a.glyphs[c] = {at, advance};
        SDL_FreeSurface(g);
        if (a.dirty.w == 0)
            a.dirty = at;
        else
            SDL_UnionRect(&a.dirty, &at, &a.dirty);
        a.penX += at.w + 1;
        a.rowH = std::max(a.rowH, at.h + 1);
    }
    if (!a.tex) {
        textBytes_ -= a.bytes;
        a.tex = Upload(a.pixels, false);
        a.bytes = a.tex ? static_cast<std::size_t>(a.pixels->w) * a.pixels->h * 4 : 0;
        textBytes_ += a.bytes;
        a.dirty = {0, 0, 0, 0};
    } else if (a.dirty.w > 0) {
        const auto* row = static_cast<const Uint8*>(a.pixels->pixels) +
                          a.dirty.y * a.pixels->pitch + a.dirty.x * 4;
        SDL_UpdateTexture(a.tex, &a.dirty, row, a.pixels->pitch);
        CountUpload(a.dirty.w, a.dirty.h);
        a.dirty = {0, 0, 0, 0};
    }
    return a.tex ? &a : nullptr;
}

void SdlPainter::DropAtlas(int px) {
    auto it = atlases_.find(px);
    if (it == atlases_.end()) return;
    textBytes_ -= it->second.bytes;
    SDL_DestroyTexture(it->second.tex);
    SDL_FreeSurface(it->second.pixels);
    atlases_.erase(it);
}

bool SdlPainter::DrawGlyphs(const std::string& utf8, RectF dst, int px, Color color,
                            TextAlign align) {
    TTF_Font* font = Fonts::AtSize(px);
    // A count's digits come in all at once: the next number uploads nothing.
    GlyphAtlas* a = font ? Atlas(px, Counts(utf8) ? utf8 + "0123456789" : utf8) : nullptr;
    if (!a) return false;
    a->lastFrame = frame_;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return false;
    // Placed as the whole label's raster would be, each glyph where the
    // font's advances and kerning put it in that raster.
    float x = dst.x;
    if (align == TextAlign::Center)
        x = dst.x + (dst.w - static_cast<float>(w)) * 0.5f;
    else if (align == TextAlign::Right)
        x = dst.x + dst.w - static_cast<float>(w);
    const int x0 = static_cast<int>(std::round(x));
    const int y0 = static_cast<int>(std::round(dst.y + (dst.h - static_cast<float>(h)) * 0.5f));
    FlushClear();
    SDL_SetTextureColorMod(a->tex, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b));
    SDL_SetTextureAlphaMod(a->tex, ColorByte(color.a));
    int pen = 0;
    char32_t prev = 0;
    for (char32_t c : CodePoints(utf8)) {
        if (prev) pen += TTF_GetFontKerningSizeGlyphs32(font, prev, c);
        prev = c;
        const Glyph& g = a->glyphs[c];
        if (g.src.w > 0) {
            const SDL_Rect to{x0 + pen, y0, g.src.w, g.src.h};
            SDL_RenderCopy(renderer_, a->tex, &g.src, &to);
            ++totals_.drawCalls;
        }
        pen += g.advance;
    }
    return true;
}

void SdlPainter::DrawText(const std::string& utf8In, RectF dst, float pixelSize, Color color,
                          TextAlign align) {
    if (utf8In.empty() || pixelSize < 1 || color.a <= 0) return;
    const std::string utf8 =
        utf8In.size() > kMaxTextBytes ? utf8In.substr(0, kMaxTextBytes) : utf8In;
    const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512);
    // A label whose text changes where it stands (a score) is drawn glyph by
    // glyph from then on: a new number makes no raster and uploads nothing.
    char place[64];
    std::snprintf(place, sizeof place, "%ld,%ld,%ld,%ld,%d,%d", std::lround(dst.x),
                  std::lround(dst.y), std::lround(dst.w), std::lround(dst.h), px,
                  static_cast<int>(align));
    LabelSpot& spot = spots_[place];
    if (!spot.changing && spot.lastFrame + 1 >= frame_ && !spot.text.empty() && spot.text != utf8)
        spot.changing = true;
    if (spot.text != utf8) spot.text = utf8;
    spot.lastFrame = frame_;
    if (spot.changing && DrawGlyphs(utf8, dst, px, color, align)) return;
    TextTex* t = CachedText(utf8, px, color);
    float scale = 1;
    if (!t) {
        // A label growing into place (a panel popping in) is drawn from its
        // raster at a size near this one until the size holds; a size that
        // holds gets its own raster on every path, so that a label stays
        // crisp and exactly as wide as it was measured (a fitted counter).
        const std::string key = textKey_;
        int nearPx = 0;
        if (auto sizes = textSizes_.find(key.substr(0, key.size() - 2)); sizes != textSizes_.end())
            for (int other : sizes->second) {
                const float ratio = static_cast<float>(other) / static_cast<float>(px);
                if (ratio <= kNearLarger && ratio * kNearSmaller >= 1 &&
                    (!nearPx || std::abs(other - px) < std::abs(nearPx - px)))
                    nearPx = other;
            }
        if (nearPx && textWishes_[key].Seen(frame_) < kFramesBeforeRaster) {
            t = CachedText(utf8, nearPx, color);
            scale = static_cast<float>(px) / static_cast<float>(nearPx);
        } else {
            textWishes_.erase(key);
            t = TextTexture(utf8, px, color);
        }
    }
    if (!t || !t->tex) return;
    const float w = static_cast<float>(t->w) * scale, h = static_cast<float>(t->h) * scale;
    float x = dst.x;
    if (align == TextAlign::Center)
        x = dst.x + (dst.w - w) * 0.5f;
    else if (align == TextAlign::Right)
        x = dst.x + dst.w - w;
    const float y = dst.y + (dst.h - h) * 0.5f;
    // Whole pixels keep glyphs crisp.
    const SDL_FRect r{std::round(x), std::round(y), scale == 1 ? w : std::round(w),
                      scale == 1 ? h : std::round(h)};
    FlushClear();
    SDL_SetTextureAlphaMod(t->tex, ColorByte(color.a));
    SDL_RenderCopyF(renderer_, t->tex, nullptr, &r);
    ++totals_.drawCalls;
}

float SdlPainter::MeasureText(const std::string& utf8, float pixelSize) {
    if (utf8.empty() || pixelSize < 1) return 0;
    const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512);
    TTF_Font* font = Fonts::AtSize(px);
    if (!font) return 0;
    int w = 0, h = 0;
    const std::string text = utf8.size() > kMaxTextBytes ? utf8.substr(0, kMaxTextBytes) : utf8;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}
