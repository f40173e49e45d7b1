// The tests' one shared fixture, GameFixture: a game run inside the test,
// with a temporary data folder for the saved progress, a headless 1280x720
// game view with clean input, a world, the log captured, the host (the
// desktop stand-in, or a recording host when the test asks for one), and
// helpers to load scenes, run frames and find widgets by path:
//
//   class MatchTest : public testsupport::GameFixture {
//   protected:
//       MatchTest() : GameFixture(Host::Recording) {}
//   };
//   TEST_F(MatchTest, ...) {
//       Load("LevelBase");                          // saves go to dataDir
//       Seconds(2);
//       EXPECT_EQ(host.Count("activity.showRewardVideo"), 1);
//       EXPECT_TRUE(log.Contains("..."));
//   }
//
// The pieces it is made of serve the tests that need only some of them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/recording_host.h"

namespace testsupport {

// A new, empty folder under the system's temporary folder, removed with all
// it holds when this goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "skyguard-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] std::string String() const { return path_.string(); }
    // Writes `bytes` to the file at `relative`, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
[[nodiscard]] std::string ReadFile(const std::filesystem::path& file);

// The texts of the damaged records of `key` kept beside the store in `dir`
// ("KEY.corrupt-*"), oldest name first; the files are removed.
[[nodiscard]] std::vector<std::string> TakeKeptAside(const std::filesystem::path& dir,
                                                     const std::string& key);

// The game's asset root replaced by `dir` for as long as this lives; the
// roots added after it (the tests' fixtures) stay.
class AssetRootScope {
public:
    explicit AssetRootScope(const std::string& dir);
    ~AssetRootScope();
    AssetRootScope(const AssetRootScope&) = delete;
    AssetRootScope& operator=(const AssetRootScope&) = delete;

private:
    std::string old_;
};

// A game view of `width` x `height` and no pointer or key held, from its start
// to its end (when the view goes back to 1280x720).
class ScreenAndInputScope {
public:
    explicit ScreenAndInputScope(int width = 1280, int height = 720);
    ~ScreenAndInputScope();
    ScreenAndInputScope(const ScreenAndInputScope&) = delete;
    ScreenAndInputScope& operator=(const ScreenAndInputScope&) = delete;
};

// The preferences store opened in a temporary data folder of its own.
class DataDirScope {
public:
    DataDirScope();
    [[nodiscard]] std::string String() const { return dir_.String(); }
    [[nodiscard]] const std::filesystem::path& Path() const { return dir_.Path(); }
    // Opens the store of the same folder again, as the next run would.
    void Reopen() const;

private:
    TempDir dir_{"skyguard-data"};
};

// Headless for as long as it lives, as tests run: no sound device, no browser.
class HeadlessScope {
public:
    HeadlessScope();
    ~HeadlessScope();
    HeadlessScope(const HeadlessScope&) = delete;
    HeadlessScope& operator=(const HeadlessScope&) = delete;

private:
    bool was_;
};

// The clock the shared generator reseeds from stands still at `ms` for as
// long as this lives (the wave spawner reseeds when it starts): every run the
// same. The system clock comes back after.
class StillClockScope {
public:
    explicit StillClockScope(std::uint64_t ms = 12345) {
        Random::SetClock([ms] { return ms; });
    }
    ~StillClockScope() { Random::SetClock({}); }
    StillClockScope(const StillClockScope&) = delete;
    StillClockScope& operator=(const StillClockScope&) = delete;
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr int kFps = 60;
    // Which host answers the Java bridge: the desktop stand-in (as the game
    // runs on a desktop), or a recording host whose calls the test reads.
    enum class Host { Desktop, Recording };
    explicit GameFixture(Host h = Host::Desktop) : hostScope(h == Host::Recording) {}

    HeadlessScope headless;
    StillClockScope clock;
    DataDirScope data;
    const std::filesystem::path& dataDir = data.Path();
    ScreenAndInputScope screen;
    RecordingHostScope hostScope;
    RecordingHost& host = *hostScope.host;  // records only under Host::Recording
    World world;
    LogCapture log;

    void SetUp() override {}
    void TearDown() override {}

    void Load(const std::string& scene) {
        ASSERT_TRUE(world.LoadSceneNow(scene)) << world.LastSceneError();
    }
    // Loads a scene from JSON text written in the test.
    void LoadText(const std::string& json) {
        ASSERT_TRUE(world.LoadSceneFromText("test", json, "test")) << world.LastSceneError();
    }
    void Frames(int n) { HeadlessDriver(world).Run(n); }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * kFps))); }

    GameObject* At(const std::string& path) { return world.FindByPath(path); }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string LabelAt(const std::string& path) {
        Text* t = Get<Text>(path);
        return t ? t->text : "<no label at " + path + ">";
    }
    // Clicks the button as a tap would; false when it cannot be clicked.
    bool Click(const std::string& path) {
        Button* b = Get<Button>(path);
        return b && b->Click();
    }
    void PressBack() {
        InputFeed::KeyDown(Key::Escape);
        Frames(1);
        InputFeed::KeyUp(Key::Escape);
    }
};

}  // namespace testsupport
