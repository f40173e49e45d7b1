// Font lookup without fontconfig: a fixed system path, then the game's assets.
#include "engine/render/fonts.h"

#include <algorithm>
#include <filesystem>
#include <list>
#include <memory>

#include "platform/assets.h"
#include "platform/log.h"

namespace {
// Finds one font file and hands it out opened at the pixel sizes asked for. FontPath searches once
// and keeps the answer, even an empty one, so a font added later goes unnoticed. AtSize tries its
// list of open sizes first; on a miss it starts SDL_ttf if needed and opens the file. That list
// owns the fonts, so callers must not close them.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string FindFont() {
    std::error_code ec;
    if (std::filesystem::is_regular_file(kSystemFont, ec)) return kSystemFont;
    const std::filesystem::path dir = std::filesystem::path(Assets::Root()) / "fonts";
    std::vector<std::string> found;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") found.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the choice repeatable.
    std::sort(found.begin(), found.end());
    if (!found.empty()) return found.front();
    Log::Error(std::string("no font found: install fonts-wqy-microhei (") + kSystemFont +
               ") or put a .ttf/.ttc in " + dir.string() + "; text will not be drawn");
    return {};
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
}  // namespace

namespace Fonts {
const std::string& FontPath() {
    static const std::string path = FindFont();
    return path;
}

TTF_Font* AtSize(int pixelSize) {
    // The sizes open, the most recently used first: each costs some 400 kB
    // (the face and its glyph cache), so only the last few stay open.
    static std::list<std::pair<int, std::unique_ptr<TTF_Font, FontCloser>>> fonts;
    // Clamped before the lookup, so sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if (it->first == pixelSize) {
            // Splicing relinks the entry without reopening the font, so pointers already handed
            // out stay valid.
            fonts.splice(fonts.begin(), fonts, it);
            return fonts.front().second.get();
        }
    if (FontPath().empty()) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(FontPath().c_str(), pixelSize);
    if (!f) {
        // Logs the failure once, though each later call tries to open the font again.
        static bool told = false;
        if (!told) Log::Error("cannot open font " + FontPath() + ": " + TTF_GetError());
        told = true;
        return nullptr;
    }
    fonts.emplace_front(pixelSize, std::unique_ptr<TTF_Font, FontCloser>(f));
    while (fonts.size() > kOpenSizes) fonts.pop_back();
    return f;
}
}  // namespace Fonts
