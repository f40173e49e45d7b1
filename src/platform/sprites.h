// Sprites, sprite renderers and the main camera.
//
// Art is SVG (or PNG) in assets/sprites; 100 px of the file's width/height is
// one world unit. A sprite is rasterised once at the size it is drawn and the
// raster is cached across scene loads.
#pragma once

#include <memory>
#include <string>

#include "platform/game_object.h"

template <class T>
class Fields;

// A sprite asset handle: "tank_body" names assets/sprites/tank_body.svg (or .png).
class Sprite {
public:
    struct Data;  // owned by the engine's sprite cache
    Sprite() = default;
    // The sprite at `path`; an empty handle (and an error line) when it is missing or unreadable.
    [[nodiscard]] static Sprite Load(const std::string& path);
    [[nodiscard]] const std::string& Path() const;
    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const Sprite& o) const { return data_ == o.data_; }
    // Natural size of the art in pixels and in world units.
    [[nodiscard]] Vec2 SizePixels() const;
    [[nodiscard]] Vec2 SizeUnits() const { return SizePixels() / 100.0f; }
    [[nodiscard]] const std::shared_ptr<const Data>& GetData() const { return data_; }

private:
    explicit Sprite(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    std::shared_ptr<const Data> data_;
};

// Draws a sprite at its object's transform, at the sprite's natural world size
// times the transform's scale.
class SpriteRenderer : public Component {
public:
    Sprite sprite;
    Color color;
    bool flipX = false, flipY = false;
    int sortingOrder = 0;  // higher draws on top; ties by z (smaller z on top), then creation order
    // Optional size in world units overriding the sprite's natural size.
    Vec2 size{0, 0};
    // A backdrop that reaches as far as the view does: when above 0, copies
    // of the sprite are drawn every `repeatX` units along the object's own x
    // axis (scale and rotation applied), on both sides, wherever they meet
    // the view (at most kMaxRepeats / 2 on each side). 0 draws it once.
    float repeatX = 0;
    static constexpr int kMaxRepeats = 256;
    static void Describe(Fields<SpriteRenderer>& f);
};

// An orthographic camera; the one tagged "MainCamera" (or the first one) is the main camera.
class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view's height in world units
    Color backgroundColor{0.45f, 0.7f, 0.95f, 1};
    [[nodiscard]] static Camera* Main();
    // Width over height of the game view.
    [[nodiscard]] float Aspect() const;
    // Screen positions are game-view pixels, origin bottom-left, y up.
    [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen) const;
    [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;
    static void Describe(Fields<Camera>& f);
    void OnEnable() override;
    void OnDisable() override;
};

// The game view in pixels (the letterboxed area of the window, or the offscreen image).
namespace Screen {
[[nodiscard]] int Width();
[[nodiscard]] int Height();
void SetSize(int width, int height);
}  // namespace Screen
