// The boss in the shared level (its waves held): the turn routine and the
// clamped move, its guns' aim and volleys, its shells' turn along their path
// and its rockets' strict homing time, the tag rules of every enemy
// projectile, and hits that land in the step of the tank's death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/combat.h"
#include "enemies/boss_ai.h"
#include "enemies/boss_bullet.h"
#include "enemies/boss_gun.h"
#include "enemies/boss_rocket.h"

namespace {

using testsupport::CombatTest;

class BossTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        LoadLevel();
    }
    // The boss as the time-out brings it, its guns silenced unless `armed`.
    GameObject* Boss(bool armed = false) {
        GameObject* b = Spawn("Boss", {0, 10, 0});
        if (!armed)
            for (BossGun* g : b->GetComponentsInChildren<BossGun>()) g->SetEnabled(false);
        return b;
    }
    BossGun* GunOf(GameObject* boss, const char* child) {
        return boss->transform->Find(child)->gameObject->GetComponent<BossGun>();
    }
    Vec3 TankAt() { return Tank()->transform->Position(); }
};

// The boss stands where it came in for the first pause only: the next run of
// the routine clears `turning` and this one sets it again at once. Each spot
// is the tank's position plus the offsets, drawn x first.
TEST_F(BossTest, TurnRoutineMovesForEverAfterTheFirstPause) {
    GameObject* boss = Boss();
    auto* ai = boss->GetComponent<BossAi>();
    ai->minTimeTurn = ai->maxTimeTurn = 1;
    ai->minDistanceX = ai->maxDistanceX = 3;
    ai->minDistanceY = ai->maxDistanceY = 4;
    ai->minSpeed = ai->maxSpeed = 2;
    int stillFrames = 0;
    for (int f = 0; f < 5 * kFps; ++f) {
        Frames(1);
        if (!ai->turning) {
            ++stillFrames;
            EXPECT_EQ(boss->transform->Position(), (Vec3{0, 10, 0})) << "still while not turning";
        }
    }
    EXPECT_NEAR(stillFrames, kFps, 1) << "only the first pause";
    const Vec3 tank = TankAt();
    EXPECT_FLOAT_EQ(ai->nextPosition.x, tank.x + 3);
    EXPECT_FLOAT_EQ(ai->nextPosition.y, tank.y + 4);
    EXPECT_FLOAT_EQ(ai->nextSpeed, 2);
    const Vec3 p = boss->transform->Position();
    EXPECT_NEAR(p.x, tank.x + 3, 0.05f) << "it has closed in on its spot";
    EXPECT_NEAR(p.y, tank.y + 4, 0.05f);

    // Without a tank the spots lie around (-2, -2).
    Tank()->gameObject->SetActive(false);
    world.Destroy(boss);
    Frames(1);
    Tank()->gameObject->SetActive(false);
    auto* lost = Boss()->GetComponent<BossAi>();
    lost->minTimeTurn = lost->maxTimeTurn = 0.5f;
    lost->minDistanceX = lost->maxDistanceX = 1;
    lost->minDistanceY = lost->maxDistanceY = 1;
    Seconds(1);
    EXPECT_EQ(lost->nextPosition, (Vec2{-1, -1}));
}

// Each frame the boss closes the fraction frame time x nextSpeed of the way
// to its spot, clamped to [0, 1], and settles at z = 0: a large frame time
// jumps it straight onto the spot, a negative rate leaves it where it is.
TEST_F(BossTest, MoveFractionClampedToZeroAndOne) {
    struct Case {
        float speed;  // the approach rate
        float dt;     // the frame time of the frame after the turn
        float fraction;
    } cases[] = {{20, 0.1f, 1}, {5, 0.1f, 0.5f}, {1, 0.05f, 0.05f}, {-3, 0.1f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.speed << " dt " << c.dt);
        GameObject* boss = Spawn("Boss", {1, 6, 2});
        for (BossGun* g : boss->GetComponentsInChildren<BossGun>()) g->SetEnabled(false);
        auto* ai = boss->GetComponent<BossAi>();
        ai->minTimeTurn = ai->maxTimeTurn = 0.5f;
        ai->minSpeed = ai->maxSpeed = c.speed;
        for (int f = 0; !ai->turning && f < 2 * kFps; ++f) Frames(1);
        ASSERT_TRUE(ai->turning);
        const Vec3 from = boss->transform->Position();
        const Vec3 to{ai->nextPosition.x, ai->nextPosition.y, 0};
        HeadlessDriver(world, c.dt).Run(1);
        const Vec3 p = boss->transform->Position();
        const Vec3 expected = from + (to - from) * c.fraction;
        EXPECT_NEAR(p.x, expected.x, 1e-4f);
        EXPECT_NEAR(p.y, expected.y, 1e-4f);
        EXPECT_NEAR(p.z, expected.z, 1e-4f);
        world.Destroy(boss);
        Frames(1);
    }
}

// The cannon fires a volley from all three muzzles in one frame, at most one
// volley a frame, fireRate apart; a gun without muzzles never fires.
TEST_F(BossTest, VolleysFromEveryMuzzleInOneFrame) {
    struct Case {
        float fireRate;
        int muzzles;
        int frames;
        int volleys;  // at least
    } cases[] = {{0.15f, 3, kFps, 6}, {0, 3, 10, 10}, {0.15f, 0, kFps, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rate " << c.fireRate << ", " << c.muzzles << " muzzles");
        GameObject* boss = Boss();
        BossGun* cannon = GunOf(boss, "Cannon");
        ASSERT_EQ(cannon->spawns.size(), 3u);
        cannon->spawns.resize(static_cast<std::size_t>(c.muzzles));
        cannon->fireRate = c.fireRate;
        cannon->SetEnabled(true);
        int volleys = 0, shells = Named("BossBullet");
        for (int f = 0; f < c.frames; ++f) {
            Frames(1);
            const int now = Named("BossBullet");
            if (now > shells) {
                ++volleys;
                EXPECT_EQ(now - shells, c.muzzles) << "one volley, every muzzle, frame " << f;
            }
            shells = now;
        }
        if (c.fireRate > 0)
            EXPECT_NEAR(volleys, c.volleys + 1, 1);
        else
            EXPECT_EQ(volleys, c.volleys);
        EXPECT_EQ(cannon->bulletInstance.get() != nullptr, c.muzzles > 0 && volleys > 0);
        world.Destroy(boss);
        Seconds(2.5f);  // its shells gone
    }
}

// A gun that looks turns smoothly towards the tank: each frame the fraction
// lookSpeed x frame time of the remaining turn, until it points at the tank.
// Without a tank it keeps its rotation and still fires.
TEST_F(BossTest, GunsTurnTowardsTheTank) {
    GameObject* boss = Boss();
    BossGun* cannon = GunOf(boss, "Cannon");
    cannon->lookSpeed = 6;
    cannon->SetEnabled(true);
    Frames(1);  // its Start
    auto aimAngle = [&] {
        const Vec3 g = cannon->transform->Position(), t = TankAt();
        return std::atan2(t.y - g.y, t.x - g.x) * 57.29578f;
    };
    const Quat before = cannon->transform->Rotation();
    Frames(1);
    const Quat expected = Quat::Slerp(before, Quat::EulerZ(aimAngle()), 6.0f / kFps);
    EXPECT_NEAR(cannon->transform->Rotation().ZAngle(), expected.ZAngle(), 0.05f);
    Seconds(2);
    EXPECT_NEAR(cannon->transform->Rotation().ZAngle(), aimAngle(), 0.5f);

    world.Destroy(boss);
    Seconds(2.5f);
    Tank()->gameObject->SetActive(false);
    GameObject* blind = Boss();
    BossGun* gun = GunOf(blind, "Cannon");
    gun->SetEnabled(true);
    const float angle = gun->transform->Rotation().ZAngle();
    Seconds(1);
    EXPECT_EQ(gun->transform->Rotation().ZAngle(), angle);
    EXPECT_GT(Named("BossBullet"), 0);
}

// A shell turns towards its flight direction each physics step (rotateSpeed
// of the way), so that a shell fired level noses down as it falls; after its
// first contact, even one it passes through, it turns no more.
TEST_F(BossTest, ShellsTurnAlongTheirPathUntilTheFirstContact) {
    GameObject* shell = Spawn("BossBullet", {0, 40, 0});
    auto* b = shell->GetComponent<BossBullet>();
    b->rotateSpeed = 0.5f;
    shell->GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
    Seconds(0.5f);
    const Vec2 v = shell->GetComponent<Rigidbody2D>()->Velocity();
    const float path = std::atan2(v.y, v.x) * 57.29578f;
    ASSERT_LT(path, -1) << "it falls";
    EXPECT_NEAR(shell->transform->Rotation().ZAngle(), path, 2.5f) << "a step behind its path at most";
    EXPECT_FALSE(b->isCollided);

    Block("Enemy", shell->transform->Position(), {3, 3});
    Frames(2);
    ASSERT_TRUE(b->isCollided);
    ASSERT_FALSE(shell->IsDestroyed()) << "it passes an enemy";
    const float heading = shell->transform->Rotation().ZAngle();
    Seconds(0.5f);
    EXPECT_EQ(shell->transform->Rotation().ZAngle(), heading);
}

// A rocket homes on the tank while less than `time` has passed since its
// creation; exactly `time` after it, it stops following and flies at the
// point 20 % farther out than the tank's last tracked position. Frames of
// 1/16 s keep the times exact.
TEST_F(BossTest, RocketHomesStrictlyBeforeItsTime) {
    constexpr float kDt = 1.0f / 16;
    HeadlessDriver(world, kDt).Run(1);
    GameObject* r = Spawn("BossRocket", {4, 3, 0});
    auto* rocket = r->GetComponent<BossRocket>();
    rocket->time = 0.5f;  // 8 frames
    rocket->speed = 0.5f;
    EXPECT_EQ(rocket->startTime, static_cast<float>(world.Timing().time));
    Transform* tank = Tank()->transform;
    Vec3 lastSeen;
    for (int f = 1; f <= 12; ++f) {
        tank->SetPosition({static_cast<float>(f) * 0.25f - 2, tank->Position().y, 0});
        HeadlessDriver(world, kDt).Run(1);
        const double since = world.Timing().time - rocket->startTime;
        SCOPED_TRACE(testing::Message() << since << " s");
        if (since < rocket->time) {
            lastSeen = tank->Position();
            EXPECT_EQ(rocket->lastPosition, lastSeen);
        } else {
            EXPECT_EQ(rocket->lastPosition, lastSeen) << "no longer homing";
        }
    }
    // It flies at 1.2 x the last tracked position, re-aimed each frame.
    const Vec3 here = r->transform->Position();
    const Vec3 goal = lastSeen * 1.2f;
    const float aim = std::atan2(goal.y - here.y, goal.x - here.x) * 57.29578f;
    EXPECT_NEAR(r->transform->Rotation().ZAngle(), aim, 0.01f);
    const Vec2 v = r->GetComponent<Rigidbody2D>()->Velocity();
    EXPECT_NEAR(v.Length(), rocket->speed, 1e-4f);
    EXPECT_NEAR(std::atan2(v.y, v.x) * 57.29578f, aim, 0.01f);

    // Spawned with no tank about, it never steers and is gone 30 s later.
    Tank()->gameObject->SetActive(false);
    Ref<GameObject> idle(Spawn("BossRocket", {0, 40, 0}));
    const double born = world.Timing().time;
    while (idle && world.Timing().time - born < 31) HeadlessDriver(world, kDt).Run(1);
    EXPECT_NEAR(world.Timing().time - born, BossRocket::kLifetime, 2 * kDt);
}

// What the boss's shells and rockets do to what they touch (a "Player"
// block far from the tank stands for one of the tank's colliders). Both hurt
// the tank by their damage and burst on it. Shells, as bombs do, pass
// enemies, enemy projectiles and "undestroy" objects and burst on the rest
// (the ground, the player's bullets); tagged "undestroy" themselves they
// burst only on the tank, and they mark every contact. Rockets pass only
// enemies and enemy projectiles: they burst on "undestroy" objects too.
TEST_F(BossTest, ProjectileTagRules) {
    struct Case {
        const char* shot;
        const char* burst;
        const char* tag;
        bool undestroyShot;
        bool bursts;
    } cases[] = {
        {"BossBullet", "BossBlink", "Player", false, true},
        {"BossBullet", "BossBlink", "Enemy", false, false},
        {"BossBullet", "BossBlink", "EnemyBomb", false, false},
        {"BossBullet", "BossBlink", "undestroy", false, false},
        {"BossBullet", "BossBlink", "Ground", false, true},
        {"BossBullet", "BossBlink", "Bullet", false, true},
        {"BossBullet", "BossBlink", "Untagged", true, false},
        {"BossBullet", "BossBlink", "Player", true, true},
        {"BossRocket", "BombBlink", "Player", false, true},
        {"BossRocket", "BombBlink", "Enemy", false, false},
        {"BossRocket", "BombBlink", "EnemyBomb", false, false},
        {"BossRocket", "BombBlink", "undestroy", false, true},
        {"BossRocket", "BombBlink", "Ground", false, true},
        {"BossRocket", "BombBlink", "Bullet", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.shot << " on " << c.tag << (c.undestroyShot ? ", itself undestroy" : ""));
        GameObject* block = Block(c.tag, {0, 30, 0}, {2, 2});
        const int hp = Tank()->HP;
        Ref<GameObject> shot(Spawn(c.shot, {0, 30, 0}));
        if (c.undestroyShot) shot->tag = "undestroy";
        int damage = 0;
        if (auto* b = shot->GetComponent<BossBullet>()) damage = b->damage;
        if (auto* b = shot->GetComponent<BossRocket>()) damage = b->damage;
        ASSERT_GT(damage, 0);
        const int bursts = Named(c.burst);
        Frames(3);
        EXPECT_EQ(!shot, c.bursts);
        EXPECT_EQ(Named(c.burst) - bursts, c.bursts ? 1 : 0);
        EXPECT_EQ(hp - Tank()->HP, std::string(c.tag) == "Player" ? damage : 0);
        if (shot) {
            if (auto* b = shot->GetComponent<BossBullet>()) {
                EXPECT_TRUE(b->isCollided);
            }
            world.Destroy(shot.get());
        }
        world.Destroy(block);
        Seconds(0.5f);  // the burst gone
        Tank()->HP = Tank()->totalHP;
    }
}

// Hits that land in the physics step in which the tank is destroyed: two
// bombs, a shell and a rocket all reach a tank with 1 hit point in one step.
// The first hit destroys it; the others hurt nothing more. One explosion,
// one loss, the stars paid out once.
TEST_F(BossTest, HitsInTheStepOfTheTanksDeathHurtOnce) {
    Gc()->AddStar(4);
    Tank()->HP = 1;
    const Vec3 body = world.FindByPath("Player/Tank-Body")->transform->Position();
    for (const char* shot : {"Bomb", "Bomb", "BossBullet", "BossRocket"}) Spawn(shot, body);
    LogCapture log;
    Frames(2);
    ASSERT_FALSE(Tank()->gameObject->ActiveSelf());
    EXPECT_LT(Tank()->HP, 1);
    EXPECT_GE(Tank()->HP, 1 - 8) << "one hit, not four";
    EXPECT_TRUE(Gc()->end);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 4) << "lost once";
    EXPECT_EQ(Named("Explosion"), 1);
    Seconds(1);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 4);
    EXPECT_EQ(Named("Explosion"), 1);
}

}  // namespace
