// The window mode: real time, paced to the target frame rate, paused while
// the window has no focus or is minimised. A paused window still shows the
// game, dimmed under the pause overlay, and draws it again whenever its
// picture is lost (another window passed over it, a resize). In the
// background (a phone's home screen) the game is paused the same way (the
// world's pause notification saves what is pending, the profile among it),
// its sound is held, and nothing is drawn; coming back resumes both. The
// app terminating, a window close and a signal to end run the quit step.
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/identity.h"
#include "app/pause_overlay.h"
#include "app/quit_signal.h"
#include "app/run.h"
#include "autoplay/replay.h"
#include "engine/render/game_window.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
constexpr float kMaxFrameSeconds = 0.1f;  // a stall (drag, breakpoint) counts as one long frame
constexpr int kDefaultFps = 60;

int Quit(World& world) {
    world.NotifyApplicationQuit();
    return 0;
}
}  // namespace

namespace {
// The window's loop. A replay gives each frame its recorded length (and says
// when it has no more); otherwise a frame is as long as real time says.
int Loop(World& world, const Options& opts, const std::string& scene, Replay::Player* replay) {
    using Clock = std::chrono::steady_clock;
    GameWindow window;
    std::string error;
    if (!window.Open(Identity::kTitle, opts.width, opts.height, error)) {
        Log::Error(error);
        return 1;
    }
    window.LogStats(opts.stats);
    if (!world.LoadSceneNow(scene)) return 1;
    if (replay) replay->Attach(world);
    std::int64_t replayed = 0;

    bool paused = false, background = false;
    int frames = 0;
    auto fps = [] {
        return Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : kDefaultFps;
    };
    auto last = Clock::now() - std::chrono::microseconds(1000000 / fps());
    for (;;) {
        const auto frameStart = Clock::now();
        if (!window.Poll() || QuitSignal::Raised()) return Quit(world);
        if (window.Suspended() != paused) {
            paused = window.Suspended();
            world.NotifyApplicationPause(paused);
            InputFeed::Reset();  // no key or pointer stays held across the pause
            last = Clock::now();
            if (paused && !window.InBackground()) window.Render(world, DrawPauseOverlay);
        }
        if (window.InBackground() != background) {
            background = window.InBackground();
            Audio::SetPaused(background);
        }
        if (paused) {
            if (window.TakeRepaint() && !background) window.Render(world, DrawPauseOverlay);
            window.WaitForEvent(100);
            continue;
        }
        float dt = std::chrono::duration<float>(frameStart - last).count();
        dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
        last = frameStart;
        if (replay) {
            // To its last frame, or to the first one that diverged.
            if (replayed >= replay->Frames() || replay->Diverged())
                return replay->Finish(world) ? Quit(world) : (Quit(world), 3);
            dt = replay->FrameTime(++replayed);
        }
        world.Frame(dt);
        InputFeed::EndFrame();
        if (world.QuitRequested()) return Quit(world);
        window.Render(world);
        if (opts.frames >= 0 && ++frames >= opts.frames) return Quit(world);
        const auto due = frameStart + std::chrono::microseconds(1000000 / fps());
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
}
}  // namespace

int RunWindow(World& world, const Options& opts) {
    return Loop(world, opts, opts.scene.empty() ? kStartScene : opts.scene, nullptr);
}

int RunWindowReplay(World& world, const Options& opts, Replay::Player& player) {
    return Loop(world, opts, player.GetHeader().scene, &player);
}
