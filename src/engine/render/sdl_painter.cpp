// Painter on SDL_Renderer.
#include "engine/render/sdl_painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/render/fonts.h"
#include "engine/render/sprite_raster.h"
#include "platform/log.h"

namespace {
Uint8 ColorByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

constexpr std::size_t kMaxTextBytes = 1024;  // longer labels are cut (one line of UI text)
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlPainter::~SdlPainter() {
    for (auto& [k, t] : sprites_) {
        SDL_DestroyTexture(t.tex);
        SDL_FreeSurface(t.pixels);
    }
    for (auto& [k, t] : rotated_) SDL_DestroyTexture(t.tex);
    for (auto& t : textOrder_) SDL_DestroyTexture(t.tex);
}

std::size_t SdlPainter::RasterKeyHash::operator()(const RasterKey& k) const {
    std::uint64_t h = (static_cast<std::uint64_t>(k.id) << 32) ^ static_cast<std::uint32_t>(k.a);
    h = h * 0x9e3779b97f4a7c15ull ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.b)) << 1) ^
        (k.exact ? 1u : 0u);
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

void SdlPainter::BeginFrame() {
    ++frame_;
}

void SdlPainter::EndFrame() {
    FlushClear();
    // Sizes not drawn lately are forgotten (a tween leaves one per frame it ran).
    if (frame_ % 128 == 0) {
        std::erase_if(exactWishes_, [&](const auto& e) { return e.second.lastFrame + 1 < frame_; });
        std::erase_if(tintWishes_, [&](const auto& e) { return e.second.lastFrame + 1 < frame_; });
    }
}

SdlPainter::RasterKey SdlPainter::StepKey(const Sprite::Data& data, RectF dst, float& scale) const {
    const Vec2 nat = data.size;
    const int step = SpriteRaster::StepFor(data, std::max(dst.w / nat.x, dst.h / nat.y), artScale_);
    const float base = data.svg ? artScale_ : 1;
    std::int32_t baseBits = 0;
    std::memcpy(&baseBits, &base, sizeof baseBits);
    scale = SpriteRaster::StepScale(step, base);
    return {data.id, step, baseBits, false};
}

SdlPainter::SpriteTex* SdlPainter::SpriteTexture(const Sprite& sprite, RectF dst, RasterKey& key) {
    const auto& data = sprite.GetData();
    if (!data) return nullptr;
    const Vec2 nat = data->size;
    float scale = 1;
    key = StepKey(*data, dst, scale);
    ++useClock_;
    if (data->svg) {
        // Art drawn between raster steps (interface art at its layout's size)
        // gets a raster of its drawn size once that size has held a few frames.
        int sw = 0, sh = 0;
        SpriteRaster::SizeAt(*data, scale, sw, sh);
        if (std::fabs(dst.w - sw) >= 1 || std::fabs(dst.h - sh) >= 1) {
            const int ew = static_cast<int>(std::lround(dst.w));
            const int eh = static_cast<int>(std::lround(dst.h));
            const float exactScale = std::max(ew / nat.x, eh / nat.y);
            int xw = 0, xh = 0;
            SpriteRaster::SizeAt(*data, exactScale, xw, xh);
            if (ew >= 1 && eh >= 1 && std::fabs(dst.w - xw) < 1 && std::fabs(dst.h - xh) < 1) {
                const RasterKey exact{data->id, ew, eh, true};
                auto it = sprites_.find(exact);
                if (it != sprites_.end()) {
                    key = exact;
                    it->second.lastUse = useClock_;
                    return it->second.tex ? &it->second : nullptr;
                }
                ExactWish& wish = exactWishes_[exact];
                if (wish.lastFrame != frame_) {
                    wish.frames = wish.lastFrame + 1 == frame_ ? wish.frames + 1 : 1;
                    wish.lastFrame = frame_;
                }
                if (wish.frames >= kFramesBeforeExactRaster) {
                    exactWishes_.erase(exact);
                    key = exact;
                    scale = exactScale;
                }
            }
        }
    }
    auto it = sprites_.find(key);
    if (it != sprites_.end()) {
        it->second.lastUse = useClock_;
        return it->second.tex ? &it->second : nullptr;
    }
    return MakeSpriteTexture(*data, key, scale);
}

namespace {
// Rasters at least this large are drawn as spans on a software renderer.
constexpr int kSpanMinPixels = 128 * 128;
constexpr int kSpanTile = 16;
// Rasters at most this large keep their pixels for rotated rasters.
constexpr int kRotateMaxPixels = 256 * 256;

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
}  // namespace

void SdlPainter::PrepareSprites(const std::vector<SpriteRequest>& requests) {
    // The SVG rasters missing so far, each once: on a first frame the whole
    // scenery, which is worth rasterising side by side.
    struct Missing {
        const Sprite::Data* data;
        RasterKey key;
        float scale;
        SDL_Surface* raster = nullptr;
    };
    std::vector<Missing> missing;
    for (const SpriteRequest& r : requests) {
        const auto& data = r.sprite->GetData();
        if (!data || !data->svg || r.dst.w <= 0 || r.dst.h <= 0) continue;
        float scale = 1;
        const RasterKey key = StepKey(*data, r.dst, scale);
        if (sprites_.count(key) || std::any_of(missing.begin(), missing.end(),
                                               [&](const Missing& m) { return m.key == key; }))
            continue;
        missing.push_back({data.get(), key, scale});
    }
    if (missing.size() < 2) return;  // drawn as it comes
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < missing.size(); i = next++)
            missing[i].raster = SpriteRaster::Rasterise(*missing[i].data, missing[i].scale);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers && i < missing.size(); ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    // Textures are made on the drawing thread, in request order.
    for (Missing& m : missing) TextureFromRaster(*m.data, m.key, m.raster);
}

SdlPainter::SpriteTex* SdlPainter::MakeSpriteTexture(const Sprite::Data& data, const RasterKey& key,
                                                     float scale) {
    return TextureFromRaster(data, key, SpriteRaster::Rasterise(data, scale));
}

SdlPainter::SpriteTex* SdlPainter::TextureFromRaster(const Sprite::Data& data, const RasterKey& key,
                                                     SDL_Surface* s) {
    SpriteTex t;
    t.lastUse = useClock_;
    if (s) {
        t.opaque = SpriteRaster::Opaque(s);
        t.tex = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        t.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
        if (software_ && s->w * s->h >= kSpanMinPixels && !t.opaque) {
            // Bands of tiles; runs of opaque or mixed tiles become spans, and
            // a band with the same runs as the one above extends its spans.
            std::vector<Span> above;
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
                    for (std::size_t i = t.spans.size() - band.size(); i < t.spans.size(); ++i)
                        t.spans[i].rect.h = y1 - t.spans[i].rect.y;
                } else {
                    t.spans.insert(t.spans.end(), band.begin(), band.end());
                }
                above = std::move(band);
            }
        }
        if (software_ && s->w * s->h <= kRotateMaxPixels) {
            t.pixels = s;
            t.bytes *= 2;
        } else {
            SDL_FreeSurface(s);
        }
        if (!t.tex)
            Log::Error("sprite \"" + data.path + "\": no texture: " + SDL_GetError());
        else
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    // A failed raster is remembered too, so that it is reported once, not every frame.
    spriteBytes_ += t.bytes;
    sprites_[key] = std::move(t);
    // The raster just made is the most recent one and is never evicted here.
    if (spriteBytes_ > kMaxSpriteBytes) EvictSprites();
    SpriteTex& made = sprites_[key];
    return made.tex ? &made : nullptr;
}

void SdlPainter::EvictSprites() {
    // Drop the least recently used rasters until a quarter of the budget is free.
    std::vector<std::pair<std::uint64_t, RasterKey>> byUse;
    for (auto& [k, t] : sprites_) byUse.push_back({t.lastUse, k});
    std::sort(byUse.begin(), byUse.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [use, k] : byUse) {
        if (spriteBytes_ <= kMaxSpriteBytes * 3 / 4 || use == useClock_) break;
        auto it = sprites_.find(k);
        spriteBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.tex);
        SDL_FreeSurface(it->second.pixels);
        sprites_.erase(it);
    }
}

void SdlPainter::EvictRotated() {
    std::vector<std::pair<std::uint64_t, RotatedKey>> byUse;
    for (auto& [k, t] : rotated_) byUse.push_back({t.lastUse, k});
    std::sort(byUse.begin(), byUse.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [use, k] : byUse) {
        if (rotatedBytes_ <= kMaxRotatedBytes * 3 / 4 || use == useClock_) break;
        auto it = rotated_.find(k);
        rotatedBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.tex);
        rotated_.erase(it);
    }
}

namespace {
// Rotates `src` drawn at w x h by `deg` (counter-clockwise on screen) about
// its centre into a new surface just large enough, sampling bilinearly with
// premultiplied alpha; flips mirror the art before it turns.
SDL_Surface* RotateRaster(const SDL_Surface* src, int w, int h, float deg, bool flipX, bool flipY) {
    const double rad = deg * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
    // The turned box plus a pixel each side, as wide as the art is give or take
    // whole pixel pairs, so that the art's pixels stay on whole pixels near
    // the square angles (no half-pixel blur at 90 degrees or at a hair off 0).
    int outW = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-3f)) + 2;
    int outH = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-3f)) + 2;
    const bool upright = std::fabs(s) > std::fabs(c);
    if ((outW - (upright ? h : w)) % 2 != 0) ++outW;
    if ((outH - (upright ? w : h)) % 2 != 0) ++outH;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const float toTexX = static_cast<float>(src->w) / w, toTexY = static_cast<float>(src->h) / h;
    const auto* px = static_cast<const Uint8*>(src->pixels);
    auto texel = [&](int x, int y) -> Uint32 {
        if (x < 0 || y < 0 || x >= src->w || y >= src->h) return 0;
        return reinterpret_cast<const Uint32*>(px + y * src->pitch)[x];
    };
    for (int oy = 0; oy < outH; ++oy) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + oy * out->pitch);
        const float dy = oy + 0.5f - outH * 0.5f;
        for (int ox = 0; ox < outW; ++ox) {
            const float dx = ox + 0.5f - outW * 0.5f;
            float ux = c * dx - s * dy + w * 0.5f;
            float uy = s * dx + c * dy + h * 0.5f;
            if (ux <= -1 || uy <= -1 || ux >= w + 1 || uy >= h + 1) {
                row[ox] = 0;
                continue;
            }
            if (flipX) ux = w - ux;
            if (flipY) uy = h - uy;
            const float tx = ux * toTexX - 0.5f, ty = uy * toTexY - 0.5f;
            const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
            const float fx = tx - x0, fy = ty - y0;
            const Uint32 q[4] = {texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1),
                                 texel(x0 + 1, y0 + 1)};
            const float wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            float a = 0, r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                const float wa = wt[i] * static_cast<float>(q[i] >> 24);
                a += wa;
                r += wa * static_cast<float>((q[i] >> 16) & 0xff);
                g += wa * static_cast<float>((q[i] >> 8) & 0xff);
                b += wa * static_cast<float>(q[i] & 0xff);
            }
            if (a < 0.5f) {
                row[ox] = 0;
                continue;
            }
            const auto channel = [a](float v) {
                return static_cast<Uint32>(std::min(255.0f, v / a + 0.5f));
            };
            row[ox] = (static_cast<Uint32>(std::min(255.0f, a + 0.5f)) << 24) | (channel(r) << 16) |
                      (channel(g) << 8) | channel(b);
        }
    }
    return out;
}
}  // namespace

SdlPainter::RotatedTex* SdlPainter::RotatedTexture(const RasterKey& key, const SpriteTex& base,
                                                   int w, int h, int angleStep, float stepDeg,
                                                   std::uint8_t flips) {
    const RotatedKey rk{key, w, h, angleStep, flips, 0};
    auto it = rotated_.find(rk);
    if (it != rotated_.end()) {
        it->second.lastUse = useClock_;
        return it->second.tex ? &it->second : nullptr;
    }
    SDL_Surface* s = RotateRaster(base.pixels, w, h, angleStep * stepDeg, flips & 1, flips & 2);
    if (s) ++rotatedRasters_;
    return KeepRotated(rk, s);
}

SdlPainter::RotatedTex* SdlPainter::KeepRotated(const RotatedKey& rk, SDL_Surface* s) {
    RotatedTex t;
    t.lastUse = useClock_;
    if (s) {
        t.tex = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        t.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
        SDL_FreeSurface(s);
        if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    rotatedBytes_ += t.bytes;
    rotated_[rk] = t;
    if (rotatedBytes_ > kMaxRotatedBytes) EvictRotated();
    RotatedTex& made = rotated_[rk];
    return made.tex ? &made : nullptr;
}

SdlPainter::RotatedTex* SdlPainter::TintedTexture(const RasterKey& key, const SpriteTex& base,
                                                  Color tint) {
    const std::uint32_t argb = (static_cast<std::uint32_t>(ColorByte(tint.a)) << 24) |
                               (static_cast<std::uint32_t>(ColorByte(tint.r)) << 16) |
                               (static_cast<std::uint32_t>(ColorByte(tint.g)) << 8) |
                               ColorByte(tint.b);
    // Baked in once the same tint has held for a frame (a fade keeps changing it).
    TintWish& wish = tintWishes_[key];
    if (wish.lastFrame != frame_) {
        wish.frames = wish.tint == argb && wish.lastFrame + 1 == frame_ ? wish.frames + 1 : 1;
        wish.tint = argb;
        wish.lastFrame = frame_;
    }
    const RotatedKey rk{key, base.w, base.h, -1, 0, argb};
    auto it = rotated_.find(rk);
    if (it != rotated_.end()) {
        it->second.lastUse = useClock_;
        return it->second.tex ? &it->second : nullptr;
    }
    if (wish.frames < kFramesBeforeExactRaster || !base.pixels) return nullptr;
    SDL_Surface* s = SDL_DuplicateSurface(base.pixels);
    if (!s) return nullptr;
    const std::uint32_t m[4] = {argb & 0xff, (argb >> 8) & 0xff, (argb >> 16) & 0xff, argb >> 24};
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = row[x];
            Uint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= ((((p >> (8 * c)) & 0xff) * m[c] + 127) / 255) << (8 * c);
            row[x] = out;
        }
    }
    return KeepRotated(rk, s);
}

void SdlPainter::FlushClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ColorByte(clearColor_.r), ColorByte(clearColor_.g), ColorByte(clearColor_.b),
                           ColorByte(clearColor_.a));
    const SDL_Rect r{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &r);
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
    const bool turned = angle >= 0.01f && angle <= 359.99f;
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
        const bool tinted = tint.r < 1 || tint.g < 1 || tint.b < 1 || tint.a < 1;
        if (tinted && oneToOne && t->pixels) {
            if (RotatedTex* baked = TintedTexture(key, *t, tint)) {
                const SDL_Rect to{static_cast<int>(r.x), static_cast<int>(r.y), baked->w, baked->h};
                SDL_RenderCopy(renderer_, baked->tex, nullptr, &to);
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
            }
            return;
        }
        SetMode(t->tex, t->mode, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, t->tex, nullptr, &r);
        return;
    }
    FlushClear();
    if (t->pixels) {
        // A rotated raster per angle step, fine enough that the art's edge
        // moves at most a quarter pixel from the exact angle.
        const int w = oneToOne ? t->w : static_cast<int>(std::lround(dst.w));
        const int h = oneToOne ? t->h : static_cast<int>(std::lround(dst.h));
        const float radius = 0.5f * std::sqrt(static_cast<float>(w * w + h * h));
        const float wanted = std::clamp(0.25f / std::max(radius, 1.0f) * 57.29578f, 0.1f, 2.0f);
        const int steps = std::max(1, static_cast<int>(std::lround(360.0f / wanted)));
        const float stepDeg = 360.0f / static_cast<float>(steps);
        const int step = static_cast<int>(std::lround(angle / stepDeg)) % steps;
        const auto flips = static_cast<std::uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0));
        if (w >= 1 && h >= 1 && w * h <= 4 * kRotateMaxPixels) {
            if (RotatedTex* rt = RotatedTexture(key, *t, w, h, step, stepDeg, flips)) {
                // The art's centre turns about the pivot with it.
                const double rad = step * stepDeg * 3.14159265358979323846 / 180.0;
                const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
                const float px = dst.x + pivot.x * dst.w, py = dst.y + pivot.y * dst.h;
                const float vx = r.x + r.w * 0.5f - px, vy = r.y + r.h * 0.5f - py;
                const float cx = px + c * vx + s * vy, cy = py - s * vx + c * vy;
                const SDL_Rect to{static_cast<int>(std::lround(cx - rt->w * 0.5f)),
                                  static_cast<int>(std::lround(cy - rt->h * 0.5f)), rt->w, rt->h};
                Tint(rt->tex, tint);
                SDL_RenderCopy(renderer_, rt->tex, nullptr, &to);
                return;
            }
        }
    }
    SetMode(t->tex, t->mode, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Tint(t->tex, tint);
    const SDL_FPoint centre{dst.x + pivot.x * dst.w - r.x, dst.y + pivot.y * dst.h - r.y};
    // SDL turns clockwise on screen; our angles turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, t->tex, nullptr, &r, -angleDeg, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlPainter::DrawSpriteFilled(const Sprite& sprite, RectF dst, float fill, Color tint) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (!sprite || dst.w <= 0 || dst.h <= 0 || tint.a <= 0 || fill <= 0) return;
    RasterKey key;
    SpriteTex* t = SpriteTexture(sprite, dst, key);
    if (!t) return;
    FlushClear();
    SetMode(t->tex, t->mode, SDL_BLENDMODE_BLEND);
    Tint(t->tex, tint);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t->w * fill))), t->h};
    const SDL_FRect r{dst.x, dst.y, dst.w * fill, dst.h};
    SDL_RenderCopyF(renderer_, t->tex, &src, &r);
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
    SDL_SetRenderDrawBlendMode(renderer_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlPainter::Clear(Color c) {
    // Carried out by the next draw that does not hide it, or at the frame's end.
    clearPending_ = true;
    clearColor_ = c;
}

SdlPainter::TextTex* SdlPainter::TextTexture(const std::string& utf8, int px, Color color) {
    const Uint8 rgba[4] = {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a)};
    // Text, NUL, size, colour, built in a buffer that keeps its capacity.
    std::string& key = textKey_;
    key.assign(utf8);
    key.push_back('\0');
    const char size[2] = {static_cast<char>(px & 0xff), static_cast<char>(px >> 8)};
    key.append(size, 2);
    key.append(reinterpret_cast<const char*>(rgba), 4);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        textOrder_.splice(textOrder_.begin(), textOrder_, it->second);
        return it->second->tex ? &*it->second : nullptr;
    }
    TextTex t;
    t.key = key;
    if (TTF_Font* font = Fonts::AtSize(px)) {
        const SDL_Color fg{rgba[0], rgba[1], rgba[2], rgba[3]};
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), fg)) {
            ++textRasters_;
            t.tex = SDL_CreateTextureFromSurface(renderer_, s);
            t.w = s->w;
            t.h = s->h;
            SDL_FreeSurface(s);
            if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        } else {
            Log::Error(std::string("cannot draw text: ") + TTF_GetError());
        }
    }
    textOrder_.push_front(std::move(t));
    texts_[key] = textOrder_.begin();
    while (textOrder_.size() > kMaxTexts) {
        texts_.erase(textOrder_.back().key);
        SDL_DestroyTexture(textOrder_.back().tex);
        textOrder_.pop_back();
    }
    return textOrder_.front().tex ? &textOrder_.front() : nullptr;
}

void SdlPainter::DrawText(const std::string& utf8In, RectF dst, float pixelSize, Color color,
                          TextAlign align) {
    if (utf8In.empty() || pixelSize < 1 || color.a <= 0) return;
    const std::string utf8 =
        utf8In.size() > kMaxTextBytes ? utf8In.substr(0, kMaxTextBytes) : utf8In;
    const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512);
    TextTex* t = TextTexture(utf8, px, color);
    if (!t) return;
    float x = dst.x;
    if (align == TextAlign::Center)
        x = dst.x + (dst.w - t->w) * 0.5f;
    else if (align == TextAlign::Right)
        x = dst.x + dst.w - t->w;
    const float y = dst.y + (dst.h - t->h) * 0.5f;
    // Whole pixels keep glyphs crisp.
    const SDL_FRect r{std::round(x), std::round(y), static_cast<float>(t->w),
                      static_cast<float>(t->h)};
    FlushClear();
    SDL_RenderCopyF(renderer_, t->tex, nullptr, &r);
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
