// The shooting range played from outside through the automation protocol,
// as a player's fingers and an external check would: aim at a target until
// it is shot down, read the score, collect a star; and the upgrade levels of
// a fresh data folder seen in the shots the tank fires.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/game_fixture.h"
#include "../support/program.h"
#include "platform/prefs.h"

using testsupport::Json;
using testsupport::Objects;
using testsupport::Ok;
using testsupport::Program;

namespace {

// The data folder of the game fixture is the one the program is given.
class RangeRun : public testsupport::GameFixture {
protected:
    // Saved progress written before the program starts, as the garage would have left it.
    void SavePrefs(std::initializer_list<std::pair<const char*, int>> prefs) {
        for (auto& [k, v] : prefs) PrefsStore::SetInt(k, v);
    }
    static std::string Text(Program& p, const std::string& path) {
        return Ok(
            p, {{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}})["value"];
    }
};

TEST_F(RangeRun, ShootATargetDownAndCollectAStar) {
    Program p({"--automation", "--scene", "Range", "--data-dir", dataDir.string(), "--seed", "5"});
    ASSERT_TRUE(p.Started());
    // Every target but one leaves, so that the rockets go for it too.
    Json targets = Objects(p, "tag", "Enemy");
    ASSERT_EQ(targets.size(), 6u);
    for (const Json& t : targets)
        if (t["path"] != "TargetLeft")
            Ok(p, {{"cmd", "setActive"}, {"path", t["path"]}, {"active", false}});
    const int score = Ok(p, {{"cmd", "get"},
                             {"path", "TargetLeft"},
                             {"component", "EnemyMono"},
                             {"field", "score"}})["value"];

    // Aim the right stick from the turret at the target and hold it there.
    Json turret = Ok(p, {{"cmd", "find"}, {"path", "Player/Tank-Body/Turret"}})["position"];
    Json target = targets[0]["path"] == "TargetLeft" ? targets[0]["position"] : Json();
    ASSERT_TRUE(target.is_array());
    const float dx = target[0].get<float>() - turret[0].get<float>();
    const float dy = target[1].get<float>() - turret[1].get<float>();
    const float len = std::sqrt(dx * dx + dy * dy);
    Ok(p, {{"cmd", "stick"},
           {"path", "joyStickController/RightStick"},
           {"x", dx / len},
           {"y", dy / len}});
    int frames = 0;
    while (!Objects(p, "name", "TargetLeft").empty() && frames < 900) {
        Ok(p, {{"cmd", "step"}, {"frames", 10}});
        frames += 10;
    }
    ASSERT_LT(frames, 900) << "the target was never shot down";
    EXPECT_EQ(Text(p, "GameController/HUD/Score/Text"), "分数: " + std::to_string(score));
    EXPECT_FALSE(Objects(p, "name", "ExplosionSmall").empty());

    // Drive away from the falling loot until it has gone, then drop a star
    // onto the tank.
    Ok(p, {{"cmd", "stick"}, {"path", "joyStickController/RightStick"}, {"release", true}});
    Ok(p, {{"cmd", "stick"}, {"path", "joyStickController/LeftStick"}, {"x", 1}, {"y", 0}});
    Ok(p, {{"cmd", "step"}, {"frames", 180}});
    Ok(p, {{"cmd", "stick"}, {"path", "joyStickController/LeftStick"}, {"release", true}});
    ASSERT_EQ(Text(p, "GameController/HUD/Star/Text"), "星星: 0");
    Json body = Ok(p, {{"cmd", "find"}, {"path", "Player/Tank-Body"}})["position"];
    Json star = Ok(p, {{"cmd", "spawn"},
                       {"template", "Star"},
                       {"x", body[0]},
                       {"y", body[1].get<float>() + 0.9f},
                       {"name", "Loot"}});
    EXPECT_EQ(star["path"], "Loot");
    EXPECT_EQ(Objects(p, "name", "Loot").size(), 1u);
    Ok(p, {{"cmd", "step"}, {"frames", 60}});
    EXPECT_EQ(Text(p, "GameController/HUD/Star/Text"), "星星: 2");
    EXPECT_TRUE(Objects(p, "name", "Loot").empty());

    const Json log = Ok(p, {{"cmd", "log"}});
    for (const Json& line : log["lines"]) EXPECT_NE(line["level"], "error") << line["text"];
    EXPECT_EQ(p.Wait(), 0);
}

// The upgrade levels saved in a fresh data folder, seen from outside: one,
// two or three barrels by "guns", the bullet look of 1 + "damage" and the
// rocket look of 3 + "missiles", each level read within its line (missiles
// 9 counts as the line's top, 7).
TEST_F(RangeRun, UpgradesShowInTheShots) {
    struct Case {
        int guns, damage, missiles;
        std::size_t bullets;
        int missilesRead;
    } cases[] = {{0, 0, 0, 1, 0}, {1, 4, 5, 2, 5}, {2, 9, 9, 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guns);
        SavePrefs({{"guns", c.guns}, {"damage", c.damage}, {"missiles", c.missiles}});
        Program p({"--automation", "--scene", "Range", "--data-dir", dataDir.string()});
        ASSERT_TRUE(p.Started());
        Ok(p, {{"cmd", "step"}, {"frames", 1}});
        EXPECT_EQ(Objects(p, "name", "Bullet").size(), c.bullets);
        Ok(p, {{"cmd", "step"}, {"frames", 1}});  // the shots' first frame
        Json bullet = Ok(p, {{"cmd", "get"},
                             {"path", "Bullet"},
                             {"component", "SpriteRenderer"},
                             {"field", "sprite"}});
        EXPECT_EQ(bullet["value"], "bullet_" + std::to_string(1 + c.damage));
        Json rocket = Ok(p, {{"cmd", "get"},
                             {"path", "Rocket/rocket"},
                             {"component", "SpriteRenderer"},
                             {"field", "sprite"}});
        EXPECT_EQ(rocket["value"], "rocket_" + std::to_string(3 + c.missilesRead));
        EXPECT_EQ(p.Wait(), 0);
    }
}

// The two commands' errors, in the protocol's own words.
TEST_F(RangeRun, SpawnAndObjectsErrors) {
    Program p({"--automation", "--scene", "Range", "--data-dir", dataDir.string()});
    ASSERT_TRUE(p.Started());
    struct Case {
        const char* request;
        const char* error;
    } cases[] = {
        {R"({"cmd":"spawn","x":0,"y":0})", "missing string \"template\""},
        {R"({"cmd":"spawn","template":"Star","y":0})", "missing number \"x\""},
        {R"({"cmd":"spawn","template":"Star","x":1e9,"y":0})", "\"x\" out of range"},
        {R"({"cmd":"spawn","template":"Nothing","x":0,"y":0})", "template \"Nothing\" not loaded"},
        {R"({"cmd":"spawn","template":"../scenes/Range","x":0,"y":0})", "not a valid asset path"},
        {R"({"cmd":"spawn","template":"Star","x":0,"y":0,"name":"a/b"})", "\"name\" must be"},
        {R"({"cmd":"objects"})", "missing string \"tag\" or \"name\""},
        {R"({"cmd":"objects","tag":3})", "missing string \"tag\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Json a = p.Ask(c.request);
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a["error"];
    }
    EXPECT_TRUE(Objects(p, "name", "Star").size() == 1u) << "only the star label: no copy was made";
    EXPECT_EQ(p.Wait(), 0);
}

}  // namespace
