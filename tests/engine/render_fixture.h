// Shared set-up of the rendering tests: a temporary asset folder with a few
// small sprites of known colours, and pixel reading from offscreen surfaces.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/offscreen.h"
#include "platform/assets.h"
#include "platform/sprites.h"
#include "platform/world.h"
#include "support/game_fixture.h"

namespace rendertest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
    Rgba c;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return c;
    Uint32 p = 0;
    const Uint8* at =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&p, at, sizeof p);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Whether two ARGB8888 surfaces hold the same pixels.
inline bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// Within a few levels of a colour given in 0..255.
inline bool Near(Rgba c, int r, int g, int b, int tol = 12) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The temporary asset folder, made once per test binary run and removed
// when it exits.
inline const std::filesystem::path& AssetDir() {
    static const testsupport::TempDir folder("skyguard-render");
    static const std::filesystem::path dir = [] {
        const std::filesystem::path& d = folder.Path();
        auto svg = [](const std::string& body, int w = 100, int h = 100) {
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                   "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                   " " + std::to_string(h) + "\">" + body + "</svg>";
        };
        WriteFile(d / "sprites/rt_square.svg",
                  svg("<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/>"));
        WriteFile(d / "sprites/rt_halves.svg",
                  svg("<rect width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
                      "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#0000ff\"/>"));
        WriteFile(
            d / "sprites/rt_wide.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 50\"><rect width=\"300\" "
            "height=\"50\" fill=\"#00ff00\"/></svg>");
        WriteFile(d / "sprites/rt_broken.svg", "this is not an image");
        // A 40x20 PNG made with SDL itself.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 0, 255));
        std::filesystem::create_directories(d / "sprites");
        IMG_SavePNG(s, (d / "sprites/rt_dot.png").c_str());
        SDL_FreeSurface(s);
        return d;
    }();
    return dir;
}

// Points the asset root at the temporary folder and uses a small game view.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(offscreen.SetSize(320, 180, error)) << error;
    }
    testsupport::AssetRootScope assets{AssetDir().string()};
    testsupport::ScreenAndInputScope screen{320, 180};
    // A camera at the origin looking at z = 0, half height 5 units (18 px per unit here).
    Camera* MakeCamera(Color background = {0, 0, 0, 1}) {
        GameObject* o = world.CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform->localPosition = {0, 0, -10};
        auto* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        return c;
    }
    SpriteRenderer* MakeSprite(const std::string& name, const std::string& sprite, Vec3 pos,
                               Vec3 scale, Color color = {1, 1, 1, 1}) {
        GameObject* o = world.CreateObject(name);
        o->transform->localPosition = pos;
        o->transform->localScale = scale;
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Load(sprite);
        r->color = color;
        return r;
    }
    // The pixel where the main camera shows a world point.
    Rgba At(Vec3 worldPoint) {
        Vec3 s = Camera::Main()->WorldToScreenPoint(worldPoint);
        return PixelAt(offscreen.Surface(), static_cast<int>(s.x),
                       static_cast<int>(Screen::Height() - s.y));
    }

    World world;
    OffscreenRenderer offscreen;
};

}  // namespace rendertest
