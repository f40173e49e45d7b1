// Enemy hit points, death and loot: hits and the bar, the red flash, one
// death however many lethal hits land, the star counter rule, the explosion
// pick, and the boss's score counted before its win.
#include <gtest/gtest.h>

#include <map>

#include "support/recording_host.h"
#include "../support/combat.h"
#include "match/star.h"
#include "platform/animation.h"
#include "platform/log.h"

namespace {

using testsupport::CombatTest;

class EnemyMonoTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        if (!HasFailure()) LoadLevel();
    }
    // Far above the view, where nothing else reaches.
    static constexpr Vec3 kSky{0, 40, 0};
};

// A hit takes its damage off (a damage below 1 takes nothing), the bar's
// width is always healthScale.x x HP / totalHP with y and z at 1, never
// clamped, and every hit flashes a flashing enemy, harmless ones included.
TEST_F(EnemyMonoTest, HitsScaleTheBarUnclampedAndFlash) {
    struct Case {
        int damage;
        int hpAfter;
    } cases[] = {{2, 4}, {0, 6}, {-3, 6}, {6, 0}, {9, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        EnemyMono* e = Target(kSky, 6);
        Ref<GameObject> target(e->gameObject);
        Frames(1);
        e->hurtEffect = true;
        Transform* bar = e->transform->Find("HealthBar/Bar");
        ASSERT_NE(bar, nullptr);
        const float full = e->healthScale.x;
        EXPECT_GT(full, 0);
        auto* look = e->GetComponent<SpriteRenderer>();
        e->Hurt(c.damage);
        EXPECT_EQ(e->HP, c.hpAfter);
        EXPECT_FLOAT_EQ(bar->localScale.x, full * static_cast<float>(c.hpAfter) / 6.0f);
        EXPECT_EQ(bar->localScale.y, 1);
        EXPECT_EQ(bar->localScale.z, 1);
        EXPECT_EQ(look->color, (Color{1, 0, 0, 1})) << "red at once";
        Frames(4);  // 0.05 s
        if (c.hpAfter > 0) {
            EXPECT_EQ(look->color, (Color{1, 1, 1, 1})) << "white again after 0.05 s";
            world.Destroy(e->gameObject);
        }
        Frames(1);
        EXPECT_FALSE(target);
    }
}

// Overlapping flashes each end white; an enemy without a sprite of its own
// does not flash and takes its hits all the same.
TEST_F(EnemyMonoTest, FlashesOverlapAndNeedASprite) {
    EnemyMono* e = Target(kSky, 20);
    e->hurtEffect = true;
    Frames(1);
    auto* look = e->GetComponent<SpriteRenderer>();
    e->Hurt(1);
    Frames(2);
    e->Hurt(1);
    EXPECT_EQ(look->color, (Color{1, 0, 0, 1}));
    Frames(6);
    EXPECT_EQ(look->color, (Color{1, 1, 1, 1}));

    world.Destroy(look);
    Frames(1);
    e->Hurt(3);
    Frames(4);
    EXPECT_EQ(e->HP, 15);
}

// Two lethal hits in one frame, and more before the removal: one death
// sequence, one explosion, the score once. The enemy is gone at the end of
// the frame whose check saw it at zero.
TEST_F(EnemyMonoTest, TwoLethalHitsGiveOneDeath) {
    EnemyMono* e = Target(kSky, 3);
    e->score = 120;
    Frames(1);
    Ref<GameObject> target(e->gameObject);
    e->Hurt(3);
    e->Hurt(5);
    EXPECT_TRUE(target) << "Hurt never starts the death itself";
    EXPECT_FALSE(e->dead);
    Frames(1);
    EXPECT_FALSE(target);
    EXPECT_EQ(Gc()->score, 120);
    EXPECT_EQ(LabelAt("GameController/HUD/Score/Text"), "分数: 120");
    EXPECT_EQ(Named("ExplosionSmall"), 1);
    Frames(3);
    EXPECT_EQ(Gc()->score, 120);
    EXPECT_EQ(Named("ExplosionSmall"), 1);
}

// Created with no hit points: dies in its first frame. The explosion goes
// after 2 s.
TEST_F(EnemyMonoTest, BornDeadDiesInItsFirstFrameAndItsExplosionGoesAfterTwoSeconds) {
    Ref<GameObject> target(Target(kSky, 0)->gameObject);
    Frames(1);
    EXPECT_FALSE(target);
    EXPECT_EQ(Gc()->score, 100);
    EXPECT_EQ(Named("ExplosionSmall"), 1);
    Seconds(1.9f);
    EXPECT_EQ(Named("ExplosionSmall"), 1);
    Seconds(0.15f);
    EXPECT_EQ(Named("ExplosionSmall"), 0);
}

// Each further star needs a fresh draw above the count so far: equal bounds
// give exactly that many, (1, 2) exactly one, and (1, 4) gives 1, 2 or 3
// stars with chances 3/9, 4/9 and 2/9, not a uniform third each.
TEST_F(EnemyMonoTest, StarCounterRule) {
    struct Case {
        int minStar, maxStar;
        std::map<int, double> chances;  // stars -> share of deaths
    } cases[] = {
        {1, 2, {{1, 1.0}}}, {3, 3, {{3, 1.0}}}, {2, 2, {{2, 1.0}}},
        {0, 0, {{0, 1.0}}}, {0, 1, {{0, 1.0}}}, {1, 4, {{1, 3.0 / 9}, {2, 4.0 / 9}, {3, 2.0 / 9}}},
    };
    constexpr int kDeaths = 450;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minStar << ".." << c.maxStar);
        // One row of enemies far above the view; the stars of each appear
        // exactly at its place in the frame of its death.
        for (int i = 0; i < kDeaths; ++i) {
            EnemyMono* e = Target({static_cast<float>(i) - kDeaths / 2.0f, 40, 0}, 0);
            e->minStar = c.minStar;
            e->maxStar = c.maxStar;
        }
        Frames(1);
        std::map<float, int> perEnemy;
        for (Component* s : world.Behaviours())
            if (dynamic_cast<Star*>(s) && !s->gameObject->IsDestroyed())
                ++perEnemy[s->transform->Position().x];
        std::map<int, int> deathsWith;
        int withStars = 0;
        for (auto& [x, n] : perEnemy) {
            ++deathsWith[n];
            ++withStars;
        }
        deathsWith[0] += kDeaths - withStars;
        for (auto& [stars, count] : deathsWith) {
            const double expected = c.chances.count(stars) ? c.chances.at(stars) : 0.0;
            EXPECT_NEAR(static_cast<double>(count) / kDeaths, expected, 0.06) << stars << " stars";
        }
        for (Component* s : world.Behaviours())
            if (dynamic_cast<Star*>(s)) world.Destroy(s->gameObject);
        Frames(1);
    }
}

// Each star is spawned turned by a random angle, and pushed once as a force
// of (u.x, u.y) x 70 with u inside the unit circle: at most 70 x 0.02 / mass
// units per second after the first step.
TEST_F(EnemyMonoTest, StarsAreThrownOutByAForceOfAtMostSeventy) {
    for (int i = 0; i < 40; ++i) {
        EnemyMono* e = Target({static_cast<float>(i) * 3 - 60, 40, 0}, 0);
        e->minStar = e->maxStar = 1;
    }
    Frames(1);
    Frames(2);  // the push acts in the next physics step
    int moving = 0;
    for (Component* c : world.Behaviours()) {
        auto* s = dynamic_cast<Star*>(c);
        if (!s) continue;
        auto* body = s->GetComponent<Rigidbody2D>();
        const float limit = 70 * 0.02f / body->mass;
        const float gravityDrift = 9.81f * body->gravityScale * 0.04f + 0.01f;
        EXPECT_LE(body->Velocity().Length(), limit + gravityDrift);
        if (body->Velocity().Length() > 0.2f * limit) ++moving;
    }
    EXPECT_GT(moving, 20) << "the stars fly apart";
}

// With one explosion template every death uses it; with two, each is picked
// about half the time. An empty list: a clear error line naming the enemy,
// no explosion, and the rest of the death runs.
TEST_F(EnemyMonoTest, ExplosionPick) {
    GameObject* metal = world.LoadTemplate("ExplosionMetal");
    for (int i = 0; i < 200; ++i) {
        EnemyMono* e = Target({static_cast<float>(i) - 100, 40, 0}, 0);
        e->explosions.emplace_back(metal);
    }
    Frames(1);
    EXPECT_EQ(Named("ExplosionSmall") + Named("ExplosionMetal"), 200);
    EXPECT_NEAR(Named("ExplosionMetal"), 100, 25);

    LogCapture log;
    EnemyMono* bare = Target(kSky, 0);
    bare->gameObject->name = "Bare";
    bare->explosions.clear();
    bare->minStar = bare->maxStar = 2;
    Seconds(2.1f);  // the first explosions are gone
    const int score = Gc()->score;
    EXPECT_EQ(Named("Bare"), 0);
    EXPECT_TRUE(log.Contains("EnemyMono on \"Bare\": no explosion templates", LogLevel::Error));
    EXPECT_EQ(Named("ExplosionSmall") + Named("ExplosionMetal"), 0);
    EXPECT_EQ(score, 201 * 100);
}

// The boss's death: its score is on the result panel that its win shows,
// the next level is unlocked, and the host is asked for the native
// interstitial; only when the host reports it closed comes the native patch.
TEST_F(EnemyMonoTest, BossScoreIsCountedBeforeTheWin) {
    RecordingHostScope scope;
    LoadLevel({}, false, true);
    Frames(1);  // the ad manager finds its host
    EnemyMono* boss = Target(kSky, 1, "Boss");
    ASSERT_TRUE(boss->isBoss);
    const int bossScore = boss->score;
    Frames(1);
    Gc()->AddScore(50);
    boss->Hurt(1);
    scope.host->calls.clear();
    Frames(1);
    EXPECT_TRUE(Gc()->end);
    EXPECT_EQ(LabelAt("GameController/HUD/ResultPanel/Box/TotalScore"),
              "分数: " + std::to_string(50 + bossScore));
    EXPECT_EQ(LabelAt("GameController/HUD/Banner/Text"), "你赢了");
    EXPECT_EQ(PrefsStore::GetInt("level"), 2);
    EXPECT_EQ(scope.host->Count("activity.showNativeInterstitialAd(1)"), 1);
    EXPECT_EQ(scope.host->Count("activity.showNativePatch"), 0);
    ASSERT_TRUE(world.HostMessages().Post("SDKManager", "onAdClose", R"({"param":"1"})"));
    Frames(1);
    EXPECT_EQ(scope.host->Count("activity.showNativePatch(10001)"), 1);
}

}  // namespace
