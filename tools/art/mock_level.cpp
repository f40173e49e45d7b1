// Composes a mock level frame (1280x720) from the SVG sprites, the way the game lays them out:
// 100 px of SVG = 1 world unit, camera half-height 5 units, so 72 screen px per unit. Also writes
// tiles.png with each scenery tile drawn twice side by side to check the seams, and
// menu.png with the result panel, banner, buttons and overlays on the interface canvas.
// Build: g++ -O2 -o /tmp/art/mock mock_level.cpp $(pkg-config --libs --cflags sdl2 SDL2_image
// SDL2_ttf) Run:   /tmp/art/mock assets/sprites /tmp/art
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include "platform/world.h"

namespace {

constexpr float kUnit = 72.0f;  // screen px per world unit at 720 px height
std::string gDir;
SDL_Renderer* gR = nullptr;
TTF_Font* gFont = nullptr;
SDL_Surface* gTarget = nullptr;
std::map<std::string, SDL_Texture*> gCache;
std::map<SDL_Texture*, SDL_Surface*> gSurfaces;

// Loads NAME.svg rasterised at its size times k, cached per (name, k).
SDL_Texture* Tex(const std::string& name, float k, int* w, int* h) {
    const std::string path = gDir + "/" + name + ".svg";
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        std::fprintf(stderr, "missing %s\n", path.c_str());
        return nullptr;
    }
    SDL_Surface* natural = IMG_LoadSVG_RW(rw);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    const int tw = static_cast<int>(std::lround(natural->w * k));
    const int th = static_cast<int>(std::lround(natural->h * k));
    SDL_FreeSurface(natural);
    const std::string key = name + "@" + std::to_string(tw) + "x" + std::to_string(th);
    *w = tw;
    *h = th;
    if (auto it = gCache.find(key); it != gCache.end()) {
        SDL_RWclose(rw);
        return it->second;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, tw, th);
    SDL_RWclose(rw);
    SDL_Texture* t = SDL_CreateTextureFromSurface(gR, s);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    gSurfaces[t] = s;
    gCache[key] = t;
    return t;
}

// Draws a sprite centred at world (x, y), rotated counter-clockwise by deg.
void World(const std::string& name, float x, float y, float deg = 0, float sx = 1, Uint8 a = 255) {
    int w, h;
    SDL_Texture* t = Tex(name, kUnit / 100.0f, &w, &h);
    if (!t) return;
    SDL_SetTextureAlphaMod(t, a);
    SDL_FRect d{640 + x * kUnit - w * sx / 2, 360 - y * kUnit - h / 2.0f, w * sx, float(h)};
    if (deg == 0 && sx > 0 && a == 255) {
        // The software renderer crops large copies that start off screen; a plain blit clips
        // correctly.
        SDL_RenderFlush(gR);
        SDL_Rect r{static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)), w, h};
        SDL_BlitSurface(gSurfaces[t], nullptr, gTarget, &r);
        return;
    }
    if (sx < 0) {
        d.x += d.w;
        d.w = -d.w;
    }
    SDL_RenderCopyExF(gR, t, nullptr, &d, -deg, nullptr,
                      sx < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Draws an interface sprite centred at canvas px (x, y); fill < 1 crops it from the right.
void Ui(const std::string& name, float x, float y, float k = 1, float fill = 1, Uint8 a = 255) {
    int w, h;
    SDL_Texture* t = Tex(name, k, &w, &h);
    if (!t) return;
    SDL_SetTextureAlphaMod(t, a);
    SDL_Rect src{0, 0, static_cast<int>(w * fill), h};
    SDL_FRect d{x - w / 2.0f, y - h / 2.0f, w * fill, float(h)};
    SDL_RenderCopyF(gR, t, &src, &d);
}

void Text(const char* utf8, float x, float y, int size, SDL_Color c) {
    if (!gFont) return;
    TTF_SetFontSize(gFont, size);
    SDL_Surface* s = TTF_RenderUTF8_Blended(gFont, utf8, c);
    SDL_Texture* t = SDL_CreateTextureFromSurface(gR, s);
    SDL_FRect d{x - s->w / 2.0f, y - s->h / 2.0f, float(s->w), float(s->h)};
    SDL_RenderCopyF(gR, t, nullptr, &d);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
}

void Save(SDL_Surface* target, const std::string& path) {
    IMG_SavePNG(target, path.c_str());
    std::printf("wrote %s\n", path.c_str());
}

// Writes a 2x enlargement of a part of the frame, to look at details.
void Zoom(SDL_Surface* frame, SDL_Rect area, const std::string& path) {
    SDL_Surface* z =
        SDL_CreateRGBSurfaceWithFormat(0, area.w * 2, area.h * 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(frame, &area, z, nullptr);
    Save(z, path);
    SDL_FreeSurface(z);
}

// The tank as the level scene assembles it; body centre at (x, y), turret angle in degrees.
void Tank(float x, float y, float aim, float wheelTurn) {
    const float wheelX[] = {-0.78f, -0.26f, 0.26f, 0.78f};
    World("tank_body", x, y);
    for (float wx : wheelX) World("tank_wheel", x + wx, y - 0.20f, wheelTurn);
    const float tx = x - 0.10f, ty = y + 0.42f;
    World("tank_barrel", tx, ty, aim);
    World("tank_turret", tx, ty, aim);
    World("health_bar_bg", x, y + 1.05f);
    int w, h;
    Tex("health_bar_fill", kUnit / 100.0f, &w, &h);
    World("health_bar_fill", x - w * 0.35f / 2 / kUnit, y + 1.05f, 0, 0.65f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SPRITEDIR OUTDIR\n", argv[0]);
        return 2;
    }
    gDir = argv[1];
    const std::string out = argv[2];
    SDL_Init(0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth rotated sprites, as the game does
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    gFont = TTF_OpenFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 28);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    gR = SDL_CreateSoftwareRenderer(frame);
    gTarget = frame;
    SDL_SetRenderDrawBlendMode(gR, SDL_BLENDMODE_BLEND);
    const SDL_Color white{255, 255, 255, 255};

    // --- level frame -------------------------------------------------------------------------
    // Each layer at its own scroll offset, both tiles of a layer before the next layer.
    const struct {
        const char* name;
        float offset, y;
    } layers[] = {{"sky", 4, 0},
                  {"mountains", 7, 0.0f},
                  {"hills", 13, -1.5f},
                  {"ground", 9.5f, -6.275f},
                  {"ground_front", 9.5f, -3.9f}};
    for (const auto& layer : layers)
        for (float tile : {0.0f, 20.0f}) World(layer.name, tile - layer.offset, layer.y);
    World("boss", 0.5f, 3.4f);
    World("boss_gun", -1.2f, 2.3f, 200);
    World("boss_gun", 2.2f, 2.3f, 235);
    World("bomber", 4.5f, 1.2f);
    World("bomber", -5.0f, 2.0f, 0, -1);
    World("bomb", 4.2f, 0.2f);
    World("explosion_2", -4.6f, 2.2f);
    World("boss_bullet", -1.8f, 1.5f);
    World("star", -2.6f, -1.6f, 12);
    World("star", -1.9f, -2.1f, -20);
    World("smoke", -4.9f, 1.4f, 0, 1, 160);
    World("debris", -4.0f, 1.6f, 35);
    World("debris", -5.4f, 2.8f, 100);
    Tank(-2.0f, -2.72f, 38, 20);
    World("muzzle_flash", -2.1f + std::cos(0.663f) * 1.25f, -2.3f + std::sin(0.663f) * 1.25f, 38);
    World("bullet", -2.1f + std::cos(0.663f) * 2.1f, -2.3f + std::sin(0.663f) * 2.1f, 38);
    World("bullet", -2.1f + std::cos(0.663f) * 3.3f, -2.3f + std::sin(0.663f) * 3.3f, 38);
    World("rocket", 1.0f, -0.4f, 30);
    World("hit_flash", 3.9f, 1.4f);

    // HUD on the 1280x720 canvas.
    Ui("ui_timebar_bg", 640, 36);
    Ui("ui_timebar_fill", 640, 36, 1, 0.62f);
    Ui("ui_label_bg", 140, 40);
    Ui("ui_score_icon", 62, 40, 0.7f);
    Text("分数: 300", 150, 40, 26, white);
    Ui("ui_label_bg", 1140, 40);
    Ui("ui_star_icon", 1062, 40, 0.7f);
    Text("星星: 4", 1150, 40, 26, white);
    Ui("ui_joystick_base", 170, 560, 0.9f);
    Ui("ui_joystick_knob", 205, 560, 0.9f);
    Ui("ui_joystick_base", 1110, 560, 0.9f, 1, 130);
    Ui("ui_joystick_knob", 1110, 560, 0.9f, 1, 130);
    SDL_RenderPresent(gR);
    Save(frame, out + "/mock_level.png");
    Zoom(frame, {300, 420, 400, 300}, out + "/zoom_tank.png");
    Zoom(frame, {560, 100, 720, 260}, out + "/zoom_sky.png");

    // --- result panel and overlays -----------------------------------------------------------
    SDL_SetRenderDrawColor(gR, 20, 24, 40, 150);
    SDL_RenderFillRect(gR, nullptr);
    Ui("ui_panel", 640, 390);
    Ui("ui_banner", 640, 190);
    Text("你赢了", 640, 178, 44, white);
    Ui("ui_star_icon", 540, 330);
    Text("星星: 12", 680, 330, 34, {90, 60, 30, 255});
    Ui("ui_score_icon", 540, 410);
    Text("分数: 1500", 680, 410, 34, {90, 60, 30, 255});
    Ui("ui_button_orange", 490, 530);
    Text("复活", 490, 524, 34, white);
    Ui("ui_button_green", 790, 530);
    Text("下一关", 790, 524, 34, white);
    Ui("ui_close", 930, 210);
    Ui("ui_toast_bg", 640, 660);
    Text("奖励已领取", 640, 660, 28, white);
    Ui("ui_spinner", 110, 640, 0.8f);
    SDL_RenderPresent(gR);
    Save(frame, out + "/menu.png");

    SDL_SetRenderDrawColor(gR, 40, 40, 40, 255);
    SDL_RenderClear(gR);
    Ui("ui_ad_frame", 640, 360, 1.2f);
    Ui("ui_close", 1140, 90);
    Ui("crate", 200, 600);
    Ui("ball", 320, 610);
    Ui("demo_car", 500, 610);
    Ui("demo_trigger", 760, 560);
    Ui("demo_sprite", 760, 560);
    Ui("demo_ground", 640, 700, 0.64f);
    SDL_RenderPresent(gR);
    Save(frame, out + "/misc.png");

    // --- tile seams: each tile twice side by side, shrunk to fit 1280 px across --------------
    SDL_DestroyRenderer(gR);
    SDL_Surface* seams = SDL_CreateRGBSurfaceWithFormat(0, 1280, 1000, 32, SDL_PIXELFORMAT_RGBA32);
    gR = SDL_CreateSoftwareRenderer(seams);
    SDL_SetRenderDrawColor(gR, 255, 0, 255, 255);
    SDL_RenderClear(gR);
    float y = 0;
    for (const char* name :
         {"sky", "mountains", "hills", "ground_front", "ground", "demo_ground"}) {
        int w, h;
        SDL_Texture* t = Tex(name, 0.32f, &w, &h);
        for (int i = 0; i < 2; ++i) {
            SDL_FRect d{float(i * w), y, float(w), float(h)};
            SDL_RenderCopyF(gR, t, nullptr, &d);
        }
        y += h + 6;
    }
    SDL_RenderPresent(gR);
    Save(seams, out + "/tiles.png");
    return 0;
}
