// The drawing surface that world renderers and interface widgets paint on.
// Coordinates are game-view pixels with the origin at the top left, y down.
#pragma once

#include <memory>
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
    // `grow` and `shrink` are the most and the least an animation scales the
    // art by from `dst`; `artScale` the art scale it is drawn under (0: the
    // current one).
    struct SpriteRequest {
        const Sprite* sprite;
        RectF dst;
        float grow = 1;
        float artScale = 0;
        float shrink = 1;
    };
    virtual void PrepareSprites(const std::vector<SpriteRequest>& /*requests*/) {}
    // A label a scene shows (or may show), as DrawText would be asked for it.
    struct TextRequest {
        std::string text;
        float pixelSize = 0;
        Color color;
    };
    // Everything a newly loaded scene can draw: its objects', inactive ones
    // too, and those of what it can spawn. A painter gets it ready before
    // the scene's first frame and may let go of what the scene cannot draw.
    virtual void PrepareScene(const std::vector<SpriteRequest>& /*sprites*/,
                              const std::vector<TextRequest>& /*texts*/) {}
    // While on, what is drawn is kept across scene loads (the art of a draw
    // layer that cannot list it beforehand), within the caches' budgets.
    virtual void KeepDrawnArt(bool /*on*/) {}
    // Stands while the painter lives: others that keep a painter hold its
    // weak form, so that they see when it is gone.
    [[nodiscard]] std::weak_ptr<const char> Lifetime() const { return lifetime_; }

private:
    std::shared_ptr<const char> lifetime_ = std::make_shared<const char>('p');
};

// Engine systems that draw after the world's sprites (interface canvases,
// host overlays) implement this; lower Order() draws first.
class DrawLayer {
public:
    virtual ~DrawLayer() = default;
    virtual void Draw(World& world, Painter& painter) = 0;
    // Adds what the layer can draw in `world` (hidden parts too) to the
    // requests of a scene's preparation (see Painter::PrepareScene).
    virtual void CollectArt(World& /*world*/, Painter& /*painter*/,
                            std::vector<Painter::SpriteRequest>& /*sprites*/,
                            std::vector<Painter::TextRequest>& /*texts*/) {}
    // Whether CollectArt lists all the layer can draw; the art of one that
    // does not is kept across scene loads once drawn.
    [[nodiscard]] virtual bool ListsItsArt() const { return false; }
    [[nodiscard]] virtual int DrawOrder() const { return 0; }
};
