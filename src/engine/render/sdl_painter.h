// The Painter on an SDL_Renderer: hardware in the window, the software
// renderer on a surface offscreen. It owns the textures it draws with:
// sprite rasters per (sprite, raster step) and text rasters per (text, size,
// colour), both kept across scene loads with a least-recently-used bound.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/render/painter.h"

class SdlPainter final : public Painter {
public:
    // Draws through `renderer` (not owned) onto a `width` x `height` game view.
    SdlPainter(SDL_Renderer* renderer, int width, int height);
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }
    void DrawSprite(const Sprite& sprite, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                    bool flipX = false, bool flipY = false) override;
    void DrawSpriteFilled(const Sprite& sprite, RectF dst, float fill, Color tint) override;
    void FillRect(RectF dst, Color color) override;
    void DrawText(const std::string& utf8, RectF dst, float pixelSize, Color color,
                  TextAlign align) override;
    [[nodiscard]] float MeasureText(const std::string& utf8, float pixelSize) override;
    void Clear(Color color) override;
    // The scale art is mostly drawn at (world: pixels per unit / 100; the
    // interface: its canvas scale). Raster steps are anchored there, so such
    // art is copied at its exact raster size.
    void SetArtScale(float pixelsPerArtPixel) override;
    void SetClip(RectF dst) override;
    void ClearClip() override;

    // Text rasters made by this painter (a label is rasterised again only
    // when its text, size or colour changes).
    [[nodiscard]] long long TextRasterCount() const { return textRasters_; }
    [[nodiscard]] std::size_t CachedTextCount() const { return texts_.size(); }
    [[nodiscard]] std::size_t CachedSpriteCount() const { return sprites_.size(); }

    // Bounds of the caches.
    static constexpr std::size_t kMaxTexts = 256;
    static constexpr std::size_t kMaxSpriteBytes = 256u << 20;

private:
    struct SpriteTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool opaque = false;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    struct TextTex {
        std::string key;
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    SpriteTex* SpriteTexture(const Sprite& sprite, float drawScale);
    TextTex* TextTexture(const std::string& utf8, int pixelSize, Color color);
    void EvictSprites();
    static void Tint(SDL_Texture* tex, Color c);

    SDL_Renderer* renderer_;
    int width_, height_;
    float artScale_ = 1;
    std::uint64_t useClock_ = 0;
    std::unordered_map<std::uint64_t, SpriteTex> sprites_;  // sprite id, step, art scale
    std::size_t spriteBytes_ = 0;
    std::list<TextTex> textOrder_;  // most recently used first
    std::unordered_map<std::string, std::list<TextTex>::iterator> texts_;
    long long textRasters_ = 0;
};
