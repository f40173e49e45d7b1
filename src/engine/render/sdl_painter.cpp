// Painter on SDL_Renderer.
#include "engine/render/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/fonts.h"
#include "engine/render/sprite_raster.h"
#include "platform/log.h"

namespace {
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool FullyOpaque(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

constexpr std::size_t kMaxTextBytes = 1024;  // longer labels are cut (one line of UI text)
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

SdlPainter::~SdlPainter() {
    for (auto& [k, t] : sprites_) SDL_DestroyTexture(t.tex);
    for (auto& t : textOrder_) SDL_DestroyTexture(t.tex);
}

void SdlPainter::Tint(SDL_Texture* tex, Color c) {
    SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(tex, Byte(c.a));
}

SdlPainter::SpriteTex* SdlPainter::SpriteTexture(const Sprite& sprite, float drawScale) {
    const auto& data = sprite.GetData();
    if (!data) return nullptr;
    const int step = SpriteRaster::StepFor(*data, drawScale, artScale_);
    const float base = data->svg ? artScale_ : 1;
    std::uint32_t baseBits = 0;
    std::memcpy(&baseBits, &base, sizeof baseBits);
    // id: 20 bits, step: 12 bits, base: 32 bits (rasters are made per base too).
    const std::uint64_t key = (static_cast<std::uint64_t>(data->id & 0xfffff) << 44) |
                              (static_cast<std::uint64_t>((step + 2048) & 0xfff) << 32) | baseBits;
    ++useClock_;
    auto it = sprites_.find(key);
    if (it != sprites_.end()) {
        it->second.lastUse = useClock_;
        return it->second.tex ? &it->second : nullptr;
    }
    SpriteTex t;
    t.lastUse = useClock_;
    if (SDL_Surface* s = SpriteRaster::Rasterise(*data, SpriteRaster::StepScale(step, base))) {
        t.opaque = FullyOpaque(s);
        t.tex = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        t.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
        SDL_FreeSurface(s);
        if (!t.tex)
            Log::Error("sprite \"" + data->path + "\": no texture: " + SDL_GetError());
        else
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    // A failed raster is remembered too, so that it is reported once, not every frame.
    spriteBytes_ += t.bytes;
    sprites_[key] = t;
    // The raster just made is the most recent one and is never evicted here.
    if (spriteBytes_ > kMaxSpriteBytes) EvictSprites();
    SpriteTex& made = sprites_[key];
    return made.tex ? &made : nullptr;
}

void SdlPainter::EvictSprites() {
    // Drop the least recently used rasters until a quarter of the budget is free.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byUse;
    for (auto& [k, t] : sprites_) byUse.push_back({t.lastUse, k});
    std::sort(byUse.begin(), byUse.end());
    for (auto& [use, k] : byUse) {
        if (spriteBytes_ <= kMaxSpriteBytes * 3 / 4 || use == useClock_) break;
        auto it = sprites_.find(k);
        spriteBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.tex);
        sprites_.erase(it);
    }
}

void SdlPainter::DrawSprite(const Sprite& sprite, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                            bool flipX, bool flipY) {
    if (!sprite || dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
    const Vec2 nat = sprite.SizePixels();
    SpriteTex* t = SpriteTexture(sprite, std::max(dst.w / nat.x, dst.h / nat.y));
    if (!t) return;
    // Opaque art drawn untinted-alpha needs no blending (much cheaper in software).
    SDL_BlendMode mode = t->opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode != t->mode) {
        SDL_SetTextureBlendMode(t->tex, mode);
        t->mode = mode;
    }
    Tint(t->tex, tint);
    SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    // Within a pixel of the raster's size: copy it 1:1 about the same centre
    // (resampling costs much more, in software above all, and shows nothing).
    if (std::fabs(dst.w - t->w) < 1 && std::fabs(dst.h - t->h) < 1) {
        r.x = std::round(dst.x + (dst.w - t->w) * 0.5f);
        r.y = std::round(dst.y + (dst.h - t->h) * 0.5f);
        r.w = static_cast<float>(t->w);
        r.h = static_cast<float>(t->h);
    }
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (std::fabs(angleDeg) < 0.01f && flip == 0) {
        SDL_RenderCopyF(renderer_, t->tex, nullptr, &r);
        return;
    }
    const SDL_FPoint centre{dst.x + pivot.x * dst.w - r.x, dst.y + pivot.y * dst.h - r.y};
    // SDL turns clockwise on screen; our angles turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, t->tex, nullptr, &r, -angleDeg, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlPainter::DrawSpriteFilled(const Sprite& sprite, RectF dst, float fill, Color tint) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (!sprite || dst.w <= 0 || dst.h <= 0 || tint.a <= 0 || fill <= 0) return;
    const Vec2 nat = sprite.SizePixels();
    SpriteTex* t = SpriteTexture(sprite, std::max(dst.w / nat.x, dst.h / nat.y));
    if (!t) return;
    if (t->mode != SDL_BLENDMODE_BLEND) {
        SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
        t->mode = SDL_BLENDMODE_BLEND;
    }
    Tint(t->tex, tint);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t->w * fill))), t->h};
    const SDL_FRect r{dst.x, dst.y, dst.w * fill, dst.h};
    SDL_RenderCopyF(renderer_, t->tex, &src, &r);
}

void SdlPainter::SetArtScale(float pixelsPerArtPixel) {
    artScale_ = pixelsPerArtPixel > 0 ? pixelsPerArtPixel : 1;
}

void SdlPainter::SetClip(RectF dst) {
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
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::FillRect(RectF dst, Color c) {
    if (dst.w <= 0 || dst.h <= 0 || c.a <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlPainter::Clear(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    const SDL_Rect r{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &r);
}

SdlPainter::TextTex* SdlPainter::TextTexture(const std::string& utf8, int px, Color color) {
    const Uint8 rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    std::string key = utf8;
    key.push_back('\0');
    key.append(std::to_string(px));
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
