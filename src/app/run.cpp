// Service set-up and the headless mode.
#include "app/run.h"

#include "app/identity.h"
#include "app/start_checks.h"
#include "engine/render/raster_cache.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/world.h"

#ifndef __ANDROID__
#include "host/desktop_host.h"
#endif

int RunHeadless(World& world, const Options& opts) {
    const std::string scene = opts.scene.empty() ? kStartScene : opts.scene;
    if (!world.LoadSceneNow(scene)) return 1;
    HeadlessDriver driver(world);
    int frames = opts.frames < 0 ? 600 : opts.frames;
    int ran = driver.Run(frames);
    world.NotifyApplicationQuit();
    Log::Info("headless: ran " + std::to_string(ran) + " frames of \"" + scene + "\"");
    return 0;
}

int RunProgram(const Options& opts) {
    Identity::Apply();
    std::string error;
    if ((!opts.scene.empty() && !CheckScene(opts.scene, error)) ||
        (!opts.dataDir.empty() && !CheckDataDir(opts.dataDir, error))) {
        Log::Error(error);
        return 1;
    }
    if (!opts.package.empty()) Application::SetIdentifier(opts.package);
    if (opts.seed) {
        // A repeatable run: the generator starts from the seed, and the clock
        // it is reseeded from (the wave spawner does when it starts) stands
        // still at the seed's milliseconds.
        const std::uint64_t seed = *opts.seed;
        Random::InitState(seed);
        Random::SetClock([seed] { return seed; });
    }
    const std::string dataDir = opts.dataDir.empty() ? PrefsStore::DefaultDataDir() : opts.dataDir;
    PrefsStore::Open(dataDir);
    // Scenery rasters are kept beside the saved progress, so a start reads them
    // instead of rasterising the art again.
    RasterCache::SetFolder(dataDir + "/raster-cache");
#ifndef __ANDROID__
    // The desktop host stands in for the Android host: its channel and ad fill.
    DesktopHost::Settings host = DesktopHost::Shared()->GetSettings();
    host.channel = opts.channel;
    host.fill = opts.ads != "nofill";
    DesktopHost::Shared()->Configure(host);
    // Under automation a web page the game opens (the store page) is recorded
    // as a host call instead, so that no browser starts.
    if (opts.automation)
        Application::SetUrlOpener([](const std::string& url) {
            DesktopHost::Shared()->OpenUrl(url);
            return true;
        });
#endif
    const bool offscreen = !opts.screenshot.empty();
    Application::SetHeadless(opts.headless || opts.automation || offscreen);
    World world;
    if (opts.automation) return RunAutomation(world, opts);
    if (offscreen) return RunOffscreen(world, opts);
    if (opts.headless) return RunHeadless(world, opts);
    return RunWindow(world, opts);
}
