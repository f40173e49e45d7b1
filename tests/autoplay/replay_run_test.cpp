// The program's replays, recordings and soaks from the command line, where
// they meet the machine: a replay plays in a folder of its own under
// $TMPDIR, made new and removed after, and a TMPDIR it cannot use is a clear
// error; a diverged replay stops at its first divergence; a recording that
// cannot be written is a failed run with the reason, at its start or half
// way; a soak never plays in the player's own progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "autoplay/replay.h"
#include "platform/world.h"
#include "support/game_fixture.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace replay_run_test {

using testsupport::Program;
using testsupport::ReadFile;
using testsupport::Spawn;

class ReplayRun : public testsupport::GameFixture {
protected:
    // The program run to its end: its exit code, its standard error in `err`.
    int Run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        const std::string errFile = (files.Path() / "stderr.txt").string();
        Program p(args, Spawn{std::move(env), errFile});
        EXPECT_TRUE(p.Started());
        const int code = p.Wait();
        err = ReadFile(errFile);
        return code;
    }
    // A short headless run of the first level, recorded.
    std::string Recorded() {
        const std::string path = File("run.jsonl");
        EXPECT_EQ(Run({"--headless", "--scene", "Scene_1", "--frames", "30", "--seed", "5",
                       "--data-dir", dataDir.string(), "--record", path}),
                  0)
            << err;
        return path;
    }
    std::string File(const std::string& name) const { return (files.Path() / name).string(); }
    static std::vector<std::string> Entries(const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    testsupport::TempDir files{"skyguard-replay-run"};
    std::string err;
};

// A TMPDIR that is no folder to make one in is said, with exit code 2;
// one that is, is left as it was found: the replay's own folder is gone,
// and what was there before is not touched, a planted link included.
TEST_F(ReplayRun, AReplayPlaysInAFolderOfItsOwn) {
    const std::string rec = Recorded();
    testsupport::TempDir tmp("skyguard-tmpdir");
    tmp.Write("plain-file", "not a folder");
    testsupport::TempDir victim("skyguard-victim");
    victim.Write("prefs.json", "the player's own");
    fs::create_directory_symlink(victim.Path(), tmp.Path() / "skyguard-replay-link");
    struct Case {
        std::string tmpdir;
        int code;
        std::string error;
    } cases[] = {
        {"/nonexistent", 2,
         "replay: cannot make a folder of its own in /nonexistent (TMPDIR): No such file or "
         "directory"},
        {(tmp.Path() / "plain-file").string(), 2,
         "replay: cannot make a folder of its own in " + (tmp.Path() / "plain-file").string() +
             " (TMPDIR): Not a directory"},
        {tmp.String(), 0, ""},
        {tmp.String() + "/", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        EXPECT_EQ(Run({"--replay", rec, "--headless"}, {"TMPDIR=" + c.tmpdir}), c.code) << err;
        if (c.code != 0) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
            EXPECT_EQ(err.find("terminate"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("replay: matched"), std::string::npos) << err;
        }
        EXPECT_EQ(Entries(tmp.Path()),
                  (std::vector<std::string>{"plain-file", "skyguard-replay-link"}));
        EXPECT_EQ(Entries(victim.Path()), std::vector<std::string>{"prefs.json"});
        EXPECT_EQ(ReadFile(victim.Path() / "prefs.json"), "the player's own");
    }
}

// Upgrade levels far beyond their lines in a recording's saved progress are
// read within the lines when it plays back, as when it was recorded: the
// run plays through without an overflow and matches.
TEST_F(ReplayRun, HugeUpgradeLevelsInARecordingPlayWithinTheirLines) {
    PrefsStore::SetInt("hp", 1000000000);
    PrefsStore::SetInt("damage", 2147483647);
    PrefsStore::SetInt("missiles", 2147483647);
    PrefsStore::SetInt("guns", -2147483647 - 1);
    const std::string rec = File("huge.jsonl");
    ASSERT_EQ(Run({"--headless", "--autoplay", "--scene", "Scene_1", "--frames", "600", "--seed",
                   "5", "--data-dir", dataDir.string(), "--record", rec}),
              0)
        << err;
    std::ifstream in(rec);
    std::string header;
    std::getline(in, header);
    EXPECT_NE(header.find(R"("hp":1000000000)"), std::string::npos) << header;
    EXPECT_EQ(Run({"--replay", rec, "--headless"}), 0) << err;
    EXPECT_NE(err.find("replay: matched"), std::string::npos) << err;
}

// A replay whose first frame already differs stops right after it (its
// difference shows at the next frame's start), not at the end of the file.
TEST_F(ReplayRun, ADivergedReplayStopsAtTheFirstDivergence) {
    const std::string path = File("wrong.jsonl");
    {
        std::ofstream out(path);
        out << R"({"replay":1,"scene":"Scene_1","seed":1,"clock":1,"prefs":{}})" << '\n';
        for (int f = 1; f <= 100000; ++f)
            out << R"({"f":)" << f << R"(,"dt":0.0166667,"h":"0000000000000000"})" << '\n';
        out << R"({"end":{"frames":100000,"score":0,"stars":0,"result":"none","x":0,"y":0}})"
            << '\n';
    }
    EXPECT_EQ(Run({"--replay", path, "--headless"}), 3) << err;
    EXPECT_NE(err.find("replay: diverged at frame 1"), std::string::npos) << err;
    EXPECT_NE(err.find("replay: stopped after frame 2 of 100000, at the first divergence"),
              std::string::npos)
        << err;
}

// A recording the disk cannot take at all: the run fails at once, with the
// reason, and never says it recorded anything.
TEST_F(ReplayRun, ARecordingOntoAFullDiskFails) {
    EXPECT_EQ(Run({"--headless", "--scene", "Scene_1", "--frames", "120", "--data-dir",
                   dataDir.string(), "--record", "/dev/full"}),
              2);
    EXPECT_NE(err.find("record /dev/full: a write failed: No space left on device"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("record: "), std::string::npos) << err;
}

// A disk that fills half way through: the write that fails is said at once,
// and the recording reports itself failed at its end. (The file-size limit
// stands for the full disk: writes beyond it fail as they would.)
TEST_F(ReplayRun, ADiskThatFillsHalfWayFailsTheRecording) {
    const std::string path = File("half.jsonl");
    Replay::Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(path, Replay::Header{"Scene_1", 1, 1, {}}, error)) << error;
    ASSERT_TRUE(world.LoadSceneNow("Scene_1"));
    rec.Attach(world);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Frames(2000);  // far more lines than 4096 bytes
    const bool whole = rec.Finish(world);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(whole);
    EXPECT_EQ(log.Count("a write failed"), 1) << "said once, when it happened";
    EXPECT_TRUE(log.Contains(
        "record " + path + ": a write failed: File too large; the recording is incomplete",
        LogLevel::Error));
    EXPECT_FALSE(log.Contains("record: ")) << "no outcome is claimed";
    EXPECT_LE(fs::file_size(path), 4096u);
}

// Without --data-dir a soak plays in a folder of its own: the player's
// progress in the per-user folder is exactly as it was, and nothing of the
// soak is left in TMPDIR.
TEST_F(ReplayRun, ASoakLeavesThePlayersProgressAlone) {
    testsupport::TempDir home("skyguard-home");
    testsupport::TempDir tmp("skyguard-tmpdir");
    const fs::path own = home.Path() / "skyguard" / "prefs.json";
    const std::string progress =
        R"({"version":1,"keys":{"level":{"type":"int","value":1},"stars":{"type":"int","value":4242}}})";
    home.Write("skyguard/prefs.json", progress);
    EXPECT_EQ(Run({"--soak", "1"}, {"XDG_DATA_HOME=" + home.String(), "TMPDIR=" + tmp.String()}), 0)
        << err;
    EXPECT_NE(err.find("soak: level 1 \"Scene_1\""), std::string::npos) << err;
    EXPECT_EQ(ReadFile(own), progress);
    EXPECT_EQ(Entries(home.Path() / "skyguard"), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(Entries(tmp.Path()).empty());
}

}  // namespace replay_run_test
