// The drawing surface that world renderers and interface widgets paint on.
// Coordinates are game-view pixels with the origin at the top left, y down.
#pragma once

#include <string>
#include <vector>

#include "platform/sprites.h"

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class TextAlign { Left, Center, Right };

class Painter {
public:
    virtual ~Painter() = default;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    // Draws `sprite` stretched into `dst`, rotated by `angleDeg` (counter-clockwise
    // as seen on screen) about `pivot` (0..1 within dst, (0.5, 0.5) the centre).
    virtual void DrawSprite(const Sprite& sprite, RectF dst, float angleDeg, Vec2 pivot, Color tint,
                            bool flipX = false, bool flipY = false) = 0;
    // Draws the left `fill` (0..1) part of the sprite in the same part of dst.
    virtual void DrawSpriteFilled(const Sprite& sprite, RectF dst, float fill, Color tint) = 0;
    virtual void FillRect(RectF dst, Color color) = 0;
    // Draws one line of UTF-8 text (Chinese included) at `pixelSize`, aligned
    // within dst horizontally and centred vertically. Rasters are cached by
    // text, size and colour.
    virtual void DrawText(const std::string& utf8, RectF dst, float pixelSize, Color color,
                          TextAlign align) = 0;
    // Pixel width of `utf8` at `pixelSize`.
    [[nodiscard]] virtual float MeasureText(const std::string& utf8, float pixelSize) = 0;
    // A frame's drawing starts and ends (the surface is complete after EndFrame).
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // Fills the whole surface with `color` (no blending).
    virtual void Clear(Color color) { FillRect({0, 0, float(Width()), float(Height())}, color); }
    // The scale (screen pixels per art pixel) that most art is drawn at next;
    // a hint for raster sizes. The world sets it for its sprites, then resets it to 1.
    virtual void SetArtScale(float /*pixelsPerArtPixel*/) {}
    // Restricts drawing to `dst` until ClearClip (interface scroll views).
    virtual void SetClip(RectF /*dst*/) {}
    virtual void ClearClip() {}
    // The sprites about to be drawn and where: a painter may get their rasters
    // ready all at once (several at a time) instead of one by one as drawn.
    struct SpriteRequest {
        const Sprite* sprite;
        RectF dst;
    };
    virtual void PrepareSprites(const std::vector<SpriteRequest>& /*requests*/) {}
};

// Engine systems that draw after the world's sprites (interface canvases,
// host overlays) implement this; lower Order() draws first.
class DrawLayer {
public:
    virtual ~DrawLayer() = default;
    virtual void Draw(World& world, Painter& painter) = 0;
    [[nodiscard]] virtual int DrawOrder() const { return 0; }
};
