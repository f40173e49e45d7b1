// Offscreen rendering.
#include "engine/render/offscreen.h"

#include "engine/render/png_writer.h"
#include "engine/render/world_renderer.h"
#include "platform/world.h"

// Draws a world into a surface in memory with SDL's software renderer and can save it as a PNG.
// SetSize makes the surface, renderer and painter as one set and must succeed before Render draws
// or SavePng has pixels to write. The set is taken down painter first, then the renderer, then the
// surface, as each one uses the next.
OffscreenRenderer::~OffscreenRenderer() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::SetSize(int width, int height, std::string& error, SdlPainter::Path path) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        error = "offscreen size " + std::to_string(width) + "x" + std::to_string(height) +
                " is out of range";
        return false;
    }
    // An unchanged size and path keep the painter, and with it the rasters it has cached.
    if (surface_ && surface_->w == width && surface_->h == height && path_ == path) return true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot make an offscreen surface: ") + SDL_GetError();
        return false;
    }
    // The new surface and renderer are both made before the old ones are let go, so a failure
    // leaves the previous set working.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        error = std::string("cannot start the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return false;
    }
    // A software renderer draws on the surface it was made for: a new size
    // takes a new renderer, and new textures with it.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    path_ = path;
    painter_ = std::make_unique<SdlPainter>(renderer_, width, height, path);
    painter_->SetTargetSurface(surface_);
    return true;
}

void OffscreenRenderer::Render(World& world) {
    if (!renderer_) return;
    SDL_RenderSetViewport(renderer_, nullptr);
    RenderWorld(world, *painter_);
    painter_->EndFrame();
    SDL_RenderPresent(renderer_);  // the software renderer draws its queued commands here
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = "nothing rendered yet";
        return false;
    }
    return WritePngFast(surface_, path, error);
}
