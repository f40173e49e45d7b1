// The wave spawner in the shared level: its reseed from the clock's
// milliseconds and the order of its draws, both sides and their mirroring,
// the speed set once, the removal strictly beyond the far edge, the watch
// that a shot-down enemy ends, an empty template list, and the spawner
// switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/combat.h"
#include "enemies/enemy_controller.h"
#include "enemies/spawner.h"

namespace {

using testsupport::CombatTest;

class SpawnerTest : public CombatTest {
protected:
    Spawner* spawner = nullptr;

    void SetUp() override {
        CombatTest::SetUp();
        waves = true;
        LoadLevel();
        spawner = world.FindByPath("Spawner")->GetComponent<Spawner>();
        ASSERT_NE(spawner, nullptr);
        // Round numbers, so that positions at the edges are exact.
        spawner->leftSpawnPosX = -10;
        spawner->rightSpawnPosX = 10;
        Gc()->totalTime = 1000;  // no time-out switching the spawner off
    }
    // The bombers in flight, in launch order.
    std::vector<GameObject*> Launched() {
        std::vector<GameObject*> out;
        for (GameObject* r : world.Roots())
            if (r->CompareTag("Enemy") && !r->IsDestroyed()) out.push_back(r);
        return out;
    }
    // The first `n` launches: the game time of each, the enemy launched and
    // where it was in the frame it was launched.
    struct Launch {
        double time;
        Ref<GameObject> enemy;
        Vec3 at;
    };
    std::vector<Launch> Launches(std::size_t n, float maxSeconds) {
        std::vector<Launch> out;
        std::vector<Ref<GameObject>> seen;
        for (GameObject* e : Launched()) seen.emplace_back(e);
        for (int f = 0; out.size() < n && f < maxSeconds * kFps; ++f) {
            Frames(1);
            for (GameObject* e : Launched()) {
                bool known = false;
                for (const auto& s : seen) known = known || s == e;
                if (known) continue;
                seen.emplace_back(e);
                out.push_back({world.Timing().time, e, e->transform->Position()});
            }
        }
        return out;
    }
};

// The draws of a launch come in the order pause, direction, height,
// template, speed, and the next launch's pause follows at once; the bomber
// launched draws its drop distance before its first frame. The spawner
// reseeds the shared generator with the clock's milliseconds when it starts:
// the fixture's clock stands at 12345 ms, so the launches are those of seed
// 345, whatever the generator held before.
TEST_F(SpawnerTest, DrawOrderFromTheReseededGenerator) {
    const std::vector<std::string> kinds = {"Bomber", "Bomber", "BomberScout", "BomberHeavy"};
    ASSERT_EQ(spawner->enemies.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) ASSERT_EQ(spawner->enemies[i]->name, kinds[i]);

    struct Expected {
        float pause;  // before this launch
        bool facingLeft;
        float y;
        std::string kind;
        float speed;
    };
    Random::InitState(345);
    std::vector<Expected> expected;
    float pause = Random::Range(spawner->minTimeBetweenSpawns, spawner->maxTimeBetweenSpawns);
    for (int i = 0; i < 4; ++i) {
        Expected e;
        e.pause = pause;
        e.facingLeft = Random::Range(0, 2) == 0;
        e.y = Random::Range(spawner->minSpawnPosY, spawner->maxSpawnPosY);
        e.kind = kinds[static_cast<std::size_t>(Random::Range(0, 4))];
        e.speed = Random::Range(spawner->minSpeed, spawner->maxSpeed);
        pause = Random::Range(spawner->minTimeBetweenSpawns, spawner->maxTimeBetweenSpawns);
        const auto* bay = world.LoadTemplate(e.kind)->GetComponent<EnemyController>();
        (void)Random::Range(bay->minDropX, bay->maxDropX);
        expected.push_back(e);
    }
    Random::InitState(777);

    // The first pause begins in the first frame, where the spawner starts.
    double before = world.Timing().time + 1.0 / kFps;
    const std::vector<Launch> seen = Launches(expected.size(), 30);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        GameObject* enemy = seen[i].enemy.get();
        ASSERT_NE(enemy, nullptr);
        // Launched in the first frame after the pause, which begins in the
        // frame the previous launch was made.
        EXPECT_GE(seen[i].time - before, e.pause - 1e-4);
        EXPECT_LE(seen[i].time - before, e.pause + 1.0 / kFps + 1e-4);
        before = seen[i].time;
        EXPECT_EQ(enemy->name, e.kind);
        const float scale = enemy->GetComponent<EnemyController>()->speedScale;
        const Vec2 v = enemy->GetComponent<Rigidbody2D>()->Velocity();
        EXPECT_NEAR(v.x, (e.facingLeft ? -1 : 1) * e.speed * scale, 1e-4);
        EXPECT_EQ(v.y, 0);
        EXPECT_NEAR(enemy->transform->Position().y, e.y, 1e-5);
        EXPECT_EQ(enemy->transform->localScale.x, e.facingLeft ? 1 : -1);
    }
}

// Only the clock's millisecond part counts: a clock 7 s later at the same
// millisecond gives the same waves, one a millisecond later other ones.
TEST_F(SpawnerTest, ReseedTakesTheClocksMilliseconds) {
    auto firstLaunches = [this](std::uint64_t clock) {
        Random::SetClock([clock] { return clock; });
        LoadLevel();
        spawner = world.FindByPath("Spawner")->GetComponent<Spawner>();
        const double start = world.Timing().time;
        std::vector<std::string> out;
        for (const Launch& l : Launches(5, 20))
            out.push_back(l.enemy->name + " " + std::to_string(l.at.x) + " " +
                          std::to_string(l.at.y) + " " + std::to_string(l.time - start));
        return out;
    };
    const auto a = firstLaunches(12345);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(firstLaunches(19345), a);
    EXPECT_NE(firstLaunches(12346), a);
}

// Both sides come: from the right edge unmirrored, flying left; from the left
// edge mirrored (x scale the negative of the template's, here the scout's
// 1.5), flying right. The speed is set once and stays; each kind flies at its
// own multiple of it.
TEST_F(SpawnerTest, BothSidesMirroredAndSpeedSetOnce) {
    spawner->minTimeBetweenSpawns = spawner->maxTimeBetweenSpawns = 0.2f;
    world.LoadTemplate("BomberScout")->transform->localScale = {1.5f, 1.5f, 1};
    const std::vector<Launch> seen = Launches(24, 10);
    ASSERT_EQ(seen.size(), 24u);
    int left = 0, right = 0;
    std::vector<Vec2> velocities;
    for (const Launch& l : seen) {
        GameObject* e = l.enemy.get();
        ASSERT_NE(e, nullptr);
        const Vec2 v = e->GetComponent<Rigidbody2D>()->Velocity();
        const float x = l.at.x;
        const float scale = e->GetComponent<EnemyController>()->speedScale;
        const float size = e->name == "BomberScout" ? 1.5f : 1;
        EXPECT_EQ(e->transform->localScale.y, size);
        EXPECT_GE(std::fabs(v.x), spawner->minSpeed * scale - 1e-4);
        EXPECT_LE(std::fabs(v.x), spawner->maxSpeed * scale + 1e-4);
        if (v.x < 0) {
            ++left;
            EXPECT_EQ(x, spawner->rightSpawnPosX) << "came in from the right";
            EXPECT_EQ(e->transform->localScale.x, size);
        } else {
            ++right;
            EXPECT_EQ(x, spawner->leftSpawnPosX) << "came in from the left";
            EXPECT_EQ(e->transform->localScale.x, -size);
        }
        velocities.push_back(v);
    }
    EXPECT_GT(left, 4);
    EXPECT_GT(right, 4);
    Seconds(1);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (GameObject* e = seen[i].enemy.get()) {
            EXPECT_EQ(e->GetComponent<Rigidbody2D>()->Velocity(), velocities[i]) << i;
        }
    }
    // The kinds differ in pace: the scout outruns the heavy bomber.
    auto scaleOf = [this](const char* kind) {
        return world.LoadTemplate(kind)->GetComponent<EnemyController>()->speedScale;
    };
    EXPECT_GT(scaleOf("BomberScout"), scaleOf("Bomber"));
    EXPECT_GT(scaleOf("Bomber"), scaleOf("BomberHeavy"));
}

// An enemy flying left exactly 0.5 beyond the left edge is still there; the
// first frame it is beyond that, it is removed. The same on the right. An
// enemy shot down in flight ends its watch, and the launches go on.
TEST_F(SpawnerTest, RemovedStrictlyBeyondTheFarEdge) {
    spawner->minSpeed = spawner->maxSpeed = 0;  // they hold still where they are put
    spawner->minTimeBetweenSpawns = spawner->maxTimeBetweenSpawns = 0.5f;
    struct Case {
        bool facingLeft;
        float at;
        bool removed;
    } cases[] = {
        {true, -10.5f, false}, {true, -10.5001f, true}, {true, 10.6f, false},
        {false, 10.5f, false}, {false, 10.5001f, true}, {false, -10.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.facingLeft ? "left" : "right") << " at " << c.at);
        // The next launch of the wanted side.
        Ref<GameObject> enemy;
        for (int tries = 0; !enemy && tries < 40; ++tries) {
            const std::vector<Launch> l = Launches(1, 2);
            ASSERT_EQ(l.size(), 1u);
            if (GameObject* e = l[0].enemy.get(); (e->transform->localScale.x > 0) == c.facingLeft)
                enemy = e;
            else
                world.Destroy(e);
        }
        ASSERT_TRUE(enemy);
        enemy->transform->SetPosition({c.at, 2, 0});
        Frames(1);
        EXPECT_EQ(!enemy, c.removed);
        if (enemy) {
            // Shot down instead: gone, and its watch with it.
            enemy->GetComponent<EnemyMono>()->Hurt(1000);
            Frames(2);
            EXPECT_FALSE(enemy);
        }
    }
    EXPECT_FALSE(Launches(1, 1).empty()) << "the launches go on";
}

// Switched off (as at the time-out), the spawner launches nothing more, and
// the enemies still in flight are no longer removed beyond the far edge.
TEST_F(SpawnerTest, SwitchedOffItLaunchesAndWatchesNoMore) {
    spawner->minTimeBetweenSpawns = spawner->maxTimeBetweenSpawns = 0.3f;
    const std::vector<Launch> seen = Launches(2, 2);
    ASSERT_EQ(seen.size(), 2u);
    world.FindByPath("Spawner")->SetActive(false);
    EXPECT_TRUE(Launches(1, 3).empty());
    for (const Launch& l : seen) {
        ASSERT_TRUE(l.enemy);
        l.enemy->transform->SetPosition(
            {l.enemy->transform->Position().x < 0 ? 30.0f : -30.0f, 2, 0});
    }
    Seconds(1);
    for (const Launch& l : seen) EXPECT_TRUE(l.enemy) << "flies on unwatched";
}

// No templates at all: a clear error line, no launches, the level goes on.
TEST_F(SpawnerTest, EmptyTemplateListLaunchesNothing) {
    LogCapture errors;
    LoadLevel();
    spawner = world.FindByPath("Spawner")->GetComponent<Spawner>();
    spawner->enemies.clear();
    spawner->minTimeBetweenSpawns = spawner->maxTimeBetweenSpawns = 0.1f;
    EXPECT_TRUE(Launches(1, 3).empty());
    EXPECT_TRUE(errors.Contains("Spawner on \"Spawner\": no enemy templates in \"enemies\"",
                                LogLevel::Error));
    EXPECT_EQ(errors.Count("no enemy templates"), 1);
    EXPECT_EQ(spawner->enemiesLength, 0);
    EXPECT_GE(Gc()->curentTime, 2);
}

}  // namespace
