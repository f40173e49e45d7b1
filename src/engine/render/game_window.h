// The desktop window: a resizable SDL window whose 16:9 game view is
// letterboxed into it, with mouse, touch, keyboard and gamepad input fed into
// InputFeed in game-view pixels (origin bottom-left, y up).
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/letterbox.h"
#include "engine/render/sdl_painter.h"

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Starts SDL video, events and game controllers and opens the window
    // `title` at `width` x `height`; false with `error` set.
    bool Open(const std::string& title, int width, int height, std::string& error);
    // Handles the pending events; false once the window was closed or the
    // app is terminating. It returns at once after the app went to the
    // background, before it drains more: a phone's SDL blocks the game in
    // its next event pump until the app comes back, and what the background
    // asks (pause, silence, save) must be done before that.
    bool Poll();
    // Sleeps until an event arrives or `ms` pass (used while suspended).
    void WaitForEvent(int ms);
    // Focus lost, minimised or in the background: the game does not advance.
    [[nodiscard]] bool Suspended() const { return minimised_ || !focused_ || background_; }
    // The app is in the background (a phone's home screen or another app in
    // front): from SDL's will/did enter background until its will/did enter
    // foreground. Nothing is drawn meanwhile: the surface may be gone.
    [[nodiscard]] bool InBackground() const { return background_; }
    // The picture on screen was lost or damaged (exposed, resized, restored)
    // since the last call: a window that is not advancing must draw it again.
    [[nodiscard]] bool TakeRepaint() { return std::exchange(repaint_, false); }
    // Draws `world` into the game view, then `overlay` over it, and shows it.
    void Render(World& world, const std::function<void(Painter&)>& overlay = {});
    [[nodiscard]] const ViewRect& View() const { return view_; }
    // What the renderer is given, frame by frame (see SdlPainter::FrameStats).
    [[nodiscard]] const SdlPainter* GetPainter() const { return painter_.get(); }
    // With `on`, a log line once a second: frames, frame time, draw calls,
    // texture uploads and their bytes, texture memory held.
    void LogStats(bool on) { logStats_ = on; }
    // The picture last shown (for tests); the caller frees it.
    [[nodiscard]] SDL_Surface* ReadPicture() const;

private:
    void UpdateView();
    void HandleEvent(const SDL_Event& e);
    // The app's life cycle as the system drives it; false for other events.
    bool HandleLifecycle(const SDL_Event& e);
    [[nodiscard]] Vec2 FromWindow(float x, float y) const;
    [[nodiscard]] Vec2 FromTouch(float nx, float ny) const;
    int FingerId(SDL_FingerID f, bool create);
    void ReadSticks(SDL_JoystickID which);
    void CountStats(Uint64 start);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    bool sdlStarted_ = false;
    ViewRect view_;
    int outW_ = 1, outH_ = 1;
    bool focused_ = true, minimised_ = false;
    bool background_ = false, terminating_ = false;
    bool repaint_ = false;
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> pointer id 1..
    std::vector<SDL_GameController*> pads_;
    // The statistics of the second being counted.
    bool logStats_ = false;
    Uint64 statsStart_ = 0;
    int statsFrames_ = 0;
    double statsMs_ = 0;
    long long statsDraws_ = 0, statsUploads_ = 0, statsUploadBytes_ = 0;
    int statsMostUploads_ = 0;
};
