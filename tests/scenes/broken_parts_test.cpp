// Parts a level or template must provide but may lack: each gets a clear
// error line naming the object, nothing crashes, and the level goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../support/combat.h"
#include "platform/log.h"
#include "player/bullet_controller.h"
#include "player/player_rocket.h"

namespace {

using testsupport::CombatTest;

class BrokenPartsTest : public CombatTest {};

TEST_F(BrokenPartsTest, ClearErrorAndTheLevelGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;  // after the load, before the first frame
        std::string error;
    } cases[] = {
        {"one muzzle", [this] { Gun()->spawns.resize(1); },
         "GunController on \"Player/Tank-Body/Turret\": needs 3 muzzles in \"spawns\", has 1"},
        {"no shot sound",
         [this] { world.FindByPath("Player/Tank-Body/Turret/Tank_Gun-1")->name = "Speaker"; },
         "GunController on \"Player/Tank-Body/Turret\": no child \"Tank_Gun-1\""},
        {"bullet without a body",
         [this] {
             GameObject* shell = world.CreateObject("Shell");
             shell->SetActive(false);
             shell->AddComponent<BulletController>();
             Gun()->bullet = shell;
         },
         "bullet template \"Shell\" has no Rigidbody2D"},
        {"rocket without its look",
         [this] {
             Target({0, 30, 0}, 50);
             GameObject* r = Spawn("Rocket", {5, 20, 0});
             r->transform->Find("rocket")->gameObject->name = "body";
         },
         "PlayerRocket on \"Rocket\": no child \"rocket\""},
        {"star without a body",
         [this] {
             GameObject* loot = world.CreateObject("Loot");
             loot->SetActive(false);
             EnemyMono* e = Target({0, 30, 0}, 0);
             e->gameObject->name = "Balloon";
             e->star = loot;
         },
         "EnemyMono on \"Balloon\": star template \"Loot\" has no Rigidbody2D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        LoadLevel({{"guns", 2}}, true);
        c.breakIt();
        Seconds(1.5f);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
        EXPECT_LE(log.Count(c.error), 1) << "said once";
        EXPECT_TRUE(Tank()->gameObject->ActiveSelf());
        EXPECT_FALSE(Gc()->end);
        EXPECT_GE(Gc()->curentTime, 1) << "the level's timer counts on";
    }
}

// A gun with one muzzle left still fires it; without its sound it fires silently.
TEST_F(BrokenPartsTest, TheGunFiresWhatItHas) {
    LogCapture log;
    LoadLevel({{"guns", 2}}, true);
    Gun()->spawns.resize(1);
    world.FindByPath("Player/Tank-Body/Turret/Tank_Gun-1")->name = "Speaker";
    Frames(1);
    EXPECT_EQ(Named("Bullet"), 1);
    Seconds(1);
    EXPECT_GT(Named("Bullet"), 4);
}

}  // namespace
