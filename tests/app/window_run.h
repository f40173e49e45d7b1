// The window mode run inside a test, on SDL's dummy video driver, with its
// saved data in `dataDir` and a hook at the start of every frame: for tests
// that drive the window driver with SDL's own events.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/options.h"
#include "app/run.h"
#include "platform/app.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/game_fixture.h"

namespace testsupport {

// The profile record in the saved data of `dataDir`, or null when none was
// written.
inline nlohmann::json SavedProfile(const std::filesystem::path& dataDir) {
    using Json = nlohmann::json;
    const Json prefs = Json::parse(ReadFile(dataDir / "prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs["keys"].contains("user.dat")) return nullptr;
    return Json::parse(prefs["keys"]["user.dat"]["value"].get<std::string>(), nullptr, false);
}

// Pushes an SDL event of `type` (any thread may).
inline void PushSdlEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// Runs `scene` in a window until the run ends; `setUp` makes what the world
// holds before the scene loads (marked to survive it), `frameStart` runs at
// the start of each frame with its number (1, 2, ...). Returns the exit code.
inline int RunWindowHere(const std::string& dataDir, const std::string& scene,
                         const std::function<void(World&)>& setUp,
                         const std::function<void(World&, int)>& frameStart) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    PrefsStore::Open(dataDir);
    const bool headless = Application::IsHeadless();
    Application::SetHeadless(false);
    int code = -1;
    {
        World world;
        if (setUp) setUp(world);
        int frame = 0;
        world.AddInputSource([&](World& w) { frameStart(w, ++frame); });
        Options opts;
        opts.scene = scene;
        opts.width = 320;
        opts.height = 180;
        code = RunWindow(world, opts);
    }
    Application::SetHeadless(headless);
    Screen::SetSize(1280, 720);
    return code;
}

}  // namespace testsupport
