// The floor of the render benchmarks: a bare SDL loop that draws the same
// picture as the engine the way a plain SDL program would. Every draw the
// engine's renderer asks its painter for in a frame is recorded once
// (sprite, rectangle, angle, pivot, tint, flips; text; filled rectangles;
// clipping), for one frame or for a sequence of them (sprites that turn);
// the loop then replays them, frame after frame, with one
// SDL_RenderCopyEx per sprite onto a cleared software-rendered surface. Its
// textures are made once, each sprite's SVG rasterised at exactly the size it
// is drawn, each label rendered once, so the loop pays for drawing only.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/fonts.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_data.h"

namespace benchsupport {

// A painter that only writes down what it is asked to draw.
class RecordingPainter final : public Painter {
public:
    enum class Kind { Sprite, Filled, Fill, Text, Clear, Clip, NoClip };
    struct Op {
        Kind kind = Kind::Clear;
        Sprite sprite;
        RectF dst;
        float angle = 0, fill = 1, pixelSize = 0;
        Vec2 pivot;
        Color color;
        bool flipX = false, flipY = false;
        std::string text;
        TextAlign align = TextAlign::Left;
    };
    std::vector<Op> ops;

    RecordingPainter(int w, int h) : w_(w), h_(h) {}
    [[nodiscard]] int Width() const override { return w_; }
    [[nodiscard]] int Height() const override { return h_; }
    void DrawSprite(const Sprite& s, RectF dst, float angle, Vec2 pivot, Color tint, bool fx,
                    bool fy) override {
        if (!s || dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
        Op& op = Add(Kind::Sprite, dst, tint);
        op.sprite = s;
        op.angle = angle;
        op.pivot = pivot;
        op.flipX = fx;
        op.flipY = fy;
    }
    void DrawSpriteFilled(const Sprite& s, RectF dst, float fill, Color tint) override {
        if (!s || dst.w <= 0 || dst.h <= 0 || tint.a <= 0 || fill <= 0) return;
        Op& op = Add(Kind::Filled, dst, tint);
        op.sprite = s;
        op.fill = std::min(fill, 1.0f);
    }
    void FillRect(RectF dst, Color c) override {
        if (dst.w > 0 && dst.h > 0 && c.a > 0) Add(Kind::Fill, dst, c);
    }
    void Clear(Color c) override { Add(Kind::Clear, {}, c); }
    void DrawText(const std::string& utf8, RectF dst, float px, Color c, TextAlign a) override {
        if (utf8.empty() || px < 1 || c.a <= 0) return;
        Op& op = Add(Kind::Text, dst, c);
        op.pixelSize = px;
        op.text = utf8;
        op.align = a;
    }
    float MeasureText(const std::string& utf8, float px) override {
        TTF_Font* f = Fonts::AtSize(static_cast<int>(std::lround(px)));
        int w = 0, h = 0;
        if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
        return static_cast<float>(w);
    }
    void SetClip(RectF dst) override { Add(Kind::Clip, dst, {}); }
    void ClearClip() override { Add(Kind::NoClip, {}, {}); }

private:
    Op& Add(Kind kind, RectF dst, Color color) {
        Op& op = ops.emplace_back();
        op.kind = kind;
        op.dst = dst;
        op.color = color;
        return op;
    }
    int w_, h_;
};

// The bare loop: a software renderer on its own surface, replaying `ops`.
class BareSdlLoop {
public:
    BareSdlLoop(int w, int h, std::vector<RecordingPainter::Op> ops)
        : BareSdlLoop(w, h, std::vector<std::vector<RecordingPainter::Op>>{std::move(ops)}) {}
    // A sequence of frames, replayed in turn (a picture that changes every frame).
    BareSdlLoop(int w, int h, std::vector<std::vector<RecordingPainter::Op>> frames)
        : frames_(std::move(frames)) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) return;
        for (auto& ops : frames_) {
            auto& textures = textures_.emplace_back();
            for (auto& op : ops) {
                if (op.kind == RecordingPainter::Kind::Sprite ||
                    op.kind == RecordingPainter::Kind::Filled)
                    textures.push_back(SpriteTexture(op.sprite, op.dst));
                else if (op.kind == RecordingPainter::Kind::Text)
                    textures.push_back(TextTexture(op));
                else
                    textures.push_back(nullptr);
            }
        }
    }
    ~BareSdlLoop() {
        for (auto& [k, t] : made_) SDL_DestroyTexture(t);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    BareSdlLoop(const BareSdlLoop&) = delete;
    BareSdlLoop& operator=(const BareSdlLoop&) = delete;

    [[nodiscard]] bool Ok() const { return renderer_ != nullptr; }
    [[nodiscard]] SDL_Surface* Surface() const { return surface_; }
    // The draws of the frame drawn last (of the first before any).
    [[nodiscard]] std::size_t Draws() const { return frames_[last_].size(); }

    void Frame() {
        using K = RecordingPainter::Kind;
        last_ = next_;
        next_ = (next_ + 1) % frames_.size();
        const auto& ops = frames_[last_];
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const auto& op = ops[i];
            SDL_Texture* t = textures_[last_][i];
            switch (op.kind) {
                case K::Clear:
                    SDL_SetRenderDrawColor(renderer_, B(op.color.r), B(op.color.g), B(op.color.b),
                                           B(op.color.a));
                    SDL_RenderClear(renderer_);
                    break;
                case K::Fill: {
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, B(op.color.r), B(op.color.g), B(op.color.b),
                                           B(op.color.a));
                    const SDL_FRect r{op.dst.x, op.dst.y, op.dst.w, op.dst.h};
                    SDL_RenderFillRectF(renderer_, &r);
                    break;
                }
                case K::Sprite:
                case K::Filled: {
                    if (!t) break;
                    SDL_SetTextureColorMod(t, B(op.color.r), B(op.color.g), B(op.color.b));
                    SDL_SetTextureAlphaMod(t, B(op.color.a));
                    int tw = 0, th = 0;
                    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
                    const SDL_Rect src{
                        0, 0, std::max(1, static_cast<int>(std::lround(tw * op.fill))), th};
                    const SDL_FRect r{op.dst.x, op.dst.y, op.dst.w * op.fill, op.dst.h};
                    const SDL_FPoint c{op.pivot.x * op.dst.w, op.pivot.y * op.dst.h};
                    const int flip =
                        (op.flipX ? SDL_FLIP_HORIZONTAL : 0) | (op.flipY ? SDL_FLIP_VERTICAL : 0);
                    SDL_RenderCopyExF(renderer_, t, &src, &r, -op.angle, &c,
                                      static_cast<SDL_RendererFlip>(flip));
                    break;
                }
                case K::Text: {
                    if (!t) break;
                    int tw = 0, th = 0;
                    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
                    float x = op.dst.x;
                    if (op.align == TextAlign::Center) x += (op.dst.w - tw) * 0.5f;
                    if (op.align == TextAlign::Right) x += op.dst.w - tw;
                    const SDL_FRect r{std::round(x), std::round(op.dst.y + (op.dst.h - th) * 0.5f),
                                      static_cast<float>(tw), static_cast<float>(th)};
                    SDL_RenderCopyExF(renderer_, t, nullptr, &r, 0, nullptr, SDL_FLIP_NONE);
                    break;
                }
                case K::Clip: {
                    const int x0 = static_cast<int>(std::floor(op.dst.x));
                    const int y0 = static_cast<int>(std::floor(op.dst.y));
                    const SDL_Rect r{x0, y0, static_cast<int>(std::ceil(op.dst.x + op.dst.w)) - x0,
                                     static_cast<int>(std::ceil(op.dst.y + op.dst.h)) - y0};
                    SDL_RenderSetClipRect(renderer_, &r);
                    break;
                }
                case K::NoClip:
                    SDL_RenderSetClipRect(renderer_, nullptr);
                    break;
            }
        }
        SDL_RenderPresent(renderer_);
    }

private:
    static Uint8 B(float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }

    SDL_Texture* Keep(std::string key, SDL_Surface* s) {
        if (!s) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // Rotated copies filtered as the engine filters them.
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        made_[std::move(key)] = t;
        return t;
    }

    SDL_Texture* SpriteTexture(const Sprite& s, RectF dst) {
        const auto& d = s.GetData();
        if (!d) return nullptr;
        const int w = std::max(1, static_cast<int>(std::lround(dst.w)));
        const int h = std::max(1, static_cast<int>(std::lround(dst.h)));
        const std::string key = d->file + "@" + std::to_string(w) + "x" + std::to_string(h);
        if (auto it = made_.find(key); it != made_.end()) return it->second;
        SDL_RWops* rw = SDL_RWFromConstMem(d->bytes.data(), static_cast<int>(d->bytes.size()));
        return Keep(key, d->svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0));
    }

    SDL_Texture* TextTexture(const RecordingPainter::Op& op) {
        const int px = std::clamp(static_cast<int>(std::lround(op.pixelSize)), 4, 512);
        TTF_Font* f = Fonts::AtSize(px);
        if (!f) return nullptr;
        const SDL_Color fg{B(op.color.r), B(op.color.g), B(op.color.b), B(op.color.a)};
        const std::string key = op.text + "\n" + std::to_string(px) + "\n" + std::to_string(fg.r) +
                                "," + std::to_string(fg.g) + "," + std::to_string(fg.b) + "," +
                                std::to_string(fg.a);
        if (auto it = made_.find(key); it != made_.end()) return it->second;
        return Keep(key, TTF_RenderUTF8_Blended(f, op.text.c_str(), fg));
    }

    std::vector<std::vector<RecordingPainter::Op>> frames_;
    std::vector<std::vector<SDL_Texture*>> textures_;  // per frame, per op
    std::size_t next_ = 0, last_ = 0;
    std::map<std::string, SDL_Texture*> made_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// How far two same-sized ARGB8888 surfaces differ, allowing for the
// sub-pixel shifts of rotation filtering: a pixel counts as differing when no
// pixel within one of it in the other picture comes within `threshold` on
// every channel (checked both ways). Also the plain mean channel difference.
struct PictureDiff {
    double differingShare = 1;
    double meanDifference = 255;
    // The most differing pixels in any 16x16 tile, as a share of the tile:
    // filtering differs along edges, a missing or misplaced sprite in a clump.
    double worstTileShare = 1;
};
// With `mask` (same size, ARGB8888) the differing pixels are painted red on it.
inline PictureDiff Compare(SDL_Surface* a, SDL_Surface* b, int threshold = 48,
                           SDL_Surface* mask = nullptr) {
    PictureDiff d;
    if (!a || !b || a->w != b->w || a->h != b->h) return d;
    auto at = [](SDL_Surface* s, int x, int y) {
        x = std::clamp(x, 0, s->w - 1);
        y = std::clamp(y, 0, s->h - 1);
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                               y * s->pitch)[x];
    };
    auto distance = [](Uint32 p, Uint32 q) {
        int most = 0;
        for (int sh = 0; sh < 32; sh += 8)
            most = std::max(most, std::abs(static_cast<int>((p >> sh) & 0xff) -
                                           static_cast<int>((q >> sh) & 0xff)));
        return most;
    };
    auto near = [&](SDL_Surface* s, SDL_Surface* o, int x, int y) {
        const Uint32 p = at(s, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (distance(p, at(o, x + dx, y + dy)) <= threshold) return true;
        return false;
    };
    constexpr int kTile = 16;
    const int tilesX = (a->w + kTile - 1) / kTile;
    std::vector<int> tiles(static_cast<std::size_t>(tilesX) * ((a->h + kTile - 1) / kTile), 0);
    long long differing = 0, sum = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Uint32 p = at(a, x, y), q = at(b, x, y);
            for (int sh = 0; sh < 32; sh += 8)
                sum += std::abs(static_cast<int>((p >> sh) & 0xff) -
                                static_cast<int>((q >> sh) & 0xff));
            if (distance(p, q) > threshold && (!near(a, b, x, y) || !near(b, a, x, y))) {
                ++differing;
                ++tiles[static_cast<std::size_t>(y / kTile) * tilesX + x / kTile];
                if (mask)
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) +
                                              y * mask->pitch)[x] = 0xffff0000u;
            }
        }
    const double pixels = static_cast<double>(a->w) * a->h;
    d.differingShare = static_cast<double>(differing) / pixels;
    d.meanDifference = static_cast<double>(sum) / (pixels * 4);
    d.worstTileShare =
        static_cast<double>(*std::max_element(tiles.begin(), tiles.end())) / (kTile * kTile);
    return d;
}

}  // namespace benchsupport
