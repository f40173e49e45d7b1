// The first level played from outside through the automation protocol with
// the sticks alone, as a player's two thumbs would: a fight with a fixed
// seed through the bomber waves to the boss and its fall, the win and what
// it saves; a careless run that the bombs end, and the revive that a watched
// video buys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/game_fixture.h"
#include "../support/program.h"
#include "platform/prefs.h"

using testsupport::FieldOf;
using testsupport::Json;
using testsupport::Objects;
using testsupport::Ok;
using testsupport::Program;

namespace scene1_run_test {

constexpr const char* kBanner = "GameController/HUD/Banner";
constexpr const char* kRevive = "GameController/HUD/ResultPanel/Box/ReviveButton";
constexpr int kLook = 6;  // frames between two looks at the screen

class Scene1Run : public testsupport::GameFixture {
protected:
    static bool Shown(Program& p, const char* path) {
        return Ok(p, {{"cmd", "find"}, {"path", path}})["activeSelf"] == true;
    }
    static float X(const Json& o) { return o["position"][0].get<float>(); }
    static float Y(const Json& o) { return o["position"][1].get<float>(); }

    // The left thumb: holds the driving stick at `h` (-1, 0 or 1).
    void Drive(Program& p, float h) {
        if (h == drive_) return;
        if (h == 0)
            Ok(p, {{"cmd", "stick"}, {"path", "joyStickController/LeftStick"}, {"release", true}});
        else
            Ok(p, {{"cmd", "stick"}, {"path", "joyStickController/LeftStick"}, {"x", h}, {"y", 0}});
        drive_ = h;
    }
    // The right thumb: points the aiming stick from the turret at `target`.
    static void Aim(Program& p, const Json& turret, const Json& target) {
        const float dx = X(target) - X(turret), dy = Y(target) - Y(turret);
        const float len = std::hypot(dx, dy);
        if (len < 1e-3f) return;
        Ok(p, {{"cmd", "stick"},
               {"path", "joyStickController/RightStick"},
               {"x", dx / len},
               {"y", dy / len}});
    }

    // One look and one move of a player who fights: aim at the boss, or else
    // at the nearest bomber; drive out from under the lowest projectile
    // coming down near the tank, or else towards a star falling close by.
    void Fight(Program& p) {
        const Json turret = Ok(p, {{"cmd", "find"}, {"path", "Player/Tank-Body/Turret"}});
        const float tx = X(turret), ty = Y(turret);
        const Json enemies = Objects(p, "tag", "Enemy");
        const Json* target = nullptr;
        for (const Json& e : enemies) {
            if (e["name"] == "Boss") {
                target = &e;
                sawBoss = true;
                break;
            }
            if (!target || std::fabs(X(e) - tx) < std::fabs(X(*target) - tx)) target = &e;
        }
        if (target) Aim(p, turret, *target);

        const Json shots = Objects(p, "tag", "EnemyBomb");
        const Json* threat = nullptr;
        for (const Json& s : shots)
            if (Y(s) > ty && std::fabs(X(s) - tx) < 1.6f && (!threat || Y(s) < Y(*threat)))
                threat = &s;
        float h = 0;
        if (threat) {
            h = X(*threat) > tx ? -1 : 1;
            if (std::fabs(tx) > 6.5f) h = tx > 0 ? -1 : 1;  // not into the corner
        } else {
            for (const Json& s : Objects(p, "name", "Star"))
                if (s["tag"] == "undestroy" && Y(s) < 0 && std::fabs(X(s) - tx) < 4)
                    h = X(s) > tx + 0.3f ? 1 : X(s) < tx - 0.3f ? -1 : 0;
        }
        Drive(p, h);
    }
    bool sawBoss = false;

private:
    float drive_ = 0;
};

// With a fixed seed: the waves are fought off, the boss comes after the
// level's 30 counted seconds and is shot down; "你赢了" shows, "level"
// becomes 2 and the saved "stars" grow by the stars of the level.
TEST_F(Scene1Run, TheBossIsShotDownAndTheLevelWon) {
    PrefsStore::SetInt("stars", 7);
    Program p(
        {"--automation", "--scene", "Scene_1", "--data-dir", dataDir.string(), "--seed", "3"});
    ASSERT_TRUE(p.Started());
    int frames = 0;
    while (!Shown(p, kBanner) && frames < 90 * kFps) {
        Fight(p);
        Ok(p, {{"cmd", "step"}, {"frames", kLook}});
        frames += kLook;
    }
    ASSERT_TRUE(Shown(p, kBanner)) << "the level never ended";
    EXPECT_EQ(FieldOf(p, kBanner + std::string("/Text"), "Text", "text"), "你赢了");
    EXPECT_TRUE(sawBoss);
    EXPECT_TRUE(Objects(p, "name", "Boss").empty()) << "shot down";
    EXPECT_GE(FieldOf(p, "GameController", "GameController", "curentTime").get<float>(), 30);
    EXPECT_TRUE(Ok(p, {{"cmd", "find"}, {"path", "Player"}})["active"].get<bool>());
    const int won = FieldOf(p, "GameController", "GameController", "star");
    EXPECT_GT(won, 0) << "stars were collected on the way";
    const Json prefs = Ok(p, {{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["level"]["value"], 2);
    EXPECT_EQ(prefs["stars"]["value"], 7 + won);
    EXPECT_FALSE(Shown(p, kRevive)) << "no revive after a win";
    EXPECT_EQ(p.Wait(), 0);
}

// A player who neither drives nor aims (the gun fires along the barrel as it
// was left, the rockets fly by themselves) is destroyed before the time-out,
// while bombs are the only enemy weapons: "你输了". The
// interstitial closed, "ReviveButton" plays the rewarded video; watched to
// its end, it brings the tank back at full health where it fell, and the
// level's timer counts on.
TEST_F(Scene1Run, BombsDestroyTheTankAndAVideoRevivesIt) {
    Program p({"--automation", "--scene", "Scene_1", "--ads", "live", "--data-dir",
               dataDir.string(), "--seed", "2"});
    ASSERT_TRUE(p.Started());
    int frames = 0;
    while (!Shown(p, kBanner) && frames < 40 * kFps) {
        Ok(p, {{"cmd", "step"}, {"frames", kLook}});
        frames += kLook;
    }
    ASSERT_TRUE(Shown(p, kBanner)) << "the bombs never got the tank";
    EXPECT_EQ(FieldOf(p, kBanner + std::string("/Text"), "Text", "text"), "你输了");
    const float fell = FieldOf(p, "GameController", "GameController", "curentTime");
    EXPECT_LT(fell, 30) << "before the time-out";
    EXPECT_TRUE(Objects(p, "name", "Boss").empty());
    EXPECT_LE(FieldOf(p, "Player", "PlayerController", "HP").get<int>(), 0);
    EXPECT_FALSE(Ok(p, {{"cmd", "find"}, {"path", "Player"}})["active"].get<bool>());
    const Json where = Ok(p, {{"cmd", "find"}, {"path", "Player"}})["position"];
    EXPECT_TRUE(Shown(p, kRevive));
    EXPECT_FALSE(Ok(p, {{"cmd", "prefs"}})["prefs"].contains("level")) << "nothing unlocked";

    EXPECT_EQ(Ok(p, {{"cmd", "host"}, {"clear", true}})["screen"]["ad"], "interstitial");
    Ok(p, {{"cmd", "ad"}, {"action", "close"}});
    Ok(p, {{"cmd", "step"}});
    Ok(p, {{"cmd", "click"}, {"path", kRevive}});
    Ok(p, {{"cmd", "step"}});
    EXPECT_EQ(Ok(p, {{"cmd", "host"}})["screen"]["ad"], "reward");
    EXPECT_FALSE(Ok(p, {{"cmd", "find"}, {"path", "Player"}})["active"].get<bool>())
        << "not before the video";
    Ok(p, {{"cmd", "ad"}, {"action", "finish"}});
    Ok(p, {{"cmd", "step"}});
    const Json tank = Ok(p, {{"cmd", "find"}, {"path", "Player"}});
    EXPECT_TRUE(tank["active"].get<bool>());
    EXPECT_EQ(tank["position"], where);
    EXPECT_EQ(FieldOf(p, "Player", "PlayerController", "HP"),
              FieldOf(p, "Player", "PlayerController", "totalHP"));
    EXPECT_FALSE(Shown(p, kBanner));
    EXPECT_FALSE(Shown(p, "GameController/HUD/ResultPanel"));
    Ok(p, {{"cmd", "step"}, {"frames", 2 * kFps + 5}});
    EXPECT_GE(FieldOf(p, "GameController", "GameController", "curentTime").get<float>(), fell + 2);
    EXPECT_EQ(p.Wait(), 0);
}

}  // namespace scene1_run_test
