// The desktop window and its input.
#include "engine/render/game_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/render/world_renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// Shows the game in an SDL window and turns SDL events into InputFeed calls. Open starts SDL and
// makes the window, renderer and painter; the other calls need it to have succeeded. Poll drains
// the event queue, trying each event on HandleLifecycle before HandleEvent, and both leave flags
// for the caller to act on. UpdateView works out the letterboxed view, which pointer mapping, the
// painter's size and Render share. Render draws into that view, presents it, and passes the frame
// to CountStats when statistics are on.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
constexpr float kStickDeadZone = 0.15f;

// Works on key codes, not scan codes, so letters follow the user's keyboard layout. An unmapped
// key gives nullopt, and HandleEvent then drops it.
std::optional<Key> MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_w:
            return Key::W;
        case SDLK_s:
            return Key::S;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_AC_BACK:
            return Key::Back;
        default:
            return std::nullopt;
    }
}

// A stick axis pair in [-1, 1], y up, with a radial dead zone rescaled so
// that values start from 0 at its edge.
Vec2 Stick(Sint16 rawX, Sint16 rawY) {
    // A raw axis reaches -32768, which divides to just below -1, hence the clamp. SDL's stick y
    // grows downwards, so it is negated to point up.
    Vec2 v{std::clamp(rawX / 32767.0f, -1.0f, 1.0f), std::clamp(-rawY / 32767.0f, -1.0f, 1.0f)};
    const float len = v.Length();
    // Returning here also keeps a centred stick, with length 0, out of the division below.
    if (len < kStickDeadZone) return {};
    // A stick at (0.575, 0) gives (0.575 - 0.15) / 0.85 = 0.5, so the result is (0.5, 0). A corner
    // at (1, 1) has length 1.41 and is capped at 1, giving about (0.71, 0.71): the direction
    // stays, and the length never passes 1.
    const float scaled = std::min(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone));
    return v * (scaled / len);
}
}  // namespace

// Goes in reverse order of creation: the painter's textures belong to the renderer, and the
// renderer to the window. Each step checks its handle, so this also cleans up after an Open that
// failed half way.
GameWindow::~GameWindow() {
    painter_.reset();
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts the users of each subsystem, so this gives back just the one start made by Open.
    if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
}

// On failure, what was already made stays in the members for the destructor to release. Call it
// once for an object, as the handles are overwritten without being released.
bool GameWindow::Open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // SDL reads this hint when a texture is created, so it must be set before the painter makes
    // any. "1" asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The fallback does not ask for vsync, so presenting need not pace the frames on this path.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot start a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        Log::Info(std::string("renderer: ") + (info.name ? info.name : "?"));
    // Must come before the painter is made, which takes its size from view_. UpdateView skips the
    // null painter on this first call.
    UpdateView();
    painter_ = std::make_unique<SdlPainter>(renderer_, view_.w, view_.h);
    return true;
}

// Screen and the painter get the size of the view, not of the output, so the bars are no part of
// the game's coordinates. A 1600x1200 output gives a 1600x900 view at y 150.
void GameWindow::UpdateView() {
    // When the size cannot be read or is empty, the last view stays in use.
    if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ < 1 || outH_ < 1) return;
    view_ = LetterboxRect(outW_, outH_);
    Screen::SetSize(view_.w, view_.h);
    if (painter_) painter_->SetSize(view_.w, view_.h);
}

// Scales window units to output pixels, then maps those into the view. With an 800x600 window on a
// 1600x1200 output, a click at (400, 300) becomes output (800, 600) and, in the 1600x900 view at y
// 150, game position (800, 450). A click on a bar is clamped to the view's edge.
Vec2 GameWindow::FromWindow(float x, float y) const {
    // Window coordinates may differ from output pixels on high-density screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(outW_) / std::max(ww, 1);
    const float sy = static_cast<float>(outH_) / std::max(wh, 1);
    return OutputToGameView({x * sx, y * sy}, view_);
}

// SDL gives touches as 0..1 fractions of the window, so they scale straight to output pixels
// without the window's size.
Vec2 GameWindow::FromTouch(float nx, float ny) const {
    return OutputToGameView({nx * outW_, ny * outH_}, view_);
}

// Pointer id 0 is the mouse's, so 0 can also mean an unknown finger here. Pass `create` only when
// a finger goes down; a motion or release without a recorded press then gets 0 and is dropped.
int GameWindow::FingerId(SDL_FingerID f, bool create) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    if (!create) return 0;
    // The smallest free id from 1, so ids stay small and are reused.
    auto taken = [this](int v) {
        for (auto& [k, id] : fingers_)
            if (id == v) return true;
        return false;
    };
    // With ids 1 and 3 in use, the next finger gets 2.
    int id = 1;
    while (taken(id)) ++id;
    fingers_[f] = id;
    return id;
}

// Reads both axes of both sticks whichever one moved, because the dead zone depends on the length
// of the pair. The feed is told no pad id, so with several pads the one that moved last sets the
// values.
void GameWindow::ReadSticks(SDL_JoystickID which) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(which);
    if (!pad) return;
    InputFeed::SetGamepadLeft(Stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                    SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)));
    InputFeed::SetGamepadRight(Stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX),
                                     SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY)));
}

void GameWindow::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    repaint_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Done at once, not left to the next Render, so that pointer events later in
                    // the queue are mapped with the new view.
                    UpdateView();
                    repaint_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    repaint_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as synthetic mouse events; they come as fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                InputFeed::PointerDown(0, FromWindow(e.button.x, e.button.y));
            else
                InputFeed::PointerUp(0, FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Motion is passed on whether or not a button is held.
            InputFeed::PointerMove(0, FromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            InputFeed::PointerDown(FingerId(e.tfinger.fingerId, true),
                                   FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (int id = FingerId(e.tfinger.fingerId, false))
                InputFeed::PointerMove(id, FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (int id = FingerId(e.tfinger.fingerId, false)) {
                // The id is looked up before the erase, which then frees it for the next finger.
                InputFeed::PointerUp(id, FromTouch(e.tfinger.x, e.tfinger.y));
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_KEYDOWN:
            // The system repeats a held key; dropping the repeats leaves one KeyDown for each
            // press.
            if (e.key.repeat) break;
            if (auto k = MapKey(e.key.keysym.sym)) InputFeed::KeyDown(*k);
            break;
        case SDL_KEYUP:
            if (auto k = MapKey(e.key.keysym.sym)) InputFeed::KeyUp(*k);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removal and axis events it is an
            // instance id, so those look the pad up with SDL_GameControllerFromInstanceID.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                // Taken off the list before it is closed, or the destructor would close it a
                // second time.
                std::erase(pads_, pad);
                SDL_GameControllerClose(pad);
                // The pad that left sends no further axis events, so a stick held over at that
                // moment would otherwise stay so.
                InputFeed::SetGamepadLeft({});
                InputFeed::SetGamepadRight({});
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            ReadSticks(e.caxis.which);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer's textures are gone (a phone dropped the GL
            // context): each one is made again, and the picture drawn anew.
            Log::Info(e.type == SDL_RENDER_DEVICE_RESET
                          ? "render device reset: textures made again"
                          : "render targets reset: textures made again");
            if (painter_) painter_->RemakeTextures();
            repaint_ = true;
            break;
        case SDL_APP_LOWMEMORY:
            Log::Info("low memory: rasters not on screen dropped");
            if (painter_) painter_->DropUndrawn();
            break;
        default:
            break;
    }
}

// The "will" and "did" events of a pair set the same state, so getting either or both has the same
// effect.
bool GameWindow::HandleLifecycle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            repaint_ = true;
            return true;
        case SDL_APP_TERMINATING:
            terminating_ = true;
            return true;
        default:
            return false;
    }
}

// A quit event does not end the loop: the events behind it are still handled, and this one call
// returns false. terminating_ is never cleared, so every call after a termination returns false
// without polling.
bool GameWindow::Poll() {
    SDL_Event e;
    bool open = true;
    while (!terminating_ && SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            open = false;
        } else if (HandleLifecycle(e)) {
            // Tests the flag, not the event, so a return to the foreground clears it and draining
            // goes on.
            if (background_) break;
        } else {
            HandleEvent(e);
        }
    }
    return open && !terminating_;
}

void GameWindow::WaitForEvent(int ms) {
    // With a null event pointer SDL leaves the event in the queue, where the next Poll finds it.
    SDL_WaitEventTimeout(nullptr, ms);
}

void GameWindow::Render(World& world, const std::function<void(Painter&)>& overlay) {
    // Measured every frame, so a changed output size is picked up even before its event has been
    // handled.
    UpdateView();
    // Fill rectangles are placed relative to the viewport, so the one the last frame set must be
    // lifted before the bars are drawn.
    SDL_RenderSetViewport(renderer_, nullptr);
    // A GPU clears the whole target at next to no cost (and tiled mobile GPUs
    // then need not load the last frame). In software only the bars beside a
    // letterboxed view are filled: the view clears itself where it shows.
    if (!painter_->Software()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    } else if (view_.x > 0 || view_.y > 0 || view_.w < outW_ || view_.h < outH_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // Top, bottom, left and right. For a 1600x900 view at y 150 in a 1600x1200 output, the
        // first two are 150 high, at y 0 and y 1050, and the side bars have width 0 and are
        // skipped.
        const SDL_Rect bars[4] = {{0, 0, outW_, view_.y},
                                  {0, view_.y + view_.h, outW_, outH_ - view_.y - view_.h},
                                  {0, view_.y, view_.x, view_.h},
                                  {view_.x + view_.w, view_.y, outW_ - view_.x - view_.w, view_.h}};
        for (const SDL_Rect& b : bars)
            if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
    }
    const SDL_Rect vp{view_.x, view_.y, view_.w, view_.h};
    // Moves the origin to the view's corner and clips to it, so the painter can draw from (0, 0)
    // without knowing of the bars.
    SDL_RenderSetViewport(renderer_, &vp);
    const Uint64 start = SDL_GetPerformanceCounter();
    RenderWorld(world, *painter_);
    if (overlay) overlay(*painter_);
    painter_->EndFrame();
    SDL_RenderPresent(renderer_);
    if (logStats_) CountStats(start);
}

// Called after the present, so the time counted for a frame includes any wait for vsync. The sums
// grow until a second has passed, then one line is logged and they start again.
void GameWindow::CountStats(Uint64 start) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // The span starts where its first frame started, so that frame's own time counts towards the
    // second.
    if (statsFrames_ == 0) statsStart_ = start;
    const SdlPainter::FrameStats& f = painter_->LastFrame();
    ++statsFrames_;
    // Counter ticks to milliseconds: 50,000 ticks at 10,000,000 a second are 5 ms.
    statsMs_ += static_cast<double>(now - start) * 1000.0 / freq;
    statsDraws_ += f.drawCalls;
    statsUploads_ += f.uploads;
    statsUploadBytes_ += static_cast<long long>(f.uploadBytes);
    statsMostUploads_ = std::max(statsMostUploads_, f.uploads);
    const double seconds = static_cast<double>(now - statsStart_) / freq;
    // Tested only when a frame ends, so a span can run past one second; the frame rate is
    // therefore divided by the real length. Draw calls a frame are divided as integers: 250 over
    // 60 frames shows 4.
    if (seconds < 1) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "stats: %.0f frames/s, render %.2f ms a frame, %lld draw calls a frame, "
                  "%lld texture uploads (%.1f KB; at most %d in a frame), %.1f MB of "
                  "textures held (%zu)",
                  statsFrames_ / seconds, statsMs_ / statsFrames_, statsDraws_ / statsFrames_,
                  statsUploads_, static_cast<double>(statsUploadBytes_) / 1024.0, statsMostUploads_,
                  static_cast<double>(painter_->TextureBytes()) / (1 << 20),
                  painter_->TextureCount());
    Log::Info(line);
    // Zero also makes the next frame set a new statsStart_.
    statsFrames_ = 0;
    statsMs_ = 0;
    statsDraws_ = statsUploads_ = statsUploadBytes_ = 0;
    statsMostUploads_ = 0;
}

// Gives a whole picture or null, never a partly read one. It leaves the viewport reset, which
// Render does not mind as it sets its own.
SDL_Surface* GameWindow::ReadPicture() const {
    if (!renderer_) return nullptr;
    // SDL reads from the current viewport when given no rectangle, so without this the bars would
    // be missing.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                  s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}
