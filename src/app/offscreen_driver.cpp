// The offscreen mode (software rendering to PNG, no display) and the
// automation command "screenshot".
#include <memory>

#include "app/automation.h"
#include "app/run.h"
#include "engine/render/offscreen.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// The step is fixed however long a picture takes to render, so 60 frames hand the world one
// second.
constexpr float kFrameTime = 1.0f / 60.0f;

// The name must be longer than the suffix and the case must match: ".png" and "a.PNG" are both
// refused. NumberedFile relies on this check when it cuts four characters off.
bool EndsWithPng(const std::string& s) {
    return s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0;
}

// "shot.png", 60 -> "shot-000060.png"
std::string NumberedFile(const std::string& file, int frame) {
    // Room for the dash, the ten digits of the largest int and the terminator. Six digits is a
    // minimum width: frame 1234567 gives "-1234567".
    char num[16];
    std::snprintf(num, sizeof num, "-%06d", frame);
    return file.substr(0, file.size() - 4) + num + ".png";
}

// For RunOffscreen, which has no reply to put an error in: a failure is logged here and the caller
// turns it into exit code 1.
bool Shoot(OffscreenRenderer& r, World& world, const std::string& file) {
    r.Render(world);
    std::string error;
    if (!r.SavePng(file, error)) {
        Log::Error("screenshot: " + error);
        return false;
    }
    Log::Info("screenshot: wrote " + file);
    return true;
}

// Kept for the run: automation screenshots reuse its caches.
OffscreenRenderer& SharedRenderer() {
    // Built on the first call, so a run without screenshot commands never creates it.
    static OffscreenRenderer r;
    return r;
}

const AutomationCommand kScreenshot("screenshot", [](World& world, const Json& req, Json& ans,
                                                     std::string& err) {
    std::string file;
    if (!Automation::GetString(req, "file", file, err)) return false;
    // A NUL inside the name could pass the suffix test and yet end a C-style path early.
    if (!EndsWithPng(file) || file.find('\0') != std::string::npos) {
        err = "screenshot: \"file\" must name a .png file";
        return false;
    }
    OffscreenRenderer& r = SharedRenderer();
    // Set for each request, so the picture follows the current screen size.
    if (!r.SetSize(Screen::Width(), Screen::Height(), err)) return false;
    r.Render(world);
    if (!r.SavePng(file, err)) return false;
    ans["file"] = file;
    ans["width"] = Screen::Width();
    ans["height"] = Screen::Height();
    return true;
});
}  // namespace

int RunOffscreen(World& world, const Options& opts) {
    if (!EndsWithPng(opts.screenshot)) {
        Log::Error("--screenshot needs a file name ending in .png, not \"" + opts.screenshot +
                   "\"");
        return 1;
    }
    Screen::SetSize(opts.width, opts.height);
    OffscreenRenderer renderer;
    std::string error;
    if (!renderer.SetSize(opts.width, opts.height, error)) {
        Log::Error(error);
        return 1;
    }
    const std::string scene = opts.scene.empty() ? kStartScene : opts.scene;
    if (!world.LoadSceneNow(scene)) return 1;
    // Without --frames one frame runs. With 0 the loop is skipped and the single picture shows the
    // scene as loaded.
    const int frames = opts.frames < 0 ? 1 : opts.frames;
    int ran = 0;
    for (; ran < frames && !world.QuitRequested(); ++ran) {
        world.Frame(kFrameTime);
        InputFeed::EndFrame();
        const int n = ran + 1;
        // Testing for > 0 first keeps the remainder from dividing by zero. With every = 60 and 150
        // frames, pictures come after frames 60 and 120.
        if (opts.screenshotEvery > 0 && n % opts.screenshotEvery == 0 &&
            !Shoot(renderer, world, NumberedFile(opts.screenshot, n)))
            return 1;
    }
    // Comes after the loop, so it also writes the last frame when the world asked to quit early.
    if (opts.screenshotEvery == 0 && !Shoot(renderer, world, opts.screenshot)) return 1;
    world.NotifyApplicationQuit();
    return 0;
}
