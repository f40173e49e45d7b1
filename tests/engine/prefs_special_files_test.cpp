// What else may stand where the preferences live: a FIFO, a device or a socket
// in place of prefs.json is set aside without being waited on; a temporary
// name that something blocks makes the save take another one, still atomic,
// and leaves the blocker alone. Assets are read the same way.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// Counts the entries directly inside `dir` whose file name begins with `prefix`. `rfind(prefix,
// 0)` can match only at position 0, and each true comparison adds 1 to the count.
int CountStartingWith(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

// A bound unix socket at `p` (closed again; the socket file stays).
void MakeSocket(const fs::path& p) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof addr.sun_path);
    // The strict length check above leaves one byte of `sun_path` for the terminating NUL, so the
    // path is never cut short here.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);
}

// Google Test calls SetUp once per test, so tests that loop over cases call TearDown and SetUp
// themselves to give each case an empty folder. `dir` is taken anew at each set-up; a path built
// from it earlier belongs to the previous folder.
class PrefsSpecialFiles : public ::testing::Test {
protected:
    // A fresh folder for each set-up (a case may ask for another).
    void SetUp() override {
        temp.reset();
        temp.emplace("sg-special");
        dir = temp->Path();
    }
    void TearDown() override { temp.reset(); }
    std::optional<testsupport::TempDir> temp;
    fs::path dir;
};

TEST_F(PrefsSpecialFiles, SpecialFileInPlaceOfTheStoreIsSetAsideUnread) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* kind;
    };
    // Opening a FIFO for reading blocks while it has no writer, and /dev/zero never reaches an
    // end, so a store that read these would hang the test instead of failing it. The device is
    // reached through a link, yet the expected log text names what the link leads to.
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "(a FIFO)"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "(a device)"},
        {"socket", [](const fs::path& p) { MakeSocket(p); }, "(a socket)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(dir / "prefs.json");
        LogCapture log;
        PrefsStore::Open(dir.string());
        EXPECT_TRUE(log.Contains(std::string("not a regular file ") + c.kind, LogLevel::Warning));
        EXPECT_EQ(CountStartingWith(dir, "prefs.json.corrupt-"), 1);
        PrefsStore::SetInt("stars", 9);
        PrefsStore::Open(dir.string());
        EXPECT_EQ(PrefsStore::GetInt("stars"), 9);
        // `symlink_status` does not follow links, so a link left at prefs.json would fail here
        // even if it led to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "prefs.json")));
    }
}

TEST_F(PrefsSpecialFiles, BlockedTemporaryNameFallsBackToAUniqueOneAndLeavesTheBlockerAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> untouched;
    };
    // Each blocker is paired with a check that it survived. For the link, a save that wrote
    // through it would replace the text of theirs.txt, so both the link and its target are
    // examined.
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inner"); },
         [](const fs::path& p) { return fs::is_directory(p / "inner"); }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"link to another file",
         [](const fs::path& p) {
             std::ofstream(p.parent_path() / "theirs.txt") << "theirs";
             fs::create_symlink(p.parent_path() / "theirs.txt", p);
         },
         [](const fs::path& p) { return fs::is_symlink(p) && ReadFile(p.parent_path() / "theirs.txt") == "theirs"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PrefsStore::Open(dir.string());
        PrefsStore::SetInt("stars", 1);
        // The blocker appears after Open and after a first successful save, so the two sets below
        // meet it while replacing an existing prefs.json.
        c.make(dir / "prefs.json.tmp");
        LogCapture log;
        PrefsStore::SetInt("stars", 2);
        PrefsStore::SetInt("level", 3);
        EXPECT_FALSE(log.Contains("could not save", LogLevel::Error));
        EXPECT_EQ(log.Count("is in the way"), 1);  // said once, not at every save
        EXPECT_TRUE(c.untouched(dir / "prefs.json.tmp"));
        EXPECT_EQ(CountStartingWith(dir, "prefs.json.tmp-"), 0);  // renamed over the store
        // Reopening reads the values back from disk and also runs the removal of leftover
        // temporary files, which must spare the blocker too.
        PrefsStore::Open(dir.string());
        EXPECT_EQ(PrefsStore::GetInt("stars"), 2);
        EXPECT_EQ(PrefsStore::GetInt("level"), 3);
        EXPECT_TRUE(c.untouched(dir / "prefs.json.tmp"));
    }
}

// The two leftovers are the plain temporary name and one with a six-character suffix. "notours"
// has seven characters, and "Folder" has six but is a directory, so both must stay.
TEST_F(PrefsSpecialFiles, OpeningRemovesOnlyTheTemporaryFilesOfEarlierSaves) {
    std::ofstream(dir / "prefs.json.tmp") << "cut short";
    std::ofstream(dir / "prefs.json.tmp-a1B2c3") << "cut short";
    std::ofstream(dir / "prefs.json.tmp-notours") << "someone's";
    fs::create_directory(dir / "prefs.json.tmp-Folder");
    PrefsStore::Open(dir.string());
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-a1B2c3"));
    EXPECT_EQ(ReadFile(dir / "prefs.json.tmp-notours"), "someone's");
    EXPECT_TRUE(fs::is_directory(dir / "prefs.json.tmp-Folder"));
}

TEST_F(PrefsSpecialFiles, SceneFileThatIsAFifoIsRefusedAtOnce) {
    fs::create_directories(dir / "scenes");
    ASSERT_EQ(::mkfifo((dir / "scenes/Stuck.json").c_str(), 0600), 0);
    // The asset root outlives this test, so it is saved here and put back at the end. The checks
    // in between are EXPECTs, which let the test run on to the restoring line when they fail.
    const std::string root = Assets::Root();
    Assets::SetRoot(dir.string());
    World world;
    EXPECT_FALSE(world.LoadSceneNow("Stuck"));
    EXPECT_EQ(world.LastSceneError(), "scenes/Stuck.json: not found or unreadable");
    Assets::SetRoot(root);
}

}  // namespace
