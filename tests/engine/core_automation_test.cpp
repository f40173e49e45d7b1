// The skyguard program from outside: the automation protocol over pipes,
// the headless mode's exit codes, and command-line parsing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/game_fixture.h"
#include "support/program.h"

namespace fs = std::filesystem;
using testsupport::Json;
using testsupport::Program;

namespace {

// GoogleTest builds a new fixture object for each test, so each test here starts with a data
// folder of its own and leaves no prefs behind for the next. The tests hand the folder to the
// program they start with --data-dir.
class CoreAutomation : public ::testing::Test {
protected:
    testsupport::TempDir data{"skyguard-auto"};
    // Must stay below data: members are initialised in the order they are declared, and this one
    // calls data.Path().
    const fs::path& dataDir = data.Path();
};

// One program answers the whole session, so the steps build on each other: the frame count, the
// game time and Player's position carry over from one request to the next. Moving a block changes
// the numbers that later blocks expect.
TEST_F(CoreAutomation, ProtocolSession) {
    Program p({"--automation", "--data-dir", dataDir.string()});
    ASSERT_TRUE(p.Started());

    Json a = p.Ask(R"({"cmd":"commands"})");
    // Checks that these names are among the answers and lets others pass: "prefs" is answered just
    // below but is not on this list.
    for (const char* c :
         {"load", "step", "find", "get", "set", "setActive", "post", "log", "quit", "commands"})
        EXPECT_NE(std::find(a["commands"].begin(), a["commands"].end(), c), a["commands"].end())
            << c;

    EXPECT_EQ(p.Ask(R"({"cmd":"prefs"})")["prefs"], Json::object());  // a fresh data folder

    // The id sent with a request comes back in its answer, which lets a caller match the two.
    a = p.Ask(R"({"cmd":"load","scene":"test_automation","id":7})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["id"], 7);
    EXPECT_EQ(a["scene"], "test_automation");

    // With no dt given, 30 frames add 0.5 s of game time, so the default frame is 1/60 s long.
    a = p.Ask(R"({"cmd":"step","frames":30})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["ran"], 30);
    EXPECT_EQ(a["frame"], 30);
    EXPECT_NEAR(a["time"].get<double>(), 0.5, 1e-4);
    EXPECT_EQ(a["quit"], false);
    // Frame and time go on from the step before: 30 + 2 = 32 frames, and 0.5 + 2 × 0.1 = 0.7 s.
    // Without the cap on long frames the time would be 1.5 s.
    a = p.Ask(R"({"cmd":"step","frames":2,"dt":0.5})");
    EXPECT_EQ(a["frame"], 32);
    EXPECT_NEAR(a["time"].get<double>(), 0.7,
                1e-4);  // a long frame runs at most 0.1 s of game time

    // The position in a find answer is in world space. Player stands at (1, 2, 0), as the get
    // below shows, so the body's (1, 3, 0) means an offset of one unit up from its parent.
    a = p.Ask(R"({"cmd":"find","path":"Player/Tank-Body"})");
    EXPECT_EQ(a["found"], true);
    EXPECT_EQ(a["active"], true);
    EXPECT_EQ(a["position"], Json::array({1.0, 3.0, 0.0}));
    EXPECT_EQ(a["components"], Json::array({"Transform"}));
    a = p.Ask(R"({"cmd":"find","path":"Player"})");
    EXPECT_EQ(a["tag"], "Player");
    EXPECT_EQ(a["children"], Json::array({"Tank-Body", "Hidden"}));
    // A path also reaches an inactive object, which is reported as found but not active.
    a = p.Ask(R"({"cmd":"find","path":"Player/Hidden"})");
    EXPECT_EQ(a["found"], true);
    EXPECT_EQ(a["active"], false);
    // Finding nothing is a normal answer, ok with found false. A get on the same missing path is
    // an error, as the table below shows.
    a = p.Ask(R"({"cmd":"find","path":"Nobody"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["found"], false);

    a = p.Ask(R"({"cmd":"get","path":"Player","component":"Transform","field":"localPosition"})");
    EXPECT_EQ(a["value"], Json::array({1.0, 2.0, 0.0}));
    // Two numbers are accepted for a field of three. The answer holds the value as the object now
    // has it, with z at 0.
    a = p.Ask(
        R"({"cmd":"set","path":"Player","component":"Transform","field":"localPosition","value":[4,5]})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["value"], Json::array({4.0, 5.0, 0.0}));
    // The child moved with its parent: 5 plus its offset of 1 gives y = 6.
    a = p.Ask(R"({"cmd":"find","path":"Player/Tank-Body"})");
    EXPECT_EQ(a["position"], Json::array({4.0, 6.0, 0.0}));

    a = p.Ask(R"({"cmd":"setActive","path":"Player","active":false})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["active"], false);
    // "active" takes the parents into account while "activeSelf" is the object's own flag, so
    // switching Player off changes the first and leaves the second.
    a = p.Ask(R"({"cmd":"find","path":"Player/Tank-Body"})");
    EXPECT_EQ(a["active"], false);
    EXPECT_EQ(a["activeSelf"], true);
    a = p.Ask(R"({"cmd":"setActive","path":"Player","active":true})");
    EXPECT_EQ(a["active"], true);

    // Reading the log also removes its lines, so a line found after this point was written after
    // this point.
    p.Ask(R"({"cmd":"log"})");  // empties the buffer
    // The answer says "queued", not delivered: names are looked up when the message is handed over
    // in a frame. That is why a missing handler shows up as a warning in the log and not as an
    // error here. The text is itself JSON, hence the escaped quotes.
    a = p.Ask(
        R"({"cmd":"post","object":"SDKManager","method":"onAdComplete","text":"{\"param\":\"101\"}"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["queued"], true);
    // The message waits for a frame, so without this step the log would not hold the warning yet.
    p.Ask(R"({"cmd":"step"})");
    a = p.Ask(R"({"cmd":"log"})");
    // Looks through all the lines, as the frame may have logged others around the warning.
    bool dropped = false;
    for (auto& l : a["lines"])
        dropped =
            dropped || (l["level"] == "warning" &&
                        l["text"].get<std::string>().find(
                            "\"onAdComplete\" to \"SDKManager\" dropped") != std::string::npos);
    EXPECT_TRUE(dropped) << a.dump();
    EXPECT_EQ(p.Ask(R"({"cmd":"log"})")["lines"], Json::array());

    // Errors: each answer has ok false and a text saying what was wrong.
    struct Case {
        std::string request;
        // A part of the expected text, looked up with find, so the wording around it may change.
        const char* error;
    };
    // These run in the same session, one after the other, so each refusal must also leave the
    // program able to answer the next request. The number 18446744073709551615 is 2^64 - 1, too
    // large for a signed 64-bit count. The row with 100 open brackets is well-formed JSON and is
    // refused for its depth alone, although the nesting sits in the id and not in a field that
    // find needs.
    const Case errors[] = {
        {"this is not json", "a request must be one JSON object"},
        {"[1,2]", "a request must be one JSON object"},
        {R"({"frames":3})", "missing string \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"load","scene":"test_broken_type"})", "TestTuning"},
        {R"({"cmd":"load","scene":"../etc/passwd"})", "not a valid scene name"},
        {R"({"cmd":"load"})", "missing string \"scene\""},
        {R"({"cmd":"step","frames":-1})", "\"frames\" out of range"},
        {R"({"cmd":"step","frames":18446744073709551615})", "\"frames\" out of range"},
        {R"({"cmd":"find","path":"Player","id":)" + std::string(100, '[') + std::string(100, ']') + "}",
         "a request must be one JSON object: nested deeper than 64 levels"},
        {R"({"cmd":"find",)", "a request must be one JSON object: not valid JSON: parse error at line 1"},
        {R"({"cmd":"step","dt":0})", "\"dt\" must be a number in (0, 1]"},
        {R"({"cmd":"get","path":"Nobody","component":"Transform","field":"localPosition"})",
         "no object \"Nobody\""},
        {R"({"cmd":"get","path":"Player","component":"Rigidbody2D","field":"x"})",
         "has no component Rigidbody2D"},
        {R"({"cmd":"get","path":"Player","component":"Transform","field":"speed"})",
         "has no field \"speed\""},
        {R"({"cmd":"set","path":"Player","component":"Transform","field":"localPosition","value":"up"})",
         "Transform.localPosition: expected [x, y, z]"},
        {R"({"cmd":"set","path":"Player","component":"Transform","field":"localPosition"})",
         "missing \"value\""},
        {R"({"cmd":"setActive","path":"Player"})", "missing \"active\""},
        {R"({"cmd":"post","object":"SDKManager","method":"onAdComplete"})",
         "missing string \"text\""},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.request);
        a = p.Ask(c.request);
        EXPECT_EQ(a["ok"], false);
        // Ends the test if the text is absent, since the next line reads it as a string.
        ASSERT_TRUE(a.contains("error"));
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a["error"];
    }
    // A failed load left the scene alone.
    EXPECT_EQ(p.Ask(R"({"cmd":"find","path":"Player"})")["found"], true);

    // Must be the last request: the program still answers it, and then ends with exit code 0.
    a = p.Ask(R"({"cmd":"quit"})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(p.Wait(), 0);
}

// No quit is sent here, yet the exit code must be 0: running out of input is a normal end. The
// first request already finds an object without a load, because --scene loaded the scene at the
// start.
TEST_F(CoreAutomation, EndOfInputEndsTheSession) {
    Program p({"--automation", "--data-dir", dataDir.string(), "--scene", "test_automation"});
    ASSERT_TRUE(p.Started());
    EXPECT_EQ(p.Ask(R"({"cmd":"find","path":"SDKManager"})")["found"], true);
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(CoreAutomation, HeadlessRunExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // The codes tell the failures apart: 0 for a finished run, 1 for a scene that could not be
    // loaded, 2 for a command line that could not be parsed.
    const Case cases[] = {
        {{"--headless", "--scene", "test_automation", "--frames", "600"}, 0},
        {{"--headless", "--scene", "test_no_such_scene", "--frames", "10"}, 1},
        {{"--headless", "--scene", "test_broken_json"}, 1},
        {{"--frames", "ten"}, 2},
        {{"--automation", "--scene", "test_no_such_scene"}, 1},
    };
    for (const Case& c : cases) {
        // The last argument is enough to name the row, as it differs in all five.
        SCOPED_TRACE(c.args.back());
        // The table is const, so the data folder is added to a copy.
        auto args = c.args;
        args.push_back("--data-dir");
        args.push_back(dataDir.string());
        Program p(args);
        ASSERT_TRUE(p.Started());
        EXPECT_EQ(p.Wait(), c.exitCode);
    }
}

// Start errors stop before the game starts, in every mode: the window mode
// (on the dummy video driver) would otherwise open and play on.
TEST_F(CoreAutomation, StartErrorsStopBeforeTheGame) {
    const std::string underAFile = (dataDir / "prefs-file").string();
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the first program starts.
    std::ofstream(underAFile) << "not a folder";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // The first two rows fail in parsing and give 2; "--headless" after "--scene" is not taken as
    // a scene name. The others parse and then fail on the scene or the data folder, which gives 1.
    // A folder can neither replace a plain file nor be made below one.
    const Case cases[] = {
        {{"--scene", "--headless"}, 2},
        {{"--scene"}, 2},
        {{"--scene", "NoSuchScene"}, 1},
        {{"--automation", "--scene", "NoSuchScene"}, 1},
        {{"--data-dir", underAFile + "/data"}, 1},
        {{"--headless", "--data-dir", underAFile}, 1},
        {{"--automation", "--data-dir", underAFile}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Program p(c.args);
        ASSERT_TRUE(p.Started());
        EXPECT_EQ(p.Wait(), c.exitCode);
    }
    // The refused starts must not leave a temporary file next to the one that stood in the way.
    EXPECT_FALSE(fs::exists(dataDir / "prefs-file.tmp"));
}

// Calls ParseOptions directly, without starting a program, so it can check the error texts and the
// parsed values behind the exit codes above.
TEST(CoreOptions, ParseTable) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string error;  // part of the error when not ok
    };
    // Some rows fix a limit: "12x" starts with a number but is refused for its tail, "10x10" has
    // the right form but is still refused as a size, and --screenshot-every is refused both with a
    // count of 0 and without --screenshot.
    const Case cases[] = {
        {{}, true, ""},
        {{"--headless", "--scene", "Scene_1", "--frames", "600"}, true, ""},
        {{"--automation", "--data-dir", "/tmp/x"}, true, ""},
        {{"--screenshot", "a.png", "--screenshot-every", "10", "--size", "640x360"}, true, ""},
        {{"--ads", "nofill", "--channel", "huawei", "--package", "com.x.y", "--seed", "42"},
         true,
         ""},
        {{"--frames"}, false, "--frames needs a"},
        {{"--frames", "-3"}, false, "--frames needs a count"},
        {{"--frames", "12x"}, false, "--frames needs a count"},
        {{"--scene"}, false, "--scene needs a value"},
        {{"--scene", "--headless"}, false, "--scene needs a value"},
        {{"--scene", ""}, false, "--scene needs a value"},
        {{"--data-dir", "--automation"}, false, "--data-dir needs a value"},
        {{"--size", "640"}, false, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x10"}, false, "--size needs WIDTHxHEIGHT"},
        {{"--ads", "maybe"}, false, "--ads takes quiet, live or nofill"},
        {{"--ads", "live"}, true, ""},
        {{"--ads", "quiet"}, true, ""},
        {{"--seed", "-1"}, false, "--seed needs a number"},
        {{"--screenshot-every", "5"}, false, "--screenshot-every needs --screenshot"},
        {{"--screenshot", "a.png", "--screenshot-every", "0"}, false, "needs a positive count"},
        {{"--fly"}, false, "unknown option --fly"},
        {{"--help"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Starts with text so that the --help row proves something: ParseOptions has to clear the
        // string, and one that began empty would pass untouched.
        std::string error = "unset";
        auto o = ParseOptions(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok);
        if (!c.ok) {
            if (c.error.empty()) {
                EXPECT_EQ(error, "");  // --help: usage, no error
            } else {
                EXPECT_NE(error.find(c.error), std::string::npos) << error;
            }
        }
    }
    std::string error;
    auto o = ParseOptions({"--headless", "--scene", "Scene_1", "--frames", "600", "--size",
                           "640x360", "--seed", "42", "--ads", "nofill", "--data-dir", "/tmp/d"},
                          error);
    // The checks below read through o, which is not allowed when it holds no value.
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_FALSE(o->automation);
    EXPECT_EQ(o->scene, "Scene_1");
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->height, 360);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->ads, "nofill");
    EXPECT_EQ(o->dataDir, "/tmp/d");
    auto d = ParseOptions({}, error);
    ASSERT_TRUE(d);
    // A negative count is refused on the command line, so -1 cannot be mistaken for a count that
    // was asked for.
    EXPECT_EQ(d->frames, -1);
    EXPECT_EQ(d->channel, "desktop");
    EXPECT_EQ(d->ads, "quiet") << "no ads on a desktop unless asked for";
    EXPECT_FALSE(d->seed);
}

}  // namespace
