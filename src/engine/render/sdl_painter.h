// The Painter on an SDL_Renderer: hardware in the window, the software
// renderer on a surface offscreen. It owns the textures it draws with:
// sprite rasters per (sprite, raster step) or per exact drawn size, rotated
// rasters per (raster, angle step), and text rasters per (text, size,
// colour), all kept across scene loads with least-recently-used bounds.
//
// On a software renderer it saves the work SDL would repeat every frame:
// - a rotated copy is drawn from a rotated raster made once per angle step
//   (SDL rotates into a fresh scratch surface for every copy);
// - art drawn with the same tint frame after frame (a half-transparent
//   stick) is drawn from a raster with the tint multiplied in, since SDL's
//   modulated blending costs about three times its plain blending;
// - a large raster is drawn as spans, its opaque parts copied without
//   blending and its wholly transparent parts not at all;
// - the frame's clear is dropped when the first thing drawn covers the view
//   with opaque art (the sky).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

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
    void BeginFrame() override;
    void EndFrame() override;
    void PrepareSprites(const std::vector<SpriteRequest>& requests) override;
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
    // Rotated rasters made so far (one per sprite raster and angle step drawn).
    [[nodiscard]] long long RotatedRasterCount() const { return rotatedRasters_; }
    // Whether the software shortcuts above are in use (a software renderer).
    [[nodiscard]] bool Software() const { return software_; }

    // Bounds of the caches.
    static constexpr std::size_t kMaxTexts = 256;
    static constexpr std::size_t kMaxSpriteBytes = 256u << 20;
    static constexpr std::size_t kMaxRotatedBytes = 64u << 20;

    // Art drawn at the same size this many frames running gets a raster of
    // exactly that size (interface art drawn between raster steps); art whose
    // size keeps changing (a scale tween) stays on its step raster.
    static constexpr int kFramesBeforeExactRaster = 2;

private:
    // Which raster of a sprite: a step over a base scale, or an exact size.
    struct RasterKey {
        std::uint32_t id = 0;
        std::int32_t a = 0, b = 0;  // step and base scale bits, or width and height
        bool exact = false;
        bool operator==(const RasterKey&) const = default;
    };
    struct RasterKeyHash {
        std::size_t operator()(const RasterKey& k) const;
    };
    // A part of a large raster: opaque (copied without blending) or not.
    struct Span {
        SDL_Rect rect;
        bool opaque;
    };
    struct SpriteTex {
        SDL_Texture* tex = nullptr;
        SDL_Surface* pixels = nullptr;  // kept for rotating small rasters (software only)
        int w = 0, h = 0;
        bool opaque = false;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        std::vector<Span> spans;  // large rasters on a software renderer
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    // A raster made from a sprite raster: turned to an angle step, or with a
    // steady tint multiplied in (angleStep -1).
    struct RotatedKey {
        RasterKey raster;
        std::int32_t w = 0, h = 0;  // drawn size in whole pixels
        std::int32_t angleStep = 0;
        std::uint8_t flips = 0;
        std::uint32_t tint = 0;  // ARGB bytes of a baked-in tint
        bool operator==(const RotatedKey&) const = default;
    };
    struct RotatedKeyHash {
        std::size_t operator()(const RotatedKey& k) const;
    };
    struct RotatedTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    struct TextTex {
        std::string key;
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    struct TintWish {
        std::uint32_t tint = 0;
        std::uint64_t lastFrame = 0;
        int frames = 0;
    };
    struct ExactWish {
        std::uint64_t lastFrame = 0;
        int frames = 0;  // consecutive frames drawn at this size
    };

    SpriteTex* SpriteTexture(const Sprite& sprite, RectF dst, RasterKey& keyOut);
    SpriteTex* MakeSpriteTexture(const Sprite::Data& data, const RasterKey& key, float scale);
    // The same from a raster made elsewhere (taken over, freed here).
    // Keeps the rotated or tinted raster `s` (taken over, freed here; none
    // remembers a failure) under `rk`.
    RotatedTex* KeepRotated(const RotatedKey& rk, SDL_Surface* s);
    SpriteTex* TextureFromRaster(const Sprite::Data& data, const RasterKey& key,
                                 SDL_Surface* raster);
    // The key and scale of the step raster of `data` drawn into `dst`.
    [[nodiscard]] RasterKey StepKey(const Sprite::Data& data, RectF dst, float& scale) const;
    RotatedTex* RotatedTexture(const RasterKey& key, const SpriteTex& base, int w, int h,
                               int angleStep, float stepDeg, std::uint8_t flips);
    RotatedTex* TintedTexture(const RasterKey& key, const SpriteTex& base, Color tint);
    TextTex* TextTexture(const std::string& utf8, int pixelSize, Color color);
    void EvictSprites();
    void EvictRotated();
    void FlushClear();
    static void Tint(SDL_Texture* tex, Color c);
    static void SetMode(SDL_Texture* tex, SDL_BlendMode& current, SDL_BlendMode wanted);

    SDL_Renderer* renderer_;
    int width_, height_;
    bool software_ = false;
    float artScale_ = 1;
    std::uint64_t useClock_ = 0;
    std::uint64_t frame_ = 0;
    bool clipped_ = false;
    bool clearPending_ = false;
    Color clearColor_;
    std::unordered_map<RasterKey, SpriteTex, RasterKeyHash> sprites_;
    std::size_t spriteBytes_ = 0;
    std::unordered_map<RasterKey, ExactWish, RasterKeyHash> exactWishes_;
    std::unordered_map<RasterKey, TintWish, RasterKeyHash> tintWishes_;
    std::unordered_map<RotatedKey, RotatedTex, RotatedKeyHash> rotated_;
    std::size_t rotatedBytes_ = 0;
    long long rotatedRasters_ = 0;
    std::list<TextTex> textOrder_;  // most recently used first
    std::unordered_map<std::string, std::list<TextTex>::iterator> texts_;
    std::string textKey_;  // reused for lookups, so that a cached label costs no allocation
    long long textRasters_ = 0;
};
