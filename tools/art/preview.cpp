// Rasterises SVG sprites with SDL2_image (the same nanosvg path the game uses), writes one PNG
// per sprite and a contact sheet on a checkerboard so transparency and outlines are visible.
// Build: g++ -O2 -o /tmp/art/preview preview.cpp $(pkg-config --libs --cflags sdl2 SDL2_image)
// Run:   /tmp/art/preview /tmp/art/out ../../assets/sprites/*.svg
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR file.svg...\n", argv[0]);
        return 2;
    }
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    const std::string outDir = argv[1];
    std::vector<SDL_Surface*> loaded;
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        SDL_Surface* s = IMG_Load(argv[i]);
        if (!s) {
            std::fprintf(stderr, "FAILED %s: %s\n", argv[i], IMG_GetError());
            ++failures;
            continue;
        }
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.size() - 4);
        IMG_SavePNG(s, (outDir + "/" + name + ".png").c_str());
        std::printf("%-24s %dx%d", name.c_str(), s->w, s->h);
        if (s->w == 2000) {  // scenery tile: the first and last columns must join without a step
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            double diff = 0;
            for (int y = 0; y < c->h; ++y) {
                const Uint8* row = static_cast<Uint8*>(c->pixels) + y * c->pitch;
                for (int k = 0; k < 4; ++k) diff += std::abs(row[k] - row[(c->w - 1) * 4 + k]);
            }
            std::printf("  seam: mean step %.2f per channel", diff / (c->h * 4.0));
            SDL_FreeSurface(c);
        }
        std::printf("\n");
        loaded.push_back(s);
    }
    // Contact sheet: sprites scaled to fit 220 px cells (large tiles shrink), on a checkerboard.
    const int cell = 220, cols = 6;
    const int rows = (static_cast<int>(loaded.size()) + cols - 1) / cols;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cell * cols, cell * std::max(rows, 1),
                                                        32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < sheet->h; y += 10)
        for (int x = 0; x < sheet->w; x += 10) {
            SDL_Rect r{x, y, 10, 10};
            const bool dark = ((x / 10) + (y / 10)) % 2;
            SDL_FillRect(sheet, &r,
                         dark ? SDL_MapRGB(sheet->format, 150, 150, 160)
                              : SDL_MapRGB(sheet->format, 190, 190, 200));
        }
    for (size_t i = 0; i < loaded.size(); ++i) {
        SDL_Surface* s = loaded[i];
        const double k = std::min(1.0, std::min((cell - 10.0) / s->w, (cell - 10.0) / s->h));
        const int w = static_cast<int>(s->w * k), h = static_cast<int>(s->h * k);
        SDL_Rect dst{static_cast<int>(i % cols) * cell + (cell - w) / 2,
                     static_cast<int>(i / cols) * cell + (cell - h) / 2, w, h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(s, nullptr, sheet, &dst);
        SDL_FreeSurface(s);
    }
    IMG_SavePNG(sheet, (outDir + "/sheet.png").c_str());
    SDL_FreeSurface(sheet);
    IMG_Quit();
    SDL_Quit();
    return failures ? 1 : 0;
}
