// Offscreen screenshots: the real program with --screenshot, and the
// automation command "screenshot".
#include <gtest/gtest.h>

#include <set>

#include "app/automation.h"
#include "render_fixture.h"

namespace {
using rendertest::AssetDir;
using rendertest::Near;
using rendertest::PixelAt;
using rendertest::RenderTest;
namespace fs = std::filesystem;

// Sky-blue background, a red, a green and a blue square in a row, a yellow PNG.
constexpr const char* kShotScene = R"({"objects":[
  {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
   "components":[{"type":"Camera","backgroundColor":[0.45,0.7,0.95,1]}]},
  {"name":"Red","position":[-4,0,0],"scale":[2,2,1],
   "components":[{"type":"SpriteRenderer","sprite":"rt_square","color":"#ff0000"}]},
  {"name":"Green","position":[0,0,0],"scale":[2,2,1],
   "components":[{"type":"SpriteRenderer","sprite":"rt_square","color":"#00ff00"}]},
  {"name":"Blue","position":[4,0,0],"scale":[2,2,1],
   "components":[{"type":"SpriteRenderer","sprite":"rt_square","color":"#0000ff"}]},
  {"name":"Dot","position":[0,3,0],"components":[{"type":"SpriteRenderer","sprite":"rt_dot"}]}]})";

// Tests here either start the real program as a child process and inspect its exit code, log and
// image files, or call the automation handler on the fixture's own world. Both draw the same
// scene.
class RenderScreenshot : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The scene goes into the shared asset folder because the child process finds it there by
        // name, through SKYGUARD_ASSETS.
        rendertest::WriteFile(AssetDir() / "scenes/rt_shot.json", kShotScene);
        // A folder per test name keeps one test's log and images from satisfying another's checks.
        out =
            AssetDir() /
            ("out_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(out);
    }
    // Runs the program on the test assets; returns its exit code.
    int Run(const std::string& args) {
        // SDL's dummy drivers let the program run without a display or sound device. The arguments
        // are pasted in unquoted so that a test can add shell syntax such as an input redirection;
        // paths inside them need their own quotes. Both output streams go to log.txt, which each
        // run overwrites.
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SKYGUARD_ASSETS='" +
                                AssetDir().string() + "' '" SKYGUARD_BINARY "' " + args + " >'" +
                                (out / "log.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        // If the shell did not exit normally the result is -1, which matches neither the 0 nor the
        // 1 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Gives the output of the latest run only, or an empty string if there is no log.
    std::string Log() {
        std::ifstream in(out / "log.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path out;
};

// Distinct colours in an image, counted on a coarse grid.
int DistinctColours(SDL_Surface* s) {
    std::set<std::tuple<int, int, int>> seen;
    for (int y = 0; y < s->h; y += 3)
        for (int x = 0; x < s->w; x += 3) {
            auto c = PixelAt(s, x, y);
            // Dividing by 16 leaves 16 levels a channel, so slight differences in shade mostly
            // fall together instead of counting as new colours.
            seen.insert({c.r / 16, c.g / 16, c.b / 16});
        }
    return static_cast<int>(seen.size());
}

TEST_F(RenderScreenshot, ProgramWritesTheLastFrame) {
    const fs::path file = out / "shot.png";
    ASSERT_EQ(Run("--scene rt_shot --frames 3 --size 320x180 --screenshot '" + file.string() + "'"),
              0)
        << Log();
    SDL_Surface* img = IMG_Load(file.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 320);
    EXPECT_EQ(img->h, 180);
    // The scene has five: the sky, three squares and the yellow dot.
    EXPECT_GE(DistinctColours(img), 5) << "neither blank nor uniform";
    // 18 px per unit: the squares sit 72 px apart around the centre (160, 90).
    EXPECT_TRUE(Near(PixelAt(img, 160 - 72, 90), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 160, 90), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt(img, 160 + 72, 90), 0, 0, 255));
    // The dot is 3 units up, 3 * 18 = 54 px, and image rows count downwards, hence the minus.
    EXPECT_TRUE(Near(PixelAt(img, 160, 90 - 54), 255, 255, 0));
    // A corner clear of all art shows the camera's background: 0.45, 0.7 and 0.95 of 255 are about
    // 115, 179 and 242.
    EXPECT_TRUE(Near(PixelAt(img, 5, 5), 115, 179, 242));
    SDL_FreeSurface(img);
}

TEST_F(RenderScreenshot, ProgramWritesEveryKthFrame) {
    ASSERT_EQ(Run("--scene rt_shot --frames 5 --size 160x90 --screenshot-every 2 --screenshot '" +
                  (out / "seq.png").string() + "'"),
              0)
        << Log();
    // Frames count from 1, so five frames at every second one give 2 and 4. The number is added to
    // the file's stem, the last frame gets no extra image, and the plain name is not written.
    EXPECT_TRUE(fs::exists(out / "seq-000002.png"));
    EXPECT_TRUE(fs::exists(out / "seq-000004.png"));
    EXPECT_FALSE(fs::exists(out / "seq-000005.png"));
    EXPECT_FALSE(fs::exists(out / "seq.png"));
}

TEST_F(RenderScreenshot, ProgramFailsClearlyOnBadRequests) {
    struct Case {
        std::string args, logText;
    };
    // An unknown scene, a folder that does not exist and a file type other than PNG: each must end
    // with exit code 1 and name its cause in the log.
    const Case cases[] = {
        {"--scene rt_nowhere --screenshot '" + (out / "a.png").string() + "'", "rt_nowhere"},
        {"--scene rt_shot --screenshot '" + (out / "no/such/dir/a.png").string() + "'",
         "cannot write"},
        {"--scene rt_shot --screenshot '" + (out / "a.txt").string() + "'", ".png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 1) << c.args;
        EXPECT_NE(Log().find(c.logText), std::string::npos) << Log();
    }
    // The first case asked for this file; a scene that fails to load must leave no image behind.
    EXPECT_FALSE(fs::exists(out / "a.png"));
}

// Under automation the game view is the one --size asks for: the pointer
// positions and the screenshots use it.
TEST_F(RenderScreenshot, AutomationUsesTheSizeAskedFor) {
    const fs::path file = out / "sized.png";
    // One request per line, read by the program from standard input; the input ends after this one
    // and the program must then exit with 0.
    rendertest::WriteFile(out / "requests.jsonl",
                          Json{{"cmd", "screenshot"}, {"file", file.string()}}.dump() + "\n");
    ASSERT_EQ(Run("--automation --scene rt_shot --size 320x180 <'" +
                  (out / "requests.jsonl").string() + "'"),
              0)
        << Log();
    SDL_Surface* img = IMG_Load(file.c_str());
    ASSERT_NE(img, nullptr) << Log();
    EXPECT_EQ(img->w, 320);
    EXPECT_EQ(img->h, 180);
    SDL_FreeSurface(img);
}

TEST_F(RenderScreenshot, AutomationCommandRendersTheCurrentWorld) {
    ASSERT_TRUE(world.LoadSceneFromText("rt_shot", kShotScene, "test"));
    const fs::path file = out / "auto.png";
    // Handled in this process, without a child: the command draws the world passed in, at the
    // fixture's 320x180 screen, which puts the green square at (160, 90).
    Json ans = Json::parse(
        Automation::Handle(world, Json{{"cmd", "screenshot"}, {"file", file.string()}}.dump()));
    ASSERT_TRUE(ans["ok"].get<bool>()) << ans.dump();
    SDL_Surface* img = IMG_Load(file.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, Screen::Width());
    EXPECT_TRUE(Near(PixelAt(img, 160, 90), 0, 255, 0));
    SDL_FreeSurface(img);
    // No file, a type other than PNG, and a folder that does not exist: each is answered with ok
    // false and an error.
    for (const char* bad : {R"({"cmd":"screenshot"})", R"({"cmd":"screenshot","file":"x.bmp"})",
                            R"({"cmd":"screenshot","file":"/no/such/dir/x.png"})"}) {
        Json a = Json::parse(Automation::Handle(world, bad));
        EXPECT_FALSE(a["ok"].get<bool>()) << bad;
        EXPECT_TRUE(a.contains("error")) << bad;
    }
}
}  // namespace
