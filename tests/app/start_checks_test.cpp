// The checks made before the game starts: the named scene, the data folder.
#include "app/start_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(StartChecks, AnUnknownSceneListsTheScenesThatExist) {
    const std::vector<std::string> names = SceneNames();
    for (const char* scene : {"Scene_1", "Garage", "Demo"})
        EXPECT_NE(std::find(names.begin(), names.end(), scene), names.end()) << scene;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    std::string error;
    EXPECT_TRUE(CheckScene("Scene_1", error));
    // Each name misses a real one by a single trait: the number, the letter case, a path in front,
    // or the file ending. So only an exact name passes.
    for (const char* bad : {"Scene_99", "scene_1", "../scenes/Scene_1", "Scene_1.json"}) {
        SCOPED_TRACE(bad);
        // Emptied for each name, so that a message left from the name before can't satisfy the
        // searches below.
        error.clear();
        EXPECT_FALSE(CheckScene(bad, error));
        EXPECT_NE(error.find(std::string("no scene \"") + bad + "\""), std::string::npos) << error;
        // The comma shows that the names come as a joined list: in sorted order "Garage" has
        // "Scene_1" somewhere after it, so it is never last.
        EXPECT_NE(error.find("Garage, "), std::string::npos) << error;
        EXPECT_NE(error.find("Scene_1"), std::string::npos) << error;
    }
}

TEST(StartChecks, DataFolderMustTakeAFile) {
    const testsupport::TempDir temp("skyguard-start");
    const fs::path& dir = temp.Path();
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // checks run.
    std::ofstream(dir / "a-file") << "x";
    std::string error;
    // Neither "made" nor "below" exists yet, so the check has to create both levels.
    EXPECT_TRUE(CheckDataDir((dir / "made/below").string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(dir / "made/below"));
    EXPECT_TRUE(fs::is_empty(dir / "made/below")) << "the probe file is gone";

    struct Case {
        fs::path dir;
        const char* why;
    } cases[] = {{dir / "a-file", "cannot make the folder"},
                 {dir / "a-file/below", "cannot make the folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        error.clear();
        EXPECT_FALSE(CheckDataDir(c.dir.string(), error));
        EXPECT_NE(error.find("--data-dir " + c.dir.string() + ": " + c.why), std::string::npos)
            << error;
    }
    // A folder without write access (root writes anywhere, so only as a user).
    if (::geteuid() != 0) {
        // This folder already exists, so the check gets past making it and fails at the write,
        // with a different message from the cases above.
        fs::create_directory(dir / "locked");
        ::chmod((dir / "locked").c_str(), 0500);
        error.clear();
        EXPECT_FALSE(CheckDataDir((dir / "locked").string(), error));
        EXPECT_NE(error.find("cannot save the progress there"), std::string::npos) << error;
        ::chmod((dir / "locked").c_str(), 0700);
    }
}

}  // namespace
