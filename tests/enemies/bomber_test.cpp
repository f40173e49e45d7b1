// Bombers and bombs in the shared level (its waves held): the one burst a
// bomber drops and its pace, the inclusive trigger and the distance without
// a tank, the bombs' tilt by the bomber's side, what a bomb does to what it
// touches, its life and its burst's, and the drop point's repeating drops.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../support/combat.h"
#include "enemies/bomb.h"
#include "enemies/drop_point.h"
#include "enemies/enemy_controller.h"

namespace {

using testsupport::CombatTest;

class BomberTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        LoadLevel();
    }
    // A still bomber of the common kind at (x, 2), its drop distance fixed
    // at `range` (both bounds of the draw), its burst as given.
    EnemyController* Bomber(float x, float range, int count = 1, float rate = 0.1f) {
        GameObject* o = Spawn("Bomber", {x, 2, 0});
        auto* b = o->GetComponent<EnemyController>();
        b->minDropX = b->maxDropX = range;
        b->BombCount = count;
        b->bombRate = rate;
        return b;
    }
    // The game times of the frames in which new bombs appeared within the
    // next `frames` frames, one entry per bomb.
    std::vector<double> DropTimes(int frames, const char* bomb = "Bomb") {
        std::vector<double> times;
        std::vector<Ref<GameObject>> seen;  // a removed bomb's handle reads as none
        auto isNew = [&](GameObject* r) {
            if (r->name != bomb) return false;
            for (const auto& s : seen)
                if (s == r) return false;
            seen.emplace_back(r);
            return true;
        };
        for (GameObject* r : world.Roots()) isNew(r);
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            for (GameObject* r : world.Roots())
                if (isNew(r)) times.push_back(world.Timing().time);
        }
        return times;
    }
};

// One burst of BombCount in a bomber's life: the first bomb in the frame of
// the trigger, the next ones bombRate apart (the first frame after it has
// passed), never two in one frame, however long the bomber stays above the
// tank. A rate shorter than a frame gives one bomb a frame.
TEST_F(BomberTest, OneBurstAtMostOneBombAFrame) {
    struct Case {
        int count;
        float rate;
        double minGap, maxGap;
    } cases[] = {
        {3, 0.1f, 0.1 - 1e-4, 0.1 + 1.0 / kFps + 1e-4},
        {3, 0.001f, 1.0 / kFps - 1e-6, 1.0 / kFps + 1e-6},
        {1, 0.1f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " bombs " << c.rate << " s apart");
        EnemyController* b = Bomber(0, 1, c.count, c.rate);
        const std::vector<double> times = DropTimes(2 * kFps);
        ASSERT_EQ(times.size(), static_cast<std::size_t>(c.count));
        for (std::size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], c.minGap) << i;
            EXPECT_LE(times[i] - times[i - 1], c.maxGap) << i;
        }
        EXPECT_TRUE(b->droped);
        EXPECT_FALSE(b->startDrop);
        EXPECT_EQ(b->bombNumber, 0);
        world.Destroy(b->gameObject);
        Seconds(3);  // the bombs gone
    }
}

// The trigger is inclusive: a bomber exactly its drop distance from the tank
// (at x = 0) drops; a hair farther it waits. Without a tank (knocked out
// before the bomber came) the distance is a fresh 2 or 3 every frame: a
// drop distance of 3 drops at once, one below 2 never does.
TEST_F(BomberTest, TriggerIsInclusiveAndWithoutATankTheDistanceIsTwoOrThree) {
    struct Case {
        float x, range;
        bool tank;
        bool drops;
    } cases[] = {
        {2, 2, true, true},        {-2, 2, true, true},   {2.001f, 2, true, false},
        {-2.001f, 2, true, false}, {0.5f, 2, true, true}, {40, 3, false, true},
        {40, 1.99f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << " range " << c.range << " tank " << c.tank);
        Tank()->gameObject->SetActive(c.tank);
        EnemyController* b = Bomber(c.x, c.range);
        Frames(1);
        EXPECT_FLOAT_EQ(b->randomRange, c.range);
        EXPECT_EQ(b->droped, c.drops) << "in its first frame";
        std::set<float> distances;
        for (int f = 0; f < kFps; ++f) {
            distances.insert(b->rangeBetween);
            Frames(1);
        }
        EXPECT_EQ(b->droped, c.drops) << "a still bomber decides in its first frame";
        if (c.tank)
            EXPECT_EQ(distances, std::set<float>{std::fabs(c.x)});
        else
            EXPECT_EQ(distances, (std::set<float>{2, 3}));
        world.Destroy(b->gameObject);
        Seconds(3);
    }
    Tank()->gameObject->SetActive(true);
}

// Bombs of a bomber mirrored to fly right (local x scale exactly -1) tilt
// with animR; every other scale gives animL.
TEST_F(BomberTest, BombsTiltByTheBombersSide) {
    struct Case {
        float scaleX;
        const char* anim;
    } cases[] = {{-1, "bomb_right"}, {1, "bomb_left"}, {-2, "bomb_left"}, {-0.5f, "bomb_left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleX);
        EnemyController* b = Bomber(0, 1);
        b->transform->localScale.x = c.scaleX;
        Frames(1);
        GameObject* bomb = world.Find("Bomb");
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->GetComponent<Animator>()->controller.Path(), c.anim);
        world.Destroy(bomb);
        world.Destroy(b->gameObject);
        Frames(1);
    }
}

// What a bomb does to what it touches: it hurts the tank by its damage and
// bursts; it passes enemies, other enemy projectiles and "undestroy" objects;
// it bursts on the ground, the player's bullets and anything else. A bomb
// tagged "undestroy" itself bursts only on the tank. A "Player" block far
// from the tank stands for one of the tank's colliders: the bomb hurts the
// tank's instance.
TEST_F(BomberTest, TagRules) {
    struct Case {
        const char* tag;
        bool undestroyBomb;
        bool bursts;
    } cases[] = {
        {"Player", false, true},     {"Enemy", false, false}, {"EnemyBomb", false, false},
        {"undestroy", false, false}, {"Bullet", false, true}, {"Ground", false, true},
        {"Untagged", false, true},   {"Player", true, true},  {"Bullet", true, false},
        {"Ground", true, false},
    };
    const int damage = world.LoadTemplate("Bomb")->GetComponent<Bomb>()->damage;
    ASSERT_GT(damage, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.undestroyBomb ? ", bomb undestroy" : ""));
        GameObject* block = Block(c.tag, {0, 30, 0}, {2, 2});
        const int hp = Tank()->HP;
        Ref<GameObject> bomb(Spawn("Bomb", {0, 30, 0}));
        if (c.undestroyBomb) bomb->tag = "undestroy";
        const int bursts = Named("BombBlink");
        Frames(3);
        EXPECT_EQ(!bomb, c.bursts);
        EXPECT_EQ(Named("BombBlink") - bursts, c.bursts ? 1 : 0);
        const bool hurt = std::string(c.tag) == "Player";
        EXPECT_EQ(hp - Tank()->HP, hurt ? damage : 0);
        if (bomb) world.Destroy(bomb.get());
        world.Destroy(block);
        Seconds(0.5f);  // the burst gone
    }
}

// A bomb that touches nothing is gone 3 s after it was spawned; a burst is
// gone 0.4 s after the bomb burst.
TEST_F(BomberTest, LifetimesOfBombAndBurst) {
    Ref<GameObject> bomb(Spawn("Bomb", {0, 40, 0}));
    const double born = world.Timing().time;
    while (bomb && world.Timing().time - born < 4) Frames(1);
    EXPECT_NEAR(world.Timing().time - born, Bomb::kLifetime, 1.5 / kFps);

    Block("Untagged", {0, 30, 0}, {2, 2});
    Spawn("Bomb", {0, 30, 0});
    Frames(2);
    Ref<GameObject> burst(world.Find("BombBlink"));
    ASSERT_TRUE(burst);
    const double burstAt = world.Timing().time;
    while (burst && world.Timing().time - burstAt < 1) Frames(1);
    EXPECT_NEAR(world.Timing().time - burstAt, 0.4, 1.5 / kFps);
}

// A drop point drops its first bomb after `time`, then one every
// `repeatRate` seconds for as long as it exists; each bomb is gone after
// 3 s at the latest. A rate that is not positive is refused by name.
TEST_F(BomberTest, DropPointDropsOnARepeatingCall) {
    GameObject* o = world.CreateObject("Chute");
    o->transform->localPosition = {0, 60, 0};
    auto* drop = o->AddComponent<DropPoint>();
    drop->time = 0.5f;
    drop->repeatRate = 1;
    drop->bomb = world.LoadTemplate("Bomb");
    const double start = world.Timing().time;
    const std::vector<double> times = DropTimes(static_cast<int>(3.7f * kFps));
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - start, 0.5 + static_cast<double>(i), 1.5 / kFps) << i;
    EXPECT_EQ(Named("Bomb"), 3) << "the first one is gone after 3 s";
    world.Destroy(o);
    EXPECT_TRUE(DropTimes(2 * kFps).empty());

    LogCapture errors;
    GameObject* broken = world.CreateObject("Stuck");
    broken->transform->localPosition = {0, 60, 0};
    auto* stuck = broken->AddComponent<DropPoint>();
    stuck->bomb = world.LoadTemplate("Bomb");
    EXPECT_TRUE(DropTimes(kFps).empty());
    EXPECT_TRUE(
        errors.Contains("DropPoint on \"Stuck\": repeatRate must be positive", LogLevel::Error));
}

}  // namespace
