// The software renderer's shortcuts draw what plain SDL draws: rotated
// rasters per angle step, spans of large art, baked tints, the frame's clear;
// the raster cache on disk survives damaged files; screenshots round-trip.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/render/png_writer.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite_data.h"
#include "engine/render/sprite_raster.h"
#include "platform/log.h"
#include "render_fixture.h"

namespace {
using rendertest::PixelAt;
using rendertest::RenderTest;
using rendertest::Rgba;
using rendertest::SamePixels;

// A 64x32 sprite: red left half, blue right half, a green stripe along the
// top, a half-transparent white band at the bottom, all on a transparent field.
const std::filesystem::path& SoftwareAssets() {
    static const testsupport::TempDir folder("skyguard-software");
    static const std::filesystem::path dir = [] {
        const auto& d = folder.Path();
        rendertest::WriteFile(
            d / "sprites/sw_flag.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\" viewBox=\"0 0 64 "
            "32\"><rect x=\"2\" y=\"2\" width=\"30\" height=\"24\" fill=\"#ff0000\"/><rect "
            "x=\"32\" "
            "y=\"2\" width=\"30\" height=\"24\" fill=\"#0000ff\"/><rect x=\"2\" y=\"2\" "
            "width=\"60\" "
            "height=\"4\" fill=\"#00ff00\"/><rect x=\"2\" y=\"26\" width=\"60\" height=\"4\" "
            "fill=\"#ffffff\" fill-opacity=\"0.5\"/></svg>");
        // 320x180: opaque at the bottom, transparent at the top, a soft edge between.
        rendertest::WriteFile(
            d / "sprites/sw_hills.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"180\" viewBox=\"0 0 "
            "320 180\"><path d=\"M0 90 Q80 40 160 90 T320 90 V180 H0 Z\" fill=\"#40a040\"/><rect "
            "y=\"150\" width=\"320\" height=\"30\" fill=\"#805020\"/><rect x=\"100\" y=\"20\" "
            "width=\"60\" height=\"30\" fill=\"#ffffff\" fill-opacity=\"0.4\"/></svg>");
        // 2000x300 drawn at 0.72 (a level's art scale at 1280x720): 1440x216,
        // which SDL_image's own rounding makes 1440x217.
        rendertest::WriteFile(
            d / "sprites/sw_ground.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"300\" "
            "viewBox=\"0 0 2000 300\"><rect y=\"40\" width=\"2000\" height=\"260\" "
            "fill=\"#806030\"/></svg>");
        rendertest::WriteFile(
            d / "sprites/sw_sky.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"180\" "
            "viewBox=\"0 0 320 180\"><rect width=\"320\" height=\"180\" "
            "fill=\"#3080e0\"/></svg>");
        return d;
    }();
    return dir;
}

// The share of pixels of `a` with no pixel within one of it in `b` that
// comes within `tol` on every channel (rotation filtering moves edges a little).
double Mismatch(SDL_Surface* a, SDL_Surface* b, int tol = 40) {
    long bad = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Rgba p = PixelAt(a, x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const Rgba q = PixelAt(b, std::clamp(x + dx, 0, b->w - 1),
                                           std::clamp(y + dy, 0, b->h - 1));
                    found = std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol &&
                            std::abs(p.b - q.b) <= tol && std::abs(p.a - q.a) <= tol;
                }
            if (!found) ++bad;
        }
    return static_cast<double>(bad) / (static_cast<double>(a->w) * a->h);
}

// Plain SDL on its own 320x180 software surface, with the sprite's raster at
// exactly the drawn size and linear filtering.
struct PlainSdl {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~PlainSdl() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Texture* Raster(const Sprite& s, int w, int h) {
        const auto& d = s.GetData();
        SDL_RWops* rw = SDL_RWFromConstMem(d->bytes.data(), static_cast<int>(d->bytes.size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, raw);
        SDL_FreeSurface(raw);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    // `s` rasterised at the size of `dst` and turned into it by SDL, over a dark grey field.
    void Turned(const Sprite& s, RectF dst, float angle, Vec2 pivot = {0.5f, 0.5f},
                Color tint = {1, 1, 1, 1}, bool flipX = false, bool flipY = false) {
        SDL_Texture* t =
            Raster(s, static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h)));
        SDL_SetRenderDrawColor(renderer, 26, 26, 26, 255);
        SDL_RenderClear(renderer);
        SDL_SetTextureColorMod(t, static_cast<Uint8>(tint.r * 255 + 0.5f),
                               static_cast<Uint8>(tint.g * 255 + 0.5f),
                               static_cast<Uint8>(tint.b * 255 + 0.5f));
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(tint.a * 255 + 0.5f));
        const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
        const SDL_FPoint centre{pivot.x * dst.w, pivot.y * dst.h};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, t, nullptr, &r, -angle, &centre,
                          static_cast<SDL_RendererFlip>(flip));
        SDL_RenderPresent(renderer);
        SDL_DestroyTexture(t);
    }
};

class RenderSoftware : public RenderTest {
protected:
    testsupport::AssetRootScope softwareAssets{SoftwareAssets().string()};
    SdlPainter& P() { return *offscreen.GetPainter(); }
    // One frame drawn straight through the painter.
    template <class Draw>
    void Frame(Draw&& draw) {
        P().BeginFrame();
        P().ClearClip();
        draw(P());
        P().EndFrame();
        offscreen.Flush();
    }
};

// Turned art looks as plain SDL turns it, whether SDL turns it as it is
// copied (an angle drawn once: art that keeps turning) or it is drawn from a
// raster turned once (an angle drawn again: art held at an angle).
TEST_F(RenderSoftware, RotatedArtMatchesSdlRotation) {
    const Sprite flag = Sprite::Load("sw_flag");
    ASSERT_TRUE(flag);
    ASSERT_TRUE(P().Software());
    struct Case {
        float angle;
        Vec2 pivot;
        bool flipX, flipY;
        Color tint;
    };
    const Case cases[] = {
        {30, {0.5f, 0.5f}, false, false, {1, 1, 1, 1}},
        {90, {0.5f, 0.5f}, false, false, {1, 1, 1, 1}},
        {135, {0.0f, 1.0f}, false, false, {1, 1, 1, 1}},  // about a corner
        {200, {0.5f, 0.5f}, true, false, {1, 1, 1, 1}},
        {-45, {0.25f, 0.5f}, false, true, {1, 0.5f, 0.5f, 0.6f}},
        {359.5f, {0.5f, 0.5f}, false, false, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const RectF dst{120, 60, 64, 32};
        PlainSdl plain;
        plain.Turned(flag, dst, c.angle, c.pivot, c.tint, c.flipX, c.flipY);
        for (const bool again : {false, true}) {
            const long long rotated = P().RotatedRasterCount();
            Frame([&](Painter& p) {
                p.Clear({0.1f, 0.1f, 0.1f, 1});
                p.DrawSprite(flag, dst, c.angle, c.pivot, c.tint, c.flipX, c.flipY);
            });
            EXPECT_EQ(P().RotatedRasterCount(), rotated + (again ? 1 : 0))
                << c.angle << (again ? ": drawn again, from a rotated raster" : ": turned by SDL");
            EXPECT_LT(Mismatch(offscreen.Surface(), plain.surface), 0.002)
                << c.angle << " " << again;
            EXPECT_LT(Mismatch(plain.surface, offscreen.Surface()), 0.002)
                << c.angle << " " << again;
        }
    }
    // The same angle step again is drawn from the raster already made.
    const long long rotated = P().RotatedRasterCount();
    Frame([&](Painter& p) {
        p.DrawSprite(flag, {10, 10, 64, 32}, 30.02f, {0.5f, 0.5f}, {1, 1, 1, 1});
    });
    EXPECT_EQ(P().RotatedRasterCount(), rotated);
    // Art that turns on every frame never makes one.
    for (int f = 0; f < 30; ++f)
        Frame([&](Painter& p) {
            p.DrawSprite(flag, {10, 10, 64, 32}, 40.0f + 3.0f * static_cast<float>(f), {0.5f, 0.5f},
                         {1, 1, 1, 1});
        });
    EXPECT_EQ(P().RotatedRasterCount(), rotated);
    // Held at an angle less than half a step from none: drawn as it
    // stands, from its own raster.
    PlainSdl plain;
    plain.Turned(flag, {120, 60, 64, 32}, 0.3f);
    for (int f = 0; f < 3; ++f)
        Frame([&](Painter& p) {
            p.Clear({0.1f, 0.1f, 0.1f, 1});
            p.DrawSprite(flag, {120, 60, 64, 32}, 0.3f, {0.5f, 0.5f}, {1, 1, 1, 1});
        });
    EXPECT_EQ(P().RotatedRasterCount(), rotated);
    EXPECT_LT(Mismatch(offscreen.Surface(), plain.surface), 0.002);
    EXPECT_LT(Mismatch(plain.surface, offscreen.Surface()), 0.002);
}

// Art growing at a held angle (a blast as it swells) is drawn from its
// raster turned once and scaled as it is copied, not turned again at each
// size; large art is turned at its first draw (SDL would turn it at about
// the same cost to copy it once). Each frame looks as SDL turns that size.
TEST_F(RenderSoftware, GrowingArtAtAHeldAngleAndLargeArtAreTurnedOnce) {
    struct Case {
        const char* what;
        const char* sprite;
        RectF first;  // the first frame's box; each later frame grows it by `grow` a side
        Vec2 grow;
        int frames;
        int madeAtFirst;  // rotated rasters made by the first frame
    };
    const Case cases[] = {
        {"a flag growing at 30 degrees", "sw_flag", {120, 60, 64, 32}, {1, 0.5f}, 6, 0},
        {"a large sky at 30 degrees", "sw_sky", {0, 0, 320, 180}, {0, 0}, 2, 1},
    };
    for (const Case& c : cases) {
        const Sprite art = Sprite::Load(c.sprite);
        ASSERT_TRUE(art) << c.what;
        const long long before = P().RotatedRasterCount();
        for (int f = 0; f < c.frames; ++f) {
            const float k = static_cast<float>(f);
            const RectF dst{c.first.x - c.grow.x * k, c.first.y - c.grow.y * k,
                            c.first.w + 2 * c.grow.x * k, c.first.h + 2 * c.grow.y * k};
            Frame([&](Painter& p) {
                p.Clear({0.1f, 0.1f, 0.1f, 1});
                p.DrawSprite(art, dst, 30, {0.5f, 0.5f}, {1, 1, 1, 1});
            });
            EXPECT_EQ(P().RotatedRasterCount() - before, f == 0 ? c.madeAtFirst : 1)
                << c.what << ", frame " << f;
            // Filtering differs only along the turned edges (the sky's run
            // the whole view); art misplaced or drawn at a wrong size differs
            // over far more.
            PlainSdl plain;
            plain.Turned(art, dst, 30);
            EXPECT_LT(Mismatch(offscreen.Surface(), plain.surface), 0.01) << c.what << " " << f;
            EXPECT_LT(Mismatch(plain.surface, offscreen.Surface()), 0.01) << c.what << " " << f;
        }
    }
}

// When the turned rasters outgrow their budget, large ones let go of (a
// blast's frames, seldom at the same angle again) go before a small one
// drawn a while ago (a barrel's step, which comes round again).
TEST_F(RenderSoftware, ASmallTurnedRasterOutlivesLargeOnesLetGo) {
    const Sprite flag = Sprite::Load("sw_flag"), sky = Sprite::Load("sw_sky");
    ASSERT_TRUE(flag && sky);
    P().CountRotatedRemakes(true);
    const auto barrel = [&](Painter& p) {
        p.DrawSprite(flag, {10, 10, 64, 32}, 30, {0.5f, 0.5f}, {1, 1, 1, 1});
    };
    // Held for two frames: it gets its raster.
    Frame(barrel);
    Frame(barrel);
    const long long made = P().RotatedRasterCount();
    ASSERT_EQ(made, 1);
    // A long while undrawn, then large art at a new angle each frame, more
    // than the budget holds (each turned raster is larger than the art).
    constexpr int kTurns = 14;
    ASSERT_GT(std::size_t{kTurns} * 240 * 135 * 4, P().RotatedBudget());
    for (int f = 0; f < 150; ++f) Frame([](Painter&) {});
    for (int f = 0; f < kTurns; ++f)
        Frame([&](Painter& p) {
            p.DrawSprite(sky, {40, 20, 240, 135}, 10.0f + 7.0f * static_cast<float>(f),
                         {0.5f, 0.5f}, {1, 1, 1, 1});
        });
    ASSERT_EQ(P().RotatedRasterCount(), made + kTurns) << "each large turn made a raster";
    // Held again (a raster let go would now be made again).
    Frame(barrel);
    Frame(barrel);
    EXPECT_EQ(P().RotatedRasterCount(), made + kTurns) << "the small one was still kept";
    EXPECT_EQ(P().RotatedRemakeCount(), 0);
    P().CountRotatedRemakes(false);
}

// Turned rasters of every size made and let go for many frames: their
// pixels stay within the budget's bytes (gaps between them included), and
// a raster made where others were let go draws as plain SDL draws it.
TEST_F(RenderSoftware, TurnedRastersChurnWithinTheirBudgetAndDrawRight) {
    const Sprite flag = Sprite::Load("sw_flag"), sky = Sprite::Load("sw_sky");
    ASSERT_TRUE(flag && sky);
    const long long before = P().RotatedRasterCount();
    std::size_t madeBytes = 0;
    for (int i = 0; i < 120; ++i) {
        // Each held for two frames, so that each gets its raster.
        const float w = 60.0f + static_cast<float>((i * 37) % 180);
        const RectF dst{160 - w / 2, 90 - w * 0.28f, w, w * 0.5625f};
        const float angle = 3.0f + 11.0f * static_cast<float>(i);
        for (int f = 0; f < 2; ++f)
            Frame([&](Painter& p) {
                p.DrawSprite(sky, dst, angle, {0.5f, 0.5f}, {1, 1, 1, 1});
                p.DrawSprite(flag, {20, 20, 64, 32}, -angle, {0.5f, 0.5f}, {1, 1, 1, 1});
            });
        madeBytes += static_cast<std::size_t>(w * w * 0.5625f * 4);
    }
    ASSERT_GE(P().RotatedRasterCount() - before, 200) << "each turn made its rasters";
    ASSERT_GT(madeBytes, 4 * P().RotatedBudget());
    EXPECT_GT(P().TurnedPixelsReached(), 0u);
    EXPECT_LE(P().TurnedPixelsReached(), P().RotatedBudget());

    const RectF dst{40, 20, 240, 135};
    for (int f = 0; f < 2; ++f)
        Frame([&](Painter& p) {
            p.Clear({0.1f, 0.1f, 0.1f, 1});
            p.DrawSprite(sky, dst, 27, {0.5f, 0.5f}, {1, 1, 1, 1});
        });
    PlainSdl plain;
    plain.Turned(sky, dst, 27);
    EXPECT_LT(Mismatch(offscreen.Surface(), plain.surface), 0.01);
    EXPECT_LT(Mismatch(plain.surface, offscreen.Surface()), 0.01);
}

TEST_F(RenderSoftware, LargeArtInSpansAndBakedTintsMatchPlainCopies) {
    const Sprite hills = Sprite::Load("sw_hills");
    ASSERT_TRUE(hills);
    struct Case {
        const char* what;
        Color tint;
    };
    const Case cases[] = {{"plain", {1, 1, 1, 1}}, {"tinted", {0.8f, 1, 0.6f, 0.7f}}};
    for (const Case& c : cases) {
        // Three frames: the tint is baked in once it has held for a frame.
        for (int frame = 0; frame < 3; ++frame)
            Frame([&](Painter& p) {
                p.Clear({0.9f, 0.2f, 0.6f, 1});
                p.DrawSprite(hills, {0, 0, 320, 180}, 0, {0.5f, 0.5f}, c.tint);
            });
        PlainSdl plain;
        SDL_Texture* t = plain.Raster(hills, 320, 180);
        SDL_SetRenderDrawColor(plain.renderer, 230, 51, 153, 255);
        SDL_RenderClear(plain.renderer);
        SDL_SetTextureColorMod(t, static_cast<Uint8>(c.tint.r * 255 + 0.5f),
                               static_cast<Uint8>(c.tint.g * 255 + 0.5f),
                               static_cast<Uint8>(c.tint.b * 255 + 0.5f));
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(c.tint.a * 255 + 0.5f));
        SDL_RenderCopy(plain.renderer, t, nullptr, nullptr);
        SDL_RenderPresent(plain.renderer);
        SDL_DestroyTexture(t);
        // Integer rounding only: no pixel off by more than a few levels.
        EXPECT_EQ(Mismatch(offscreen.Surface(), plain.surface, 4), 0) << c.what;
    }
}

// A see-through fill over much of the view (blended into the view's own
// pixels) and opaque art faded (drawn from a texture without alpha) look as
// plain SDL draws them, clipped as SDL clips them.
TEST_F(RenderSoftware, SeeThroughFillsAndFadedOpaqueArtMatchPlainSdl) {
    const Sprite hills = Sprite::Load("sw_hills"), sky = Sprite::Load("sw_sky");
    struct Case {
        const char* what;
        RectF fill;
        Color fillColour;
        float skyAlpha;  // 0: no sky
        SDL_Rect clip;   // empty: none
    };
    const Case cases[] = {
        {"a dimmed view", {0, 0, 320, 180}, {0.05f, 0.06f, 0.12f, 0.55f}, 0, {}},
        {"a part, off the pixel grid", {30.6f, 20.2f, 250.5f, 130.7f}, {0.9f, 0.2f, 0.3f, 0.3f}, 0,
         {}},
        {"partly off the view", {-60.5f, 90.2f, 201, 150}, {0.1f, 0.8f, 0.3f, 0.45f}, 0, {}},
        {"clipped to a scrolled list's box", {0, 0, 320, 180}, {1, 1, 1, 0.25f}, 0,
         {41, 33, 173, 91}},
        {"a faded sky", {0, 0, 0, 0}, {}, 0.4f, {}},
        {"both", {0, 0, 320, 180}, {0.2f, 0.2f, 0.2f, 0.7f}, 0.8f, {}},
    };
    for (const Case& c : cases) {
        const bool clipped = c.clip.w > 0;
        Frame([&](Painter& p) {
            p.Clear({0.9f, 0.2f, 0.6f, 1});
            p.DrawSprite(hills, {0, 0, 320, 180}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
            if (c.skyAlpha > 0)
                p.DrawSprite(sky, {0, 0, 320, 180}, 0, {0.5f, 0.5f}, {1, 1, 1, c.skyAlpha});
            if (clipped)
                p.SetClip({static_cast<float>(c.clip.x), static_cast<float>(c.clip.y),
                           static_cast<float>(c.clip.w), static_cast<float>(c.clip.h)});
            p.FillRect(c.fill, c.fillColour);
            if (clipped) p.ClearClip();
        });
        PlainSdl plain;
        SDL_SetRenderDrawColor(plain.renderer, 230, 51, 153, 255);
        SDL_RenderClear(plain.renderer);
        SDL_Texture* h = plain.Raster(hills, 320, 180);
        SDL_RenderCopy(plain.renderer, h, nullptr, nullptr);
        SDL_Texture* k = plain.Raster(sky, 320, 180);
        if (c.skyAlpha > 0) {
            SDL_SetTextureAlphaMod(k, static_cast<Uint8>(c.skyAlpha * 255 + 0.5f));
            SDL_RenderCopy(plain.renderer, k, nullptr, nullptr);
        }
        auto b = [](float v) { return static_cast<Uint8>(v * 255 + 0.5f); };
        SDL_SetRenderDrawBlendMode(plain.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(plain.renderer, b(c.fillColour.r), b(c.fillColour.g),
                               b(c.fillColour.b), b(c.fillColour.a));
        const SDL_FRect f{c.fill.x, c.fill.y, c.fill.w, c.fill.h};
        if (clipped) SDL_RenderSetClipRect(plain.renderer, &c.clip);
        if (c.fill.w > 0) SDL_RenderFillRectF(plain.renderer, &f);
        SDL_RenderSetClipRect(plain.renderer, nullptr);
        SDL_RenderPresent(plain.renderer);
        SDL_DestroyTexture(h);
        SDL_DestroyTexture(k);
        // Rounding only: no pixel off by more than a few levels.
        EXPECT_EQ(Mismatch(offscreen.Surface(), plain.surface, 3), 0) << c.what;
    }
}

TEST_F(RenderSoftware, TheClearShowsUnlessOpaqueArtCoversTheView) {
    const Sprite sky = Sprite::Load("sw_sky");
    const Sprite flag = Sprite::Load("sw_flag");
    // A frame that covers everything first, so that a skipped clear would show it.
    auto cover = [&] {
        Frame([&](Painter& p) {
            p.Clear({0, 0, 0, 1});
            p.DrawSprite(sky, {0, 0, 320, 180}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
        });
    };
    struct Case {
        const char* what;
        RectF skyAt;  // zero size: no sky
        Color skyTint;
        bool clearShows;
    };
    const Case cases[] = {
        {"nothing drawn", {0, 0, 0, 0}, {1, 1, 1, 1}, true},
        {"sky over the view", {0, 0, 320, 180}, {1, 1, 1, 1}, false},
        {"sky short of the view", {0, 10, 320, 180}, {1, 1, 1, 1}, true},
        {"see-through sky", {0, 0, 320, 180}, {1, 1, 1, 0.5f}, true},
    };
    for (const Case& c : cases) {
        cover();
        Frame([&](Painter& p) {
            p.Clear({1, 0, 0, 1});
            if (c.skyAt.w > 0) p.DrawSprite(sky, c.skyAt, 0, {0.5f, 0.5f}, c.skyTint);
            p.DrawSprite(flag, {250, 140, 64, 32}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
        });
        const Rgba corner = PixelAt(offscreen.Surface(), 2, 2);
        if (c.clearShows)
            EXPECT_TRUE(corner.r > 100 && corner.b < 200)
                << c.what << ": the clear colour shows through";
        else
            EXPECT_TRUE(rendertest::Near(corner, 0x30, 0x80, 0xe0)) << c.what;
    }
}

TEST_F(RenderSoftware, ArtHeldAtOneSizeGetsARasterOfThatSize) {
    const Sprite flag = Sprite::Load("sw_flag");
    // 60x30 lies between raster steps (64x32 and 59x30 at a scale of 1).
    auto draw = [&](RectF dst) {
        Frame([&](Painter& p) { p.DrawSprite(flag, dst, 0, {0.5f, 0.5f}, {1, 1, 1, 1}); });
    };
    draw({10, 10, 60, 30});
    const long long first = SpriteRaster::Count();
    for (int i = 0; i < SdlPainter::kFramesBeforeRaster + 4; ++i) draw({10, 10, 60, 30});
    EXPECT_EQ(SpriteRaster::Count(), first + 1) << "one raster of the drawn size, made once";
    const Rgba inside = PixelAt(offscreen.Surface(), 10 + 15, 10 + 15);
    EXPECT_TRUE(rendertest::Near(inside, 255, 0, 0)) << "the red half where it belongs";
    // Sizes that change every frame (a tween) stay on their step rasters.
    draw({10, 10, 62, 31});
    draw({10, 10, 58, 29});
    const long long steady = SpriteRaster::Count();
    for (int i = 0; i < 6; ++i) draw(i % 2 ? RectF{10, 10, 58, 29} : RectF{10, 10, 62, 31});
    EXPECT_EQ(SpriteRaster::Count(), steady);
}

// Rasters got ready side by side before a frame are the ones its draws use,
// and the frame looks as it does when each is rasterised as it is drawn.
TEST_F(RenderSoftware, PreparedRastersAreTheOnesDrawn) {
    const Sprite flag = Sprite::Load("sw_flag"), hills = Sprite::Load("sw_hills"),
                 sky = Sprite::Load("sw_sky");
    ASSERT_TRUE(flag && hills && sky);
    const Painter::SpriteRequest requests[] = {
        {&sky, {0, 0, 320, 180}},
        {&hills, {0, 40, 240, 135}},
        {&flag, {20, 20, 64, 32}},
        {&flag, {100, 30, 32.5f, 16.25f}},
        {&hills, {0, 40, 240, 135}}};  // the same raster twice
    auto drawAll = [&](Painter& p) {
        for (const auto& r : requests)
            p.DrawSprite(*r.sprite, r.dst, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
    };
    Frame(drawAll);  // one by one
    SDL_Surface* lazy = SDL_DuplicateSurface(offscreen.Surface());
    ASSERT_NE(lazy, nullptr);

    OffscreenRenderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.SetSize(offscreen.Surface()->w, offscreen.Surface()->h, error)) << error;
    SdlPainter& p = *fresh.GetPainter();
    const long long before = SpriteRaster::Count();
    p.BeginFrame();
    p.PrepareSprites({std::begin(requests), std::end(requests)});
    const long long prepared = SpriteRaster::Count();
    // The half-size flag is drawn from the whole one until that size has held.
    EXPECT_EQ(prepared, before + 3) << "each distinct raster made once";
    drawAll(p);
    p.EndFrame();
    fresh.Flush();
    EXPECT_EQ(SpriteRaster::Count(), prepared) << "the draws found every raster ready";
    EXPECT_EQ(Mismatch(fresh.Surface(), lazy, 0), 0.0);
    SDL_FreeSurface(lazy);
}

// Art copied 1:1 lands on the whole pixel that stretched art at the same
// place starts on, so a bar's back and its fill line up.
TEST_F(RenderSoftware, OneToOneArtLinesUpWithStretchedArt) {
    const Sprite flag = Sprite::Load("sw_flag");
    for (const float x : {20.0f, 20.3f, 20.5f, 20.8f}) {
        Frame([&](Painter& p) {
            p.Clear({0, 0, 0, 1});
            p.DrawSprite(flag, {x, 10, 64, 32}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});  // 1:1
            p.DrawSpriteFilled(flag, {x, 50, 64, 32}, 1, {1, 1, 1, 1});          // stretched copy
        });
        for (int col = 18; col < 26; ++col)
            EXPECT_EQ(PixelAt(offscreen.Surface(), col, 10 + 15).r,
                      PixelAt(offscreen.Surface(), col, 50 + 15).r)
                << "x " << x << ", column " << col;
    }
}

// ------------------------------------------------------------- raster cache

class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override { RasterCache::SetFolder((folder.Path() / "raster-cache").string()); }
    void TearDown() override { RasterCache::SetFolder(""); }
    testsupport::AssetRootScope assets{SoftwareAssets().string()};
    testsupport::TempDir folder{"skyguard-raster-cache"};
};

TEST_F(RasterCacheTest, ASecondRasterIsReadBackWithTheSamePixels) {
    const Sprite flag = Sprite::Load("sw_flag");
    const long long fromDisk = SpriteRaster::FromDiskCount();
    SDL_Surface* made = SpriteRaster::Rasterise(*flag.GetData(), 1.5f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SpriteRaster::FromDiskCount(), fromDisk);
    SDL_Surface* read = SpriteRaster::Rasterise(*flag.GetData(), 1.5f);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SpriteRaster::FromDiskCount(), fromDisk + 1);
    EXPECT_TRUE(SamePixels(made, read));
    SDL_FreeSurface(made);
    SDL_FreeSurface(read);
    // Only the entry itself is left in the folder: no temporary files.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path() / "raster-cache")) {
        EXPECT_EQ(e.path().extension(), ".raster") << e.path();
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Each file in the cache folder with its modification time.
std::map<std::string, std::filesystem::file_time_type> FolderState(
    const std::filesystem::path& dir) {
    std::map<std::string, std::filesystem::file_time_type> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out[e.path().filename().string()] = e.last_write_time();
    return out;
}

// A raster is exactly the size its entry is named by, also where the SVG
// loader's own rounding gives a pixel more; a second start reads every
// raster back and neither rasterises nor writes anything.
TEST_F(RasterCacheTest, AWarmStartRasterisesAndWritesNothing) {
    struct Case {
        const char* sprite;
        float scale;
        int w, h;
    };
    const Case cases[] = {{"sw_ground", 0.72f, 1440, 216}, {"sw_flag", 2, 128, 64}};
    for (const Case& c : cases) {
        const Sprite s = Sprite::Load(c.sprite);
        ASSERT_TRUE(s) << c.sprite;
        SDL_Surface* made = SpriteRaster::Rasterise(*s.GetData(), c.scale);
        ASSERT_NE(made, nullptr) << c.sprite;
        EXPECT_EQ(made->w, c.w) << c.sprite;
        EXPECT_EQ(made->h, c.h) << c.sprite;
        SDL_FreeSurface(made);
    }
    const auto before = FolderState(folder.Path() / "raster-cache");
    EXPECT_EQ(before.size(), std::size(cases));
    const long long fromDisk = SpriteRaster::FromDiskCount(), all = SpriteRaster::Count();
    // The next start: a fresh painter draws the same art at the same scale.
    OffscreenRenderer start;
    std::string error;
    ASSERT_TRUE(start.SetSize(320, 180, error)) << error;
    SdlPainter& p = *start.GetPainter();
    p.BeginFrame();
    p.SetArtScale(0.72f);
    p.DrawSprite(Sprite::Load("sw_ground"), {0, 0, 1440, 216}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
    p.SetArtScale(1);
    p.DrawSprite(Sprite::Load("sw_flag"), {0, 0, 128, 64}, 0, {0.5f, 0.5f}, {1, 1, 1, 1});
    p.EndFrame();
    EXPECT_EQ(SpriteRaster::Count() - all, 2);
    EXPECT_EQ(SpriteRaster::FromDiskCount() - fromDisk, 2) << "both read back, none rasterised";
    EXPECT_EQ(FolderState(folder.Path() / "raster-cache"), before) << "nothing written";
}

// Opening the cache removes what killed writes left behind, only that, and
// keeps the folder within its bound with every file in it counted.
TEST_F(RasterCacheTest, OpeningRemovesLeftoversAndCountsEveryFile) {
    namespace fs = std::filesystem;
    const fs::path dir = folder.Path() / "raster-cache";
    const fs::path outside = folder.Path() / "someone-elses.raster.tmp-1-AAAAAA";
    fs::create_directories(dir);
    auto file = [&](const fs::path& p, std::size_t bytes, std::chrono::minutes age) {
        rendertest::WriteFile(p, std::string(bytes, 'x'));
        fs::last_write_time(p, fs::file_time_type::clock::now() - age);
    };
    // A process that has ended: its temporary files are nobody's.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string live = std::to_string(::getppid());
    const std::string dead = std::to_string(gone);
    constexpr std::size_t kKb = 1024;
    using std::chrono::minutes;
    struct Case {
        std::string name;
        std::size_t bytes;
        minutes age;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"0000000000000001-8x8.raster.tmp-Q1w2E3", 50 * kKb, minutes(60),
         false},  // killed long ago
        {"0000000000000002-8x8.raster.tmp-" + dead + "-Q1w2E3", 50 * kKb, minutes(0), false},
        {"0000000000000003-8x8.raster.tmp-" + live + "-Q1w2E3", 100 * kKb, minutes(0), true},
        {"notes.txt", 150 * kKb, minutes(90), true},  // not the cache's: counted, kept
        // Six entries of 100 kB, the oldest first: 850 kB in all against a
        // bound of 800 kB, so the three oldest go (down to three quarters).
        {"00000000000000a1-8x8.raster", 100 * kKb, minutes(50), false},
        {"00000000000000a2-8x8.raster", 100 * kKb, minutes(40), false},
        {"00000000000000a3-8x8.raster", 100 * kKb, minutes(30), false},
        {"00000000000000a4-8x8.raster", 100 * kKb, minutes(20), true},
        {"00000000000000a5-8x8.raster", 100 * kKb, minutes(10), true},
        {"00000000000000a6-8x8.raster", 100 * kKb, minutes(5), true},
    };
    for (const Case& c : cases) file(dir / c.name, c.bytes, c.age);
    // A link named like a leftover leads out of the folder: neither it nor
    // what it leads to is touched.
    file(outside, 10, minutes(60));
    fs::create_symlink(outside, dir / "0000000000000004-8x8.raster.tmp-ZZZZZZ");

    RasterCache::SetFolder(dir.string(), 800 * kKb);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.kept) << c.name;
    EXPECT_TRUE(fs::is_symlink(dir / "0000000000000004-8x8.raster.tmp-ZZZZZZ"));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(RasterCacheTest, DamagedOrForeignEntriesAreIgnoredAndReplaced) {
    const Sprite flag = Sprite::Load("sw_flag");
    const auto& data = *flag.GetData();
    SDL_Surface* good = SpriteRaster::Rasterise(data, 1);
    ASSERT_NE(good, nullptr);
    const std::string path = RasterCache::EntryPath(data.contentHash, good->w, good->h);
    std::string original;
    {
        std::ifstream in(path, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(original.size(), 64u);
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
    };
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"truncated", [](std::string s) { return s.substr(0, s.size() - 7); }},
        {"a pixel changed", [](std::string s) { return s.replace(s.size() / 2, 1, 1, '\x7f'); }},
        {"longer", [](std::string s) { return s + "xx"; }},
        {"foreign", [](std::string s) { return std::string(s.size(), 'A'); }},
        {"other art",
         [](std::string s) { return s.replace(20, 1, 1, static_cast<char>(s.at(20) ^ 1)); }},
        {"other version", [](std::string s) { return s.replace(8, 1, 1, '\x09'); }},
    };
    for (const Case& c : cases) {
        rendertest::WriteFile(path, c.damage(original));
        LogCapture log;
        const long long fromDisk = SpriteRaster::FromDiskCount();
        SDL_Surface* again = SpriteRaster::Rasterise(data, 1);
        ASSERT_NE(again, nullptr) << c.what;
        EXPECT_EQ(SpriteRaster::FromDiskCount(), fromDisk) << c.what << ": rasterised again";
        EXPECT_TRUE(SamePixels(good, again)) << c.what;
        EXPECT_TRUE(log.Contains("raster cache")) << c.what << ": said so";
        SDL_FreeSurface(again);
        // The entry was written anew and serves the next start.
        SDL_Surface* next = SpriteRaster::Rasterise(data, 1);
        EXPECT_EQ(SpriteRaster::FromDiskCount(), fromDisk + 1) << c.what;
        SDL_FreeSurface(next);
    }
    // A folder where the entry would be is passed by, not read.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    SDL_Surface* around = SpriteRaster::Rasterise(data, 1);
    EXPECT_NE(around, nullptr);
    SDL_FreeSurface(around);
    SDL_FreeSurface(good);
}

TEST(PngWriter, WritesThePixelsItWasGiven) {
    testsupport::TempDir dir("skyguard-png");
    struct Case {
        const char* what;
        bool opaque;
    };
    for (const Case& c : {Case{"opaque", true}, Case{"with alpha", false}}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                    (c.opaque ? 0xff000000u : static_cast<Uint32>((x * 7) & 0xff) << 24) |
                    static_cast<Uint32>(x * 6) << 16 | static_cast<Uint32>(y * 11) << 8 |
                    static_cast<Uint32>((x * y) & 0xff);
        const std::string file = (dir.Path() / "shot.png").string();
        std::string error;
        ASSERT_TRUE(WritePngFast(s, file, error)) << error;
        SDL_Surface* back = IMG_Load(file.c_str());
        ASSERT_NE(back, nullptr) << c.what;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
        // Fully transparent pixels may come back with any colour: compare colour where seen.
        bool same = true;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Rgba a = PixelAt(s, x, y), b = PixelAt(argb, x, y);
                same = same && a.a == b.a && (a.a == 0 || (a.r == b.r && a.g == b.g && a.b == b.b));
            }
        EXPECT_TRUE(same) << c.what;
        SDL_FreeSurface(argb);
        SDL_FreeSurface(back);
        SDL_FreeSurface(s);
    }
    std::string error;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(WritePngFast(s, (dir.Path() / "no/such/folder/x.png").string(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    SDL_FreeSurface(s);
}

}  // namespace
