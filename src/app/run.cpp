// Service set-up and the headless mode.
#include "app/run.h"

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/automation.h"
#include "app/host_stand_in.h"
#include "app/identity.h"
#include "app/quit_signal.h"
#include "app/start_checks.h"
#include "autoplay/autoplay.h"
#include "autoplay/replay.h"
#include "engine/render/raster_cache.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {
// A bot left to play headless stops when the level has ended, or after this
// many frames (20 minutes of play).
constexpr int kAutoplayFrames = 20 * 60 * 60;

bool LevelEnded(World& world) {
    return Replay::OutcomeOf(world).result != "none";
}

// The whole run from the replay's first frame to its last, with the frame
// times it was recorded with, or to the first frame that diverged; 0 when it
// matched, 3 when it diverged.
int RunReplayHeadless(World& world, Replay::Player& player) {
    if (!world.LoadSceneNow(player.GetHeader().scene)) return 1;
    player.Attach(world);
    for (std::int64_t n = 1; n <= player.Frames() && !world.QuitRequested() && !player.Diverged();
         ++n) {
        world.Frame(player.FrameTime(n));
        InputFeed::EndFrame();
    }
    const bool matched = player.Finish(world);
    world.NotifyApplicationQuit();
    return matched ? 0 : 3;
}

// A data folder of the run's own, for a replay (which plays with the saved
// progress it was recorded with) or a soak (which must not touch the
// player's progress). mkdtemp makes it under $TMPDIR (else /tmp): a new
// folder, exclusive and 0700, so that nothing planted under a name can lead
// the run into another folder. It is removed with all it holds when the run
// ends; links inside are removed themselves, never followed.
class ScratchData {
public:
    ScratchData() = default;
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    ~ScratchData() {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Makes the folder and opens the store in it; false with an error that
    // names the temporary folder when it cannot be made there.
    bool Make(const std::string& what, std::string& error) {
        const char* tmp = std::getenv("TMPDIR");
        const bool fromEnv = tmp && tmp[0] != '\0';
        const std::string base = fromEnv ? tmp : "/tmp";
        std::string pattern =
            base + (base.ends_with('/') ? "" : "/") + "skyguard-" + what + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            error = what + ": cannot make a folder of its own in " + base +
                    (fromEnv ? " (TMPDIR)" : "") + ": " + std::strerror(errno);
            return false;
        }
        dir_ = pattern;
        PrefsStore::Open(dir_);
        return true;
    }
    [[nodiscard]] const std::string& Path() const { return dir_; }

private:
    std::string dir_;
};
}  // namespace

int RunHeadless(World& world, const Options& opts) {
    const std::string scene = opts.scene.empty() ? kStartScene : opts.scene;
    if (!world.LoadSceneNow(scene)) return 1;
    HeadlessDriver driver(world);
    int ran = 0;
    if (opts.autoplay && opts.frames < 0) {
        while (ran < kAutoplayFrames && !LevelEnded(world) && !world.QuitRequested()) {
            driver.Step();
            ++ran;
        }
    } else {
        ran = driver.Run(opts.frames < 0 ? 600 : opts.frames);
    }
    if (opts.autoplay) {
        Replay::Outcome o = Replay::OutcomeOf(world);
        Log::Info("autoplay: \"" + scene + "\" " + o.result + " after " + std::to_string(ran) +
                  " frames (" + std::to_string(ran * driver.FrameTime()) + " s), score " +
                  std::to_string(o.score) + ", stars " + std::to_string(o.stars) + ", time " +
                  std::to_string(world.Timing().time));
    }
    world.NotifyApplicationQuit();
    Log::Info("headless: ran " + std::to_string(ran) + " frames of \"" + scene + "\"");
    return 0;
}

int RunProgram(const Options& opts) {
    QuitSignal::Install();
    // The automation's "log" returns every line since the start.
    if (opts.automation) Automation::StartLogBuffer();
    Identity::Apply();
    std::string error;
    if ((!opts.scene.empty() && !CheckScene(opts.scene, error)) ||
        (!opts.dataDir.empty() && !CheckDataDir(opts.dataDir, error))) {
        Log::Error(error);
        return 1;
    }
    if (!opts.package.empty()) Application::SetIdentifier(opts.package);
    // A replay brings its own start: the seed, the clock, the saved progress.
    std::unique_ptr<Replay::Player> player;
    ScratchData scratch;
    if (!opts.replay.empty()) {
        player = std::make_unique<Replay::Player>();
        if (!player->Load(opts.replay, error) || !CheckScene(player->GetHeader().scene, error)) {
            Log::Error(error);
            return 2;
        }
    }
    bool seeded = opts.seed.has_value();
    std::uint64_t seed = opts.seed.value_or(0);
    if (!seeded && !opts.record.empty()) {  // a recorded run needs a seed of its own
        seed = static_cast<std::uint64_t>(
                   std::chrono::system_clock::now().time_since_epoch().count()) %
               1000000;
        seeded = true;
    }
    // A repeatable run: the generator starts from the seed, and the clock it
    // is reseeded from (the wave spawner does when it starts) stands still at
    // the seed's milliseconds. A replay puts back its recorded seed and clock
    // with its saved progress.
    if (player) {
        if (!scratch.Make("replay", error)) {
            Log::Error(error);
            return 2;
        }
        Replay::ApplyStart(player->GetHeader());
    } else {
        if (seeded) {
            Random::InitState(seed);
            Random::SetClock([seed] { return seed; });
        }
        // A soak plays level after level: in a folder of its own unless told
        // where, so that the player's progress is never played with.
        if (opts.soak > 0 && opts.dataDir.empty() && !scratch.Make("soak", error)) {
            Log::Error(error);
            return 1;
        }
        const std::string dataDir = !scratch.Path().empty() ? scratch.Path()
                                    : opts.dataDir.empty()  ? PrefsStore::DefaultDataDir()
                                                            : opts.dataDir;
        PrefsStore::Open(dataDir);
        // Scenery rasters are kept beside the saved progress, so a start reads them
        // instead of rasterising the art again.
        RasterCache::SetFolder(dataDir + "/raster-cache");
    }
    // The host's stand-in, where the build has one, takes its settings.
    HostStandIn::Configure(opts);
    const bool offscreen = !opts.screenshot.empty();
    Application::SetHeadless(opts.headless || opts.automation || offscreen || opts.soak > 0);
    World world;
    // A signal to end stops the mode after its frame, as a quit request does.
    world.AddInputSource([](World& w) {
        if (QuitSignal::Raised()) w.RequestQuit();
    });
    if (opts.soak > 0) return RunSoak(world, opts);
    if (player)
        return opts.headless ? RunReplayHeadless(world, *player)
                             : RunWindowReplay(world, opts, *player);
    if (opts.autoplay) Autoplay::Start(world, opts.skill);
    Replay::Recorder recorder;
    if (!opts.record.empty()) {
        Replay::Header h{opts.scene.empty() ? kStartScene : opts.scene, seed, seed,
                         Replay::SavedProgress()};
        if (!recorder.Open(opts.record, h, error)) {
            Log::Error(error);
            return 2;
        }
        // The first scene loads before the recording's first frame; so does the replay's.
        world.AddSceneLoadedListener([&recorder, &world, once = true](const std::string&) mutable {
            if (once) recorder.Attach(world);
            once = false;
        });
    }
    int code = 0;
    if (opts.automation)
        code = RunAutomation(world, opts);
    else if (offscreen)
        code = RunOffscreen(world, opts);
    else if (opts.headless)
        code = RunHeadless(world, opts);
    else
        code = RunWindow(world, opts);
    // A recording that could not be written whole is a failed run, whatever the run did.
    if (!opts.record.empty() && !recorder.Finish(world) && code == 0) code = 2;
    Autoplay::Stop();
    return code;
}
