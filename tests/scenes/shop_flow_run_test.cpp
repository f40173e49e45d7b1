// The skin shop in the game's own flow, from outside: the skyguard program on
// the shipped scenes, driven through the automation protocol from a fresh
// data folder, with live (simulated) ads on the desktop host. The start
// screen, the garage, the shop through the garage's shop button, coins and a
// random unlock, back to the garage, the first level with the new livery, a
// win, and the profile level risen on the shop's level bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/program.h"

namespace {

using testsupport::FieldOf;
using testsupport::Json;
using testsupport::Ok;
using testsupport::Program;

const std::vector<std::string> kSkins = {"Default",  "DJ",          "Lee",
                                         "Police",   "FireFighter", "FootballPlayer",
                                         "Gardener", "Nurse",       "Worker"};

class ShopFlowRun : public ::testing::Test {
protected:
    testsupport::TempDir data{"skyguard-shop-flow"};

    static void Step(Program& p, int frames) { Ok(p, {{"cmd", "step"}, {"frames", frames}}); }
    static void Click(Program& p, const std::string& path) {
        Ok(p, {{"cmd", "click"}, {"path", path}});
    }
    static bool Shown(Program& p, const std::string& path) {
        return Ok(p, {{"cmd", "find"}, {"path", path}})["activeSelf"] == true;
    }
    // The scene loaded last since the last look, as the log tells it.
    static std::string Scene(Program& p) {
        std::string scene;
        const Json log = Ok(p, {{"cmd", "log"}});
        for (const Json& l : log["lines"]) {
            const std::string t = l["text"];
            const std::string tail = "\" loaded";
            if (t.rfind("scene \"", 0) == 0 && t.size() > 7 + tail.size() &&
                t.compare(t.size() - tail.size(), tail.size(), tail) == 0)
                scene = t.substr(7, t.size() - 7 - tail.size());
        }
        return scene;
    }
    // The interstitial the game asked for is on screen; the player closes it.
    static void CloseInterstitial(Program& p) {
        Step(p, 1);
        EXPECT_EQ(Ok(p, {{"cmd", "host"}})["screen"]["ad"], "interstitial");
        Ok(p, {{"cmd", "ad"}, {"action", "close"}});
        Step(p, 1);
    }
    static Json Record(Program& p, const char* key) {
        const Json prefs = Ok(p, {{"cmd", "prefs"}})["prefs"];
        return prefs.contains(key) ? Json::parse(prefs[key]["value"].get<std::string>()) : Json();
    }
    // The level bar's dot of `level` (1 to 5): ahead, passed or current.
    static std::string Dot(Program& p, int level) {
        const std::string dot = "HUD/Canvas/LevelBar/Dots/Dot" + std::to_string(level);
        if (Shown(p, dot + "/Current")) return "current";
        if (Shown(p, dot + "/Passed")) return "passed";
        return Shown(p, dot + "/Ahead") ? "ahead" : "none";
    }
};

TEST_F(ShopFlowRun, ALiveryBoughtInTheShopIsWornInTheNextLevel) {
    Program p({"--automation", "--scene", "MainMenu", "--ads", "live", "--data-dir", data.String(),
               "--seed", "24"});
    ASSERT_TRUE(p.Started());
    Step(p, 10);
    Click(p, "MainMenu/Canvas/StartButton");
    CloseInterstitial(p);
    Step(p, 4 * 60);
    ASSERT_EQ(Scene(p), "Garage");

    // Into the shop through the garage's shop button.
    Click(p, "Garage/Canvas/ShopButton");
    Step(p, 2);
    ASSERT_EQ(Scene(p), "Shop");
    EXPECT_EQ(Dot(p, 1), "current");
    for (int i = 0; i < 3; ++i) Click(p, "Shop/Canvas/CoinButton");
    Step(p, 30);
    EXPECT_EQ(FieldOf(p, "HUD/Canvas/Coins/Text", "Text", "text"), "1500");
    Click(p, "Shop/Canvas/UnlockButton");
    Step(p, 2);
    const std::string skin = Record(p, "shop_save").value("currentSkin", "");
    ASSERT_NE(skin, "");
    ASSERT_NE(skin, "Default");
    EXPECT_TRUE(Shown(p, "Preview/" + skin));
    EXPECT_EQ(FieldOf(p, "HUD/Canvas/Coins/Text", "Text", "text"), "0");

    // Back to the garage, and on to the first level in the new livery.
    Click(p, "HUD/Canvas/BackButton");
    Step(p, 2);
    ASSERT_EQ(Scene(p), "Garage");
    Click(p, "Garage/Canvas/GoButton");
    Step(p, 2);
    ASSERT_EQ(Scene(p), "Scene_1");
    EXPECT_EQ(FieldOf(p, "Player/Tank-Body", "SpriteRenderer", "sprite"),
              "players/" + skin + "_body");
    EXPECT_EQ(FieldOf(p, "Player/Tank-Body/Turret", "SpriteRenderer", "sprite"),
              "players/" + skin + "_turret");
    EXPECT_EQ(FieldOf(p, "Player/Tank-Body/Turret/Barrel", "SpriteRenderer", "sprite"),
              "players/" + skin + "_barrel");
    EXPECT_EQ(Record(p, "user.dat")["level"], 1);

    // A win raises the profile with the unlocked level, saved at once.
    Ok(p, {{"cmd", "endGame"}, {"win", true}});
    EXPECT_EQ(Ok(p, {{"cmd", "prefs"}})["prefs"]["level"]["value"], 2);
    EXPECT_EQ(Record(p, "user.dat")["level"], 2);
    Click(p, "GameController/HUD/ResultPanel/Box/NextButton");
    Step(p, 1);
    ASSERT_EQ(Scene(p), "Garage");
    CloseInterstitial(p);

    // The shop's level bar shows where the player stands; the back key leads to the garage.
    Click(p, "Garage/Canvas/ShopButton");
    Step(p, 2);
    ASSERT_EQ(Scene(p), "Shop");
    EXPECT_EQ(Dot(p, 1), "passed");
    EXPECT_EQ(Dot(p, 2), "current");
    EXPECT_EQ(Dot(p, 3), "ahead");
    Ok(p, {{"cmd", "key"}, {"key", "Escape"}, {"action", "down"}});
    Step(p, 1);
    Ok(p, {{"cmd", "key"}, {"key", "Escape"}, {"action", "up"}});
    Step(p, 1);
    EXPECT_EQ(Scene(p), "Garage");
    Ok(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.Wait(), 0);
}

}  // namespace
