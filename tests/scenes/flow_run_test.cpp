// The whole game from outside: the skyguard program on the shipped scenes,
// driven through the automation protocol as a player would go through it,
// with live (simulated) ads on the desktop host and a fresh data folder.
//
// The level is ended here by the automation's "endGame" (Scene1Run wins one
// by shooting), and the stars the tank would have collected are set on the
// match controller before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets.h"
#include "support/game_fixture.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Json;
using Session = testsupport::Program;

constexpr const char* kNext = "GameController/HUD/ResultPanel/Box/NextButton";

class FlowRun : public ::testing::Test {
protected:
    testsupport::TempDir data{"skyguard-flow"};
    testsupport::TempDir level2{"skyguard-flow-assets"};  // an asset root with a second level

    void SetUp() override {
        level2.Write("scenes/Scene_2.json",
                     R"({"base":"LevelBase","overrides":{"GameController":{"GameController":{"thisLevel":2}}}})");
    }
    // The program on the shipped assets and the second level, with the start
    // screen loaded.
    std::unique_ptr<Session> Start() {
        const char* old = std::getenv("SKYGUARD_ASSETS");
        const std::string saved = old ? old : "";
        ::setenv("SKYGUARD_ASSETS", (Assets::Root() + ":" + level2.String()).c_str(), 1);
        auto s = std::make_unique<Session>(
            std::vector<std::string>{"--automation", "--scene", "MainMenu", "--ads", "live",
                                     "--data-dir", data.String()});
        if (old)
            ::setenv("SKYGUARD_ASSETS", saved.c_str(), 1);
        else
            ::unsetenv("SKYGUARD_ASSETS");
        return s;
    }

    static Json Ok(Session& s, const Json& request) {
        Json a = s.Ask(request);
        EXPECT_EQ(a.value("ok", false), true) << request.dump() << " -> " << a.dump();
        return a;
    }
    static void Step(Session& s, int frames) { Ok(s, {{"cmd", "step"}, {"frames", frames}}); }
    static void Click(Session& s, const std::string& path) {
        Ok(s, {{"cmd", "click"}, {"path", path}});
    }
    static Json Get(Session& s, const std::string& path, const char* component, const char* field) {
        return Ok(
            s,
            {{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    static std::string Label(Session& s, const std::string& path) {
        return Get(s, path, "Text", "text").get<std::string>();
    }
    // The scene loaded last, as the log reported it since the last look
    // (empty when none was loaded since).
    static std::string Scene(Session& s) {
        std::string scene;
        const Json log = Ok(s, {{"cmd", "log"}});
        for (const Json& l : log["lines"]) {
            const std::string t = l["text"];
            if (t.rfind("scene \"", 0) == 0 && t.size() > 15 &&
                t.compare(t.size() - 8, 8, "\" loaded") == 0)
                scene = t.substr(7, t.size() - 15);
        }
        return scene;
    }
    static Json Prefs(Session& s) { return Ok(s, {{"cmd", "prefs"}})["prefs"]; }
    static Json Screen(Session& s) { return Ok(s, {{"cmd", "host"}})["screen"]; }
    // The interstitial the game asked for is on screen; the player closes it.
    static void CloseInterstitial(Session& s) {
        Step(s, 1);
        EXPECT_EQ(Screen(s)["ad"], "interstitial");
        Ok(s, {{"cmd", "ad"}, {"action", "close"}});
        Step(s, 1);
    }
};

// MainMenu -> Garage -> Scene_1 -> win -> Garage with the new stars -> an
// upgrade bought -> the level list with level 2 open -> level 2 with the
// upgraded tank.
TEST_F(FlowRun, FromTheStartScreenThroughALevelAndBack) {
    auto session = Start();
    Session& s = *session;
    ASSERT_TRUE(s.Started());
    EXPECT_EQ(Ok(s, {{"cmd", "find"}, {"path", "MainMenu"}})["found"], true);
    Step(s, 10);
    EXPECT_EQ(Prefs(s), Json::object()) << "a fresh data folder";

    Click(s, "MainMenu/Canvas/StartButton");
    CloseInterstitial(s);
    Step(s, 4 * 60);  // the notice, then the loading bar
    ASSERT_EQ(Scene(s), "Garage");
    EXPECT_EQ(Label(s, "Garage/Canvas/Stars/Text"), "星星: 0");
    EXPECT_EQ(Label(s, "Garage/Canvas/RewardButton/Text"), "+ 100");

    Click(s, "Garage/Canvas/GoButton");  // the first press plays level 1
    Step(s, 1);
    ASSERT_EQ(Scene(s), "Scene_1");
    EXPECT_EQ(Prefs(s)["firstOpen"]["value"], 1);
    Step(s, 30);
    EXPECT_EQ(Get(s, "Player", "PlayerController", "HP"), 50);
    Ok(s, {{"cmd", "set"},
           {"path", "GameController"},
           {"component", "GameController"},
           {"field", "star"},
           {"value", 120}});
    Ok(s, {{"cmd", "endGame"}, {"win", true}});
    EXPECT_EQ(Label(s, kNext + std::string("/Text")), "下一关");
    Click(s, kNext);
    Step(s, 1);
    ASSERT_EQ(Scene(s), "Garage");
    CloseInterstitial(s);
    EXPECT_EQ(Label(s, "Garage/Canvas/Stars/Text"), "星星: 120");
    EXPECT_EQ(Label(s, "Garage/Canvas/RewardButton/Text"), "+ 200");
    Json prefs = Prefs(s);
    EXPECT_EQ(prefs["stars"]["value"], 120);
    EXPECT_EQ(prefs["level"]["value"], 2);

    const std::string hp = "Garage/Canvas/Upgrades/Line2";
    EXPECT_EQ(Label(s, hp + "/Buy/Text"), "20");
    EXPECT_EQ(Get(s, hp + "/Level", "Slider", "value"), 0.0);
    Click(s, hp + "/Buy");
    Step(s, 1);
    EXPECT_EQ(Label(s, hp + "/Buy/Text"), "40");
    EXPECT_EQ(Get(s, hp + "/Level", "Slider", "value"), 1.0);
    EXPECT_EQ(Label(s, "Garage/Canvas/Stars/Text"), "星星: 100");
    prefs = Prefs(s);
    EXPECT_EQ(prefs["hp"]["value"], 1);
    EXPECT_EQ(prefs["stars"]["value"], 100);

    Click(s, "Garage/Canvas/GoButton");  // later presses open the level list
    Step(s, 2);
    ASSERT_EQ(Scene(s), "Level");
    const std::string list = "LevelManager/Canvas/List/Content/";
    EXPECT_EQ(Get(s, list + "Level2", "Button", "interactable"), true);
    EXPECT_EQ(Ok(s, {{"cmd", "find"}, {"path", list + "Level2/Lock"}})["activeSelf"], false);
    EXPECT_EQ(Ok(s, {{"cmd", "find"}, {"path", list + "Hint"}})["activeSelf"], true);
    Click(s, list + "Level2");
    Step(s, 2);
    ASSERT_EQ(Scene(s), "Scene_2");
    EXPECT_EQ(Get(s, "Player", "PlayerController", "HP"), 56) << "50 and 6 for the bought hp level";
    EXPECT_EQ(s.Ask(R"({"cmd":"quit"})")["ok"], true);
    EXPECT_EQ(s.Wait(), 0);
}

// The back key through the screens: in a level it opens the pause panel and
// closes it again, the panel leads to the garage, back leads from the garage
// to the start screen, and there it leaves the game.
TEST_F(FlowRun, TheBackKeyLeadsOutOfTheGame) {
    auto session = Start();
    Session& s = *session;
    ASSERT_TRUE(s.Started());
    Ok(s, {{"cmd", "load"}, {"scene", "Scene_1"}});
    Step(s, 2);
    auto back = [&] {
        Ok(s, {{"cmd", "key"}, {"key", "Escape"}, {"action", "down"}});
        Step(s, 1);
        Ok(s, {{"cmd", "key"}, {"key", "Escape"}, {"action", "up"}});
        Step(s, 1);
    };
    const char* panel = "GameController/HUD/PausePanel";
    auto shown = [&] { return Ok(s, {{"cmd", "find"}, {"path", panel}})["activeSelf"] == true; };
    back();
    EXPECT_EQ(Scene(s), "Scene_1");
    EXPECT_TRUE(shown());
    back();
    EXPECT_FALSE(shown());
    back();
    Click(s, "GameController/HUD/PausePanel/Box/GarageButton");
    Step(s, 1);
    EXPECT_EQ(Scene(s), "Garage");
    back();
    EXPECT_EQ(Scene(s), "MainMenu");
    Ok(s, {{"cmd", "key"}, {"key", "Escape"}, {"action", "down"}});
    Json step = Ok(s, {{"cmd", "step"}, {"frames", 5}});
    EXPECT_EQ(step["quit"], true);
    EXPECT_EQ(s.Wait(), 0);
}

// The rate button of the garage opens the store page; under automation it is
// recorded as a host call instead of opening a browser.
TEST_F(FlowRun, TheStorePageIsRecordedAsAHostCall) {
    auto session = Start();
    Session& s = *session;
    ASSERT_TRUE(s.Started());
    Ok(s, {{"cmd", "load"}, {"scene", "Garage"}});
    Step(s, 2);
    Ok(s, {{"cmd", "host"}, {"clear", true}});
    Click(s, "Garage/Canvas/RateButton");
    Json calls = Ok(s, {{"cmd", "host"}})["calls"];
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(
        calls[0],
        (Json{{"target", "app"},
              {"method", "openURL"},
              {"args", {"https://play.google.com/store/apps/details?id=com.pelmora.skyguard"}}}));
}

}  // namespace
