// The automation session from outside: its "log" holds every line since the
// program started, those of the first scene's load included, and --size sets
// the game view it works in.
#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.h"
#include "support/program.h"

namespace automation_run_test {

using testsupport::Json;
using testsupport::Ok;
using testsupport::Program;

class AutomationRun : public testsupport::GameFixture {};

// The shop's first start says "Init shop data!" while --scene loads, before
// the first request is read.
TEST_F(AutomationRun, TheLogHoldsTheLinesOfTheFirstSceneLoad) {
    Program p({"--automation", "--scene", "Shop", "--data-dir", dataDir.string()});
    ASSERT_TRUE(p.Started());
    const Json lines = Ok(p, {{"cmd", "log"}})["lines"];
    auto has = [&](const char* level, const char* text) {
        for (const Json& l : lines)
            if (l["level"] == level && l["text"] == text) return true;
        return false;
    };
    EXPECT_TRUE(has("warning", "Init shop data!")) << lines.dump();
    EXPECT_TRUE(has("info", "scene \"Shop\" loaded")) << lines.dump();
    EXPECT_TRUE(Ok(p, {{"cmd", "log"}})["lines"].empty()) << "each line is returned once";
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(AutomationRun, SizeSetsTheGameView) {
    struct Case {
        std::vector<std::string> size;
        int width, height;
    } cases[] = {
        {{}, 1280, 720}, {{"--size", "800x600"}, 800, 600}, {{"--size", "1920x1080"}, 1920, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<std::string> args = {"--automation", "--scene", "MainMenu", "--data-dir",
                                         dataDir.string()};
        args.insert(args.end(), c.size.begin(), c.size.end());
        Program p(args);
        ASSERT_TRUE(p.Started());
        const std::string shot = (dataDir / "shot.png").string();
        const Json a = Ok(p, {{"cmd", "screenshot"}, {"file", shot}});
        EXPECT_EQ(a["width"], c.width);
        EXPECT_EQ(a["height"], c.height);
        // The interface is laid out in it: the start screen's canvas fills the view.
        const Json rect = Ok(p, {{"cmd", "rect"}, {"path", "MainMenu/Canvas"}})["rect"];
        EXPECT_EQ(rect["width"], c.width) << rect.dump();
        EXPECT_EQ(rect["height"], c.height) << rect.dump();
        EXPECT_EQ(p.Wait(), 0);
    }
}

}  // namespace automation_run_test
