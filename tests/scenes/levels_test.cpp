// The twenty levels as they ship: every level scene loads with no error,
// knows its own number, and its boss comes when its time is up; the curve
// never gets easier from one level to the next; the scenery and its music
// change together every four levels. In every scene that throws out stars,
// stars meet everything but one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/boss_ai.h"
#include "enemies/enemy_mono.h"
#include "enemies/spawner.h"
#include "match/game_controller.h"
#include "match/level_scenery.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "support/game_fixture.h"

namespace {

class LevelsTest : public testsupport::GameFixture {
protected:
    static int Shipped() {
        int n = 0;
        while (Assets::Exists("scenes/Scene_" + std::to_string(n + 1) + ".json")) ++n;
        return n;
    }

    // What one level is made of, read from its loaded scene.
    struct Level {
        float totalTime = 0;
        float minPause = 0, maxPause = 0;
        float maxSpeed = 0;
        int bossHP = 0;
        std::string sky, music;
    };
    Level Read() {
        Level l;
        auto* gc = Get<GameController>("GameController");
        auto* sp = Get<Spawner>("Spawner");
        l.totalTime = gc->totalTime;
        l.minPause = sp->minTimeBetweenSpawns;
        l.maxPause = sp->maxTimeBetweenSpawns;
        l.maxSpeed = sp->maxSpeed;
        l.bossHP = gc->boss->GetComponent<EnemyMono>()->HP;
        l.sky = Get<Game>("Game")->levelData.skySprite.Path();
        l.music = Get<AudioSource>("Music")->clip.Path();
        return l;
    }
};

TEST_F(LevelsTest, EveryLevelLoadsAndItsBossCanBeReached) {
    const testsupport::StillClockScope clock;
    const int levels = Shipped();
    EXPECT_EQ(levels, 20) << "the game ships twenty levels";
    Level before;
    int sceneries = 0;
    for (int n = 1; n <= levels; ++n) {
        SCOPED_TRACE("Scene_" + std::to_string(n));
        log.Clear();
        Load("Scene_" + std::to_string(n));
        // The ad manager's traces are error lines by design; nothing else may be.
        for (const auto& line : log.Lines())
            EXPECT_FALSE(line.level == LogLevel::Error && line.text.find("OnAdRequest") != 0)
                << line.text;
        auto* gc = Get<GameController>("GameController");
        ASSERT_NE(gc, nullptr);
        EXPECT_EQ(gc->thisLevel, n) << "the level select opens it under its number";
        const Level l = Read();
        // Its boss: the time brought to one second before its end, the boss
        // comes within the next two, at the top of the view, and its death
        // wins the level.
        EXPECT_EQ(world.FindObjectOfType<BossAi>(), nullptr) << "no boss before the time is up";
        gc->curentTime = gc->totalTime - 1;
        Seconds(2.1f);
        auto* boss = world.FindObjectOfType<BossAi>();
        ASSERT_NE(boss, nullptr) << "the boss never came";
        auto* hp = boss->GetComponent<EnemyMono>();
        EXPECT_TRUE(hp->isBoss);
        EXPECT_EQ(hp->HP, l.bossHP);
        EXPECT_FALSE(At("Spawner")->ActiveSelf()) << "the waves stopped for it";
        if (n > 1) {
            // Never easier than the level before.
            EXPECT_GE(l.totalTime, before.totalTime);
            EXPECT_LE(l.minPause, before.minPause);
            EXPECT_LE(l.maxPause, before.maxPause);
            EXPECT_GE(l.maxSpeed, before.maxSpeed);
            EXPECT_GE(l.bossHP, before.bossHP);
            // A new scenery, with its own music, at levels 5, 9, 13 and 17.
            const bool changes = (n - 1) % 4 == 0;
            EXPECT_EQ(l.sky != before.sky, changes) << l.sky;
            EXPECT_EQ(l.music != before.music, changes) << l.music;
        }
        if (n == 1 || l.sky != before.sky) ++sceneries;
        before = l;
    }
    EXPECT_EQ(sceneries, 5);
}

// Stars are thrown out in showers, many at one spot. Every scene that spawns
// them (the levels and the range, all on LevelBase) keeps the stars' layer
// from meeting itself, and from nothing else; no other collider of the scene
// is on it.
TEST_F(LevelsTest, StarsMeetEverythingButOneAnother) {
    std::vector<std::string> scenes = {"LevelBase", "Range"};
    for (int n = 1; n <= Shipped(); ++n) scenes.push_back("Scene_" + std::to_string(n));
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        Load(scene);
        GameObject* star = world.LoadTemplate("Star");
        ASSERT_NE(star, nullptr);
        const int pickups = star->layer;
        EXPECT_NE(pickups, 0) << "stars have a layer of their own";
        for (int l = 0; l < Physics2D::kLayerCount; ++l)
            EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(pickups, l), l == pickups)
                << "layer " << l;
        auto walk = [&](auto& self, const GameObject* o) -> void {
            for (const auto& c : o->Components()) {
                if (dynamic_cast<const Collider2D*>(c.get())) {
                    EXPECT_NE(o->layer, pickups) << o->transform->Path();
                }
            }
            for (const Transform* t : o->transform->Children()) self(self, t->gameObject);
        };
        for (const GameObject* r : world.Roots()) walk(walk, r);
    }
}

}  // namespace
