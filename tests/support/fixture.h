// The tests' shared fixture and the pieces it is made of: a temporary folder
// that goes with the test, a test's own asset root, the game view and input
// reset, and GameTest, which puts them together with a world, log capture
// and a recording host:
//
//   class MatchTest : public testsupport::GameTest {};
//   TEST_F(MatchTest, ...) {
//       ASSERT_TRUE(world.LoadSceneNow("LevelBase"));   // saves go to dataDir
//       EXPECT_EQ(host.Count("activity.showRewardVideo"), 1);
//       EXPECT_TRUE(log.Contains("..."));
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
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

// A temporary data folder with the preferences store in it, a 1280x720 game
// view with clean input, a recording host as the Java bridge's backend, a
// world, and the log lines of the test.
class GameTest : public ::testing::Test {
protected:
    DataDirScope dataDir;
    ScreenAndInputScope screen;
    RecordingHostScope hostScope;
    RecordingHost& host = *hostScope.host;
    World world;
    LogCapture log;
};

}  // namespace testsupport
