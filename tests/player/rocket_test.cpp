// Homing rockets: the target drawn among the enemies at launch, removal at
// once with none, homing while the target exists and coasting after, the
// 3 s life, the tag rules, the look by the "missiles" level, and the
// warhead that makes the rocket's damage count.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/combat.h"
#include "player/bullet_controller.h"
#include "player/player_rocket.h"

namespace {

using testsupport::CombatTest;

class RocketTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        LoadLevel();
    }
    PlayerRocket* Rocket(Vec3 at) { return Spawn("Rocket", at)->GetComponent<PlayerRocket>(); }
    // An enemy far off, for rockets that must have a target but not reach it.
    EnemyMono* FarTarget() { return Target({0, 60, 0}, 100); }
};

// No enemy at launch: gone at the end of its first frame, never moved, no burst.
TEST_F(RocketTest, NoEnemyNoFlight) {
    Ref<PlayerRocket> r(Rocket({0, 20, 0}));
    Frames(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(Named("Rocket"), 0);
    EXPECT_EQ(Named("HitBlink"), 0);
}

// One enemy: it is the target. The rocket turns towards it, flies straight
// at it at its speed, bursts on it and its warhead takes 3 + "missiles" hit
// points off.
TEST_F(RocketTest, HomesOnTheOnlyEnemyAndHurtsIt) {
    PrefsStore::SetInt("missiles", 2);
    EnemyMono* e = Target({4, 24, 0}, 20);
    Ref<PlayerRocket> r(Rocket({0, 20, 0}));
    Frames(2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->target.get(), e->gameObject);
    EXPECT_EQ(r->damage, 5);
    const Vec3 d = e->transform->Position() - r->transform->Position();
    EXPECT_NEAR(r->transform->Rotation().ZAngle(), std::atan2(d.y, d.x) * 57.29578f, 0.5f);
    auto* body = r->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(body->Velocity().Length(), r->speed, 1e-3);
    Seconds(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(e->HP, 15);
    EXPECT_EQ(Named("HitBlink"), 1);
}

// With two enemies each is the target of about half the launches.
TEST_F(RocketTest, TwoEnemiesAreChosenEvenly) {
    EnemyMono* a = Target({-30, 60, 0}, 100);
    Target({30, 60, 0}, 100);
    int onA = 0;
    constexpr int kLaunches = 200;
    for (int i = 0; i < kLaunches; ++i) {
        PlayerRocket* r = Rocket({0, 20, 0});
        Frames(1);
        if (r->target.get() == a->gameObject) ++onA;
        world.Destroy(r->gameObject);
    }
    Frames(1);
    EXPECT_NEAR(onA, kLaunches / 2, 25);
}

// Its target shot down first, the rocket flies on in a straight line with
// its last velocity and heading, never picks another enemy, and is gone 3 s
// after launch at the latest.
TEST_F(RocketTest, CoastsOnceItsTargetIsGone) {
    EnemyMono* e = Target({8, 26, 0}, 5);
    e->minStar = e->maxStar = 0;  // nothing left in the rocket's way
    Ref<GameObject> shotDown(e->gameObject);
    Target({-30, 60, 0}, 100);  // another enemy, never taken up
    PlayerRocket* r = nullptr;
    while (!r || r->target.get() != e->gameObject) {
        if (r) world.Destroy(r->gameObject);
        r = Rocket({0, 20, 0});
        Frames(1);
    }
    Ref<PlayerRocket> rocket(r);
    const double launched = world.Timing().time;
    Frames(5);
    e->Hurt(5);
    Frames(1);
    ASSERT_FALSE(shotDown);
    auto* body = rocket->GetComponent<Rigidbody2D>();
    const Vec2 v = body->Velocity();
    const float heading = rocket->transform->Rotation().ZAngle();
    Frames(20);
    ASSERT_TRUE(rocket);
    EXPECT_FALSE(rocket->target);
    EXPECT_NEAR(body->Velocity().x, v.x, 1e-4);
    EXPECT_NEAR(body->Velocity().y, v.y, 1e-4);
    EXPECT_NEAR(rocket->transform->Rotation().ZAngle(), heading, 1e-3);
    while (rocket && world.Timing().time - launched < 4) Frames(1);
    EXPECT_NEAR(world.Timing().time - launched, 3, 1.5 / kFps);
}

// What a shot does to what it touches. A bullet hurts an "Enemy" and
// bursts; passes the tank, other bullets and "undestroy" objects; bursts on
// anything else (an "EnemyBomb" with hit points included) without hurting
// it. A rocket bursts on everything but the tank and the player's bullets,
// "undestroy" objects included, and its warhead hurts only an "Enemy".
TEST_F(RocketTest, ShotTagRules) {
    struct Case {
        const char* shot;
        const char* tag;
        bool bursts;
        int hurt;
    } cases[] = {
        {"Bullet", "Enemy", true, 1},     {"Bullet", "Player", false, 0},
        {"Bullet", "Bullet", false, 0},   {"Bullet", "undestroy", false, 0},
        {"Bullet", "EnemyBomb", true, 0}, {"Bullet", "Untagged", true, 0},
        {"Rocket", "Enemy", true, 3},     {"Rocket", "Player", false, 0},
        {"Rocket", "Bullet", false, 0},   {"Rocket", "undestroy", true, 0},
        {"Rocket", "EnemyBomb", true, 0}, {"Rocket", "Untagged", true, 0},
    };
    FarTarget();  // a rocket with no enemy at all would be gone at once
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shot << " on " << c.tag);
        const Touch t = ShootAt(c.tag, {0, 30, 0}, c.shot);
        EXPECT_EQ(t.shotGone, c.bursts);
        EXPECT_EQ(t.flashes, c.bursts ? 1 : 0);
        EXPECT_EQ(t.hpLost, c.hurt);
    }
}

// Damage = base 3 + "missiles", the level read within its line (0 to 7: a
// stored level below counts as 0, above as 7); the child "rocket" shows
// sprites[damage] where the list reaches (up to 12), else keeps the
// template's look.
TEST_F(RocketTest, DamageAndLookByMissilesLevel) {
    struct Case {
        int level;
        int base;
        int damage;
        const char* look;
    } cases[] = {{0, 3, 3, "rocket_3"},
                 {2, 3, 5, "rocket_5"},
                 {7, 3, 10, "rocket_10"},
                 {9, 3, 10, "rocket_10"},
                 {2147483647, 3, 10, "rocket_10"},
                 {-1, 3, 3, "rocket_3"},
                 {-2147483647 - 1, 3, 3, "rocket_3"},
                 {7, 5, 12, "rocket_12"},
                 {7, 6, 13, "rocket_3"}};
    FarTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << ", base " << c.base);
        PrefsStore::SetInt("missiles", c.level);
        PlayerRocket* r = Rocket({0, 20, 0});
        r->damage = c.base;
        Frames(1);
        EXPECT_EQ(r->damage, c.damage);
        EXPECT_EQ(
            r->transform->Find("rocket")->gameObject->GetComponent<SpriteRenderer>()->sprite.Path(),
            c.look);
        world.Destroy(r->gameObject);
        Frames(1);
    }
}

// A bullet and a rocket burst on the same enemy in one physics step, each
// lethal: both hits count, one death, one score, and nothing touches the
// removed enemy or the removed shots afterwards.
TEST_F(RocketTest, BulletAndRocketOnOneEnemyInOneStep) {
    EnemyMono* e = Target({0, 30, 0}, 3);
    e->score = 70;
    Ref<GameObject> enemy(e->gameObject);
    Ref<BulletController> bullet(Spawn("Bullet", {0, 30, 0})->GetComponent<BulletController>());
    Ref<PlayerRocket> rocket(Rocket({0, 30, 0}));
    Frames(2);
    EXPECT_FALSE(enemy);
    EXPECT_FALSE(bullet);
    EXPECT_FALSE(rocket);
    EXPECT_EQ(Gc()->score, 70);
    EXPECT_EQ(Named("HitBlink"), 2);
    EXPECT_EQ(Named("ExplosionSmall"), 1);
    Seconds(1);
    EXPECT_EQ(Gc()->score, 70);
}

}  // namespace
