// Rendering with no display: the software renderer on an SDL surface.
// Reusable: the automation screenshots keep one and resize it as needed.
#pragma once

#include <memory>
#include <string>

#include "engine/render/sdl_painter.h"

class OffscreenRenderer {
public:
    OffscreenRenderer() = default;
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Makes (or keeps, when the size is unchanged) a `width` x `height`
    // surface; false with `error` set. A new size starts new raster caches.
    // `path` as SdlPainter takes it: AsGpu draws as on a phone's GPU.
    bool SetSize(int width, int height, std::string& error,
                 SdlPainter::Path path = SdlPainter::Path::AsRenderer);
    // Draws `world` (see RenderWorld) into the surface.
    void Render(World& world);
    // Writes the surface as a PNG; false with `error` set.
    bool SavePng(const std::string& path, std::string& error) const;

    // Carries out what was drawn through the painter since the last flush.
    void Flush() {
        if (renderer_) SDL_RenderFlush(renderer_);
    }
    [[nodiscard]] SDL_Surface* Surface() const { return surface_; }
    [[nodiscard]] SdlPainter* GetPainter() const { return painter_.get(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    SdlPainter::Path path_ = SdlPainter::Path::AsRenderer;
};
