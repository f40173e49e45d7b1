// Parts a level or template must provide but may lack: each gets a clear
// error line naming the object, nothing crashes, and the level goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../support/combat.h"
#include "enemies/bomb.h"
#include "enemies/boss_bullet.h"
#include "enemies/boss_gun.h"
#include "enemies/boss_rocket.h"
#include "enemies/drop_point.h"
#include "enemies/enemy_controller.h"
#include "enemies/spawner.h"
#include "platform/log.h"
#include "player/bullet_controller.h"
#include "player/player_rocket.h"

namespace {

using testsupport::CombatTest;

// Damages one freshly loaded level at a time and checks that the game reports it and plays on.
// Each table row pairs a lambda that removes or swaps a single part with the error text expected
// for it; one loop loads the level, applies the damage, runs the frames and makes the same checks
// for every row. The helpers fetch or build the objects the rows damage, and must be called after
// a load because they look into the current world. A second test covers what a damaged gun can
// still do.
class BrokenPartsTest : public CombatTest {
protected:
    Spawner* Spawner_() { return world.FindByPath("Spawner")->GetComponent<Spawner>(); }
    // The boss's triple cannon, on a boss that has just come.
    BossGun* Cannon() {
        GameObject* boss = Spawn("Boss", {0, 10, 0});
        return boss->transform->Find("Cannon")->gameObject->GetComponent<BossGun>();
    }
    // A template-like object with nothing to fly with.
    GameObject* Dud(const char* name) {
        // The name matters: the expected error quotes it, as with "Cloud" and "Dud" in the table.
        GameObject* o = world.CreateObject(name);
        // Switched off so that it stands in the world as a template does, not as an object taking
        // part in the level.
        o->SetActive(false);
        return o;
    }
};

TEST_F(BrokenPartsTest, ClearErrorAndTheLevelGoesOn) {
    struct Case {
        const char* what;
        // Runs once per load and finds its objects when called, so no row holds a pointer into an
        // earlier level.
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
             // Renaming is enough to lose the part: it is looked up by name, so the child itself
             // can stay.
             r->transform->Find("rocket")->gameObject->name = "body";
         },
         "PlayerRocket on \"Rocket\": no child \"rocket\""},
        {"star without a body",
         [this] {
             GameObject* loot = world.CreateObject("Loot");
             loot->SetActive(false);
             EnemyMono* e = Target({0, 30, 0}, 0);
             // Gives the target the name that the expected error quotes.
             e->gameObject->name = "Balloon";
             e->star = loot;
         },
         "EnemyMono on \"Balloon\": star template \"Loot\" has no Rigidbody2D"},
        {"bomber without a bomb",
         [this] {
             Spawn("Bomber", {0, 30, 0})->GetComponent<EnemyController>()->bomb = nullptr;
         },
         "EnemyController on \"Bomber\": no bomb template"},
        {"bomb without its burst",
         [this] {
             Spawn("Bomb", {0, 30, 0})->GetComponent<Bomb>()->bombBlink = nullptr;
         },
         "Bomb on \"Bomb\": no burst effect template"},
        {"wave of a kind without a body",
         [this] {
             // The sound kind comes first, so the error has to pick out the second entry by name.
             Spawner_()->enemies = {world.LoadTemplate("Bomber"), Dud("Cloud")};
         },
         "Spawner on \"Spawner\": enemy template \"Cloud\" has no Rigidbody2D"},
        {"wave of a kind not set", [this] { Spawner_()->enemies = {nullptr}; },
         "Spawner on \"Spawner\": enemy 0 is not set"},
        {"boss gun without a projectile", [this] { Cannon()->bullet = nullptr; },
         "BossGun on \"Boss/Cannon\": no projectile template"},
        {"boss shell without a body", [this] { Cannon()->bullet = Dud("Dud"); },
         "BossGun on \"Boss/Cannon\": projectile template \"Dud\" has no Rigidbody2D"},
        {"boss gun muzzle not set", [this] { Cannon()->spawns[1] = nullptr; },
         "BossGun on \"Boss/Cannon\": muzzle 1 is not set"},
        {"boss shell without its burst",
         [this] {
             Spawn("BossBullet", {0, 30, 0})->GetComponent<BossBullet>()->blink = nullptr;
         },
         "BossBullet on \"BossBullet\": no burst effect template"},
        {"boss rocket without a body",
         [this] { world.CreateObject("Stray")->AddComponent<BossRocket>(); },
         "BossRocket on \"Stray\": no Rigidbody2D"},
        {"drop point without a bomb",
         [this] {
             GameObject* o = world.CreateObject("Chute");
             o->AddComponent<DropPoint>()->repeatRate = 1;
         },
         "DropPoint on \"Chute\": no bomb template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each row and before the load, so the count below covers this row's
        // level alone.
        LogCapture log;
        LoadLevel({{"guns", 2}}, true);
        c.breakIt();
        // Long enough for the timer to count its first second, with half a second to spare.
        Seconds(1.5f);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
        // Together with the check above this means exactly once; an error repeated every frame
        // would fail here.
        EXPECT_LE(log.Count(c.error), 1) << "said once";
        EXPECT_TRUE(Tank()->gameObject->ActiveSelf());
        // Still false means the level was neither won nor lost through the missing part.
        EXPECT_FALSE(Gc()->end);
        EXPECT_GE(Gc()->curentTime, 1) << "the level's timer counts on";
    }
}

// A gun with one muzzle left still fires it; without its sound it fires silently.
TEST_F(BrokenPartsTest, TheGunFiresWhatItHas) {
    LogCapture log;
    LoadLevel({{"guns", 2}}, true);
    // Keeps the first muzzle and drops the rest, although the saved "guns" level is 2.
    Gun()->spawns.resize(1);
    world.FindByPath("Player/Tank-Body/Turret/Tank_Gun-1")->name = "Speaker";
    Frames(1);
    // One muzzle gives one bullet in the first frame.
    EXPECT_EQ(Named("Bullet"), 1);
    Seconds(1);
    // More than the first shot must be in the world by now, so the gun keeps firing after the
    // errors.
    EXPECT_GT(Named("Bullet"), 4);
}

}  // namespace
