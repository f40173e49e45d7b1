// The bot and the replays: the weak bot wins the first level headless with
// nothing but its two fingers on the sticks; a recorded run plays back to the
// same end; a recording edited anywhere is caught at the frame it changed;
// broken recordings are refused with the line that is wrong; and the program
// records and replays from its command line.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/replay.h"
#include "host/desktop_host.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "support/game_fixture.h"
#include "support/program.h"

namespace {

using Json = nlohmann::json;
constexpr int kMaxLevelFrames = 150 * 60;

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Puts the bot's left finger back where it went down, in the first drag after
// frame `after` that had pushed the stick: the tank stays where it would have
// moved. Gives that drag's frame, 0 if there was none.
std::int64_t CentreAMove(std::vector<std::string>& lines, std::int64_t after) {
    float downX = 0, downY = 0;
    for (auto& l : lines) {
        Json j = Json::parse(l);
        if (j.value("id", -1) != Autoplay::kLeftFinger) continue;
        if (j["e"] == "down") {
            downX = j["x"].get<float>();
            downY = j["y"].get<float>();
        } else if (j["e"] == "move" && j["f"].get<std::int64_t>() > after &&
                   std::abs(j["x"].get<float>() - downX) > 10) {
            j["x"] = downX;
            j["y"] = downY;
            l = j.dump();
            return j["f"].get<std::int64_t>();
        }
    }
    return 0;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& l : lines) out << l << '\n';
}

class AutoplayTest : public testsupport::GameFixture {
protected:
    void TearDown() override {
        Autoplay::Stop();
        Random::SetClock({});
    }

    // Frames until the level has ended (the result panel is up), at most `max`.
    int PlayToEnd(World& w, int max = kMaxLevelFrames) {
        HeadlessDriver driver(w);
        int n = 0;
        while (n < max && Replay::OutcomeOf(w).result == "none") {
            driver.Step();
            ++n;
        }
        return n;
    }

    // The strong bot's whole run of the first level, recorded to `path`.
    Replay::Outcome Record(const std::string& path, std::uint64_t seed) {
        Replay::Header h{"Scene_1", seed, seed, Replay::SavedProgress()};
        InputFeed::Reset();
        DesktopHost::Shared()->Reset();  // no ad of an earlier run over the game
        Replay::ApplyStart(h);
        World w;
        Replay::Recorder rec;
        std::string error;
        EXPECT_TRUE(rec.Open(path, h, error)) << error;
        EXPECT_TRUE(w.LoadSceneNow("Scene_1"));
        rec.Attach(w);
        Autoplay::Start(w, Autoplay::kStrong);
        PlayToEnd(w);
        Autoplay::Stop();
        rec.Finish(w);
        return Replay::OutcomeOf(w);
    }

    // Plays `path` back in a fresh world and data folder, as --replay does.
    struct Playback {
        bool loaded = false, matched = false;
        std::int64_t diverged = 0;
        std::string error;
        Replay::Outcome end, recorded;
    };
    Playback Play(const std::string& path) {
        Playback r;
        Replay::Player player;
        r.loaded = player.Load(path, r.error);
        if (!r.loaded) return r;
        // A new run: a save of its own, no finger down, no ad of the last run
        // still over the game.
        const testsupport::DataDirScope fresh;
        InputFeed::Reset();
        DesktopHost::Shared()->Reset();
        Replay::ApplyStart(player.GetHeader());
        World w;
        EXPECT_TRUE(w.LoadSceneNow(player.GetHeader().scene));
        player.Attach(w);
        for (std::int64_t n = 1; n <= player.Frames(); ++n) {
            w.Frame(player.FrameTime(n));
            InputFeed::EndFrame();
        }
        r.matched = player.Finish(w);
        r.diverged = player.Diverged();
        r.end = Replay::OutcomeOf(w);
        r.recorded = player.RecordedEnd();
        return r;
    }

    testsupport::TempDir files{"skyguard-replays"};
    std::string File(const char* name) const { return (files.Path() / name).string(); }
};

// Headless, with a fixed seed: the weak bot, with no upgrades, plays the
// first level through its fingers alone and wins it; the level is unlocked
// and the stars it picked up are saved.
// A decimal point that is a comma: the C++ locale of a German player.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(AutoplaySkill, ReadToTheNearestFloatWhateverTheLocale) {
    const struct {
        const char* text;
        bool ok;
        float skill;  // the compiler's own reading of the same decimal
    } table[] = {
        {"weak", true, Autoplay::kWeak},
        {"strong", true, Autoplay::kStrong},
        {"0", true, 0.0f},
        {"1", true, 1.0f},
        {"0.5", true, 0.5f},
        {"0.35", true, 0.35f},
        {".25", true, 0.25f},
        {"1.", true, 1.0f},
        {"5e-1", true, 0.5f},
        {"1E+0", true, 1.0f},
        {"0.1234567890123456789", true, 0.1234567890123456789f},
        {"0.70000004", true, 0.70000004f},
        {"", false, 0},
        {"x", false, 0},
        {"0.5x", false, 0},
        {" 0.5", false, 0},
        {"0.5 ", false, 0},
        {"+0.5", false, 0},
        {"-0.5", false, 0},
        {"0,5", false, 0},
        {"1.5", false, 0},
        {"1e", false, 0},
        {".", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"0x0.8", false, 0},
        {"1e400", false, 0},
    };
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    for (const auto& row : table) {
        float skill = -1;
        std::string error;
        EXPECT_EQ(Autoplay::ParseSkill(row.text, skill, error), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(skill, row.skill) << row.text;
            EXPECT_EQ(error, "") << row.text;
        } else {
            EXPECT_EQ(skill, -1) << row.text;
            EXPECT_NE(error.find(std::string("not \"") + row.text + "\""), std::string::npos)
                << error;
        }
    }
    std::locale::global(before);
}

TEST_F(AutoplayTest, TheWeakBotWinsTheFirstLevel) {
    const testsupport::StillClockScope clock(4);
    Random::InitState(4);
    Load("Scene_1");
    Autoplay::Start(world, Autoplay::kWeak);
    bool fingersDown = false;
    HeadlessDriver driver(world);
    int frames = 0;
    while (frames < kMaxLevelFrames && Replay::OutcomeOf(world).result == "none") {
        driver.Step();
        ++frames;
        for (const auto& p : Input::Pointers())
            if (p.id == Autoplay::kLeftFinger && p.down) fingersDown = true;
    }
    EXPECT_TRUE(fingersDown) << "it plays with a finger on the left stick";
    const Replay::Outcome o = Replay::OutcomeOf(world);
    ASSERT_EQ(o.result, "won") << Replay::Describe(o);
    EXPECT_EQ(Get<Text>("GameController/HUD/Banner/Text")->text, "你赢了");
    EXPECT_EQ(PrefsStore::GetInt("level"), 2);
    EXPECT_GT(o.stars, 0);
    EXPECT_EQ(PrefsStore::GetInt("stars"), o.stars);
}

// A recorded run of the whole first level plays back to the same end: the
// same score, stars, result and the tank where it stood, every frame's scene
// the same on the way.
TEST_F(AutoplayTest, ARecordedRunPlaysBackTheSame) {
    const std::string path = File("run.jsonl");
    const Replay::Outcome recorded = Record(path, 5);
    ASSERT_EQ(recorded.result, "won") << Replay::Describe(recorded);
    const Playback r = Play(path);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_TRUE(r.matched);
    EXPECT_EQ(r.diverged, 0);
    EXPECT_EQ(r.end.score, recorded.score);
    EXPECT_EQ(r.end.stars, recorded.stars);
    EXPECT_EQ(r.end.result, "won");
    EXPECT_EQ(r.end.x, recorded.x);
    EXPECT_EQ(r.end.y, recorded.y);
}

// One edit anywhere in a recording is caught where it takes effect: a moved
// finger at the frame it was fed, a frame's digest at that frame, the end's
// score at the last frame.
TEST_F(AutoplayTest, AnEditedRecordingDivergesAtTheEditedFrame) {
    const std::string path = File("run.jsonl");
    ASSERT_EQ(Record(path, 12).result, "won");
    const std::vector<std::string> lines = Lines(path);
    std::int64_t frames = 0;
    for (const auto& l : lines)
        if (Json::parse(l).contains("h")) ++frames;
    ASSERT_GT(frames, 600);

    // Each edit changes one line and gives the frame it belongs to.
    using Lines_ = std::vector<std::string>;
    const struct {
        const char* what;
        std::int64_t (*edit)(Lines_& lines, std::int64_t frames);
    } edits[] = {
        {"the left finger put back on the stick's middle",
         [](Lines_& l, std::int64_t n) { return CentreAMove(l, n / 2); }},
        {"a frame's digest",
         [](Lines_& l, std::int64_t n) {
             for (auto& line : l) {
                 Json j = Json::parse(line);
                 if (!j.contains("h") || j["f"].get<std::int64_t>() != n / 3) continue;
                 j["h"] = "0123456789abcdef";
                 line = j.dump();
                 return n / 3;
             }
             return std::int64_t{0};
         }},
        {"the end's score",
         [](Lines_& l, std::int64_t n) {
             Json j = Json::parse(l.back());
             j["end"]["score"] = j["end"]["score"].get<int>() + 100;
             l.back() = j.dump();
             return n;
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        Lines_ edited = lines;
        const std::int64_t at = e.edit(edited, frames);
        ASSERT_GT(at, 0) << "nothing to edit";
        const std::string copy = File("edited.jsonl");
        WriteLines(copy, edited);
        LogCapture capture;
        const Playback r = Play(copy);
        ASSERT_TRUE(r.loaded) << r.error;
        EXPECT_FALSE(r.matched);
        EXPECT_EQ(r.diverged, at);
        EXPECT_TRUE(
            capture.Contains("replay: diverged at frame " + std::to_string(at), LogLevel::Error));
    }
}

// Recordings that are not whole or not right are refused before anything
// plays, with the line and what is wrong with it.
TEST_F(AutoplayTest, BrokenRecordingsAreRefusedWithTheLine) {
    const std::string head = R"({"replay":1,"scene":"Scene_1","seed":1,"clock":1,"prefs":{}})";
    const std::string frame1 = R"({"f":1,"dt":0.0166667,"h":"00000000000000ff"})";
    const std::string end1 =
        R"({"end":{"frames":1,"score":0,"stars":0,"result":"none","x":0,"y":0}})";
    const struct {
        std::vector<std::string> lines;
        const char* error;
    } cases[] = {
        {{"not json"}, "line 1: not valid JSON"},
        {{R"({"replay":2})"}, "line 1: not a replay of format 1"},
        {{R"({"replay":1,"scene":"Scene_1","seed":1,"clock":1,"prefs":{"coins":3}})"},
         "line 1: \"coins\" is not a key of the saved progress"},
        {{head, R"({"f":2,"e":"down","id":1,"x":1,"y":1})"},
         "line 2: an event for frame 2 out of order"},
        {{head, R"({"f":1,"e":"tap","id":1,"x":1,"y":1})"}, "line 2: unknown event \"tap\""},
        {{head, R"({"f":1,"e":"move","id":1,"x":1e30,"y":1})"},
         "line 2: an event's position or pointer out of range"},
        {{head, R"({"f":1,"e":"keydown","key":99})"}, "line 2: unknown key 99"},
        {{head, R"({"f":1,"dt":0.0166667,"h":"xyz"})"},
         "line 2: a digest is 16 hexadecimal digits"},
        {{head, R"({"f":1,"dt":-1,"h":"00000000000000ff"})"}, "line 2: a frame time out of range"},
        {{head, R"({"f":1,"dt":"soon","h":"00000000000000ff"})"},
         "line 2: a field is missing or of the wrong type"},
        // Numbers that do not fit where they are read are errors, never converted.
        {{R"({"replay":1,"scene":"Scene_1","seed":2.1e21,"clock":1,"prefs":{}})"},
         "line 1: a field is missing or of the wrong type (\"seed\" must be a whole number"},
        {{R"({"replay":1,"scene":"Scene_1","seed":1,"clock":-1,"prefs":{}})"},
         "line 1: a field is missing or of the wrong type (\"clock\" must be a whole number"},
        {{R"({"replay":1,"scene":"Scene_1","seed":1,"clock":1,"prefs":{"stars":4294967296}})"},
         "line 1: a field is missing or of the wrong type (\"stars\" must be a whole number"},
        {{head, R"({"f":1.5,"dt":0.0166667,"h":"00000000000000ff"})"},
         "line 2: a field is missing or of the wrong type (\"f\" must be a whole number"},
        {{head, R"({"f":1,"dt":1e300,"h":"00000000000000ff"})"},
         "line 2: a field is missing or of the wrong type (\"dt\" is out of range"},
        {{head, R"({"f":1,"e":"keydown","key":1e40})"},
         "line 2: a field is missing or of the wrong type (\"key\" must be a whole number"},
        {{head, R"({"f":1,"e":"down","id":3e9,"x":1,"y":1})"},
         "line 2: a field is missing or of the wrong type (\"id\" must be a whole number"},
        {{head, frame1,
          R"({"end":{"frames":1,"score":1e12,"stars":0,"result":"none","x":0,"y":0}})"},
         "line 3: a field is missing or of the wrong type (\"score\" must be a whole number"},
        {{head, frame1,
          R"({"end":{"frames":1,"score":0,"stars":0,"result":"none","x":1e300,"y":0}})"},
         "line 3: a field is missing or of the wrong type (\"x\" is out of range"},
        {{head, frame1}, "the recording has no end (was it cut short?)"},
        {{head, frame1, R"({"end":{"frames":5,"score":0,"stars":0,"result":"none","x":0,"y":0}})"},
         "line 3: the end counts 5 frames, the file holds 1"},
        {{head, frame1, end1, frame1}, "line 4: nothing may follow the end"},
        {{}, "no header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string path = File("broken.jsonl");
        WriteLines(path, c.lines);
        Replay::Player player;
        std::string error;
        EXPECT_FALSE(player.Load(path, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    Replay::Player player;
    std::string error;
    EXPECT_FALSE(player.Load(files.String(), error)) << "a folder is no recording";
    EXPECT_NE(error.find("not a readable file"), std::string::npos) << error;
}

// From the command line: the bot's run recorded headless plays back with
// exit code 0; the same file with one finger moved plays back with code 3
// (diverged); an unreadable file is refused with code 2.
TEST_F(AutoplayTest, TheProgramRecordsAndReplays) {
    const std::string path = File("cli.jsonl");
    {
        testsupport::Program p({"--headless", "--autoplay", "--scene", "Scene_1", "--seed", "5",
                                "--data-dir", dataDir.string(), "--record", path});
        ASSERT_TRUE(p.Started());
        EXPECT_EQ(p.Wait(), 0);
    }
    std::vector<std::string> lines = Lines(path);
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(Json::parse(lines.back())["end"]["result"], "won");
    auto replay = [&](const std::string& file) {
        testsupport::Program p({"--replay", file, "--headless"});
        EXPECT_TRUE(p.Started());
        return p.Wait();
    };
    EXPECT_EQ(replay(path), 0);
    ASSERT_GT(CentreAMove(lines, 300), 0);
    WriteLines(File("cli_edited.jsonl"), lines);
    EXPECT_EQ(replay(File("cli_edited.jsonl")), 3);
    EXPECT_EQ(replay(File("missing.jsonl")), 2);
}

}  // namespace
