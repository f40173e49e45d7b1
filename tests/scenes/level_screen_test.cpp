// What a level's screen tells and offers the player: the level's number on
// the display, clear of the time bar and the counters; the pause button and
// its panel (continue, back to the garage, the sound switch), under which the
// world stands still; the back key, which pauses and continues; and a boss
// that hovers below the display, at every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/boss_ai.h"
#include "foundation/user_settings.h"
#include "match/game_controller.h"
#include "match/level_number.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/time.h"
#include "player/player_controller.h"
#include "progression/level_manager.h"
#include "support/game_fixture.h"

namespace {

constexpr const char* kHud = "GameController/HUD/";
constexpr const char* kPanel = "GameController/HUD/PausePanel";

class LevelScreenTest : public testsupport::GameFixture {
protected:
    Rect RectOf(const std::string& hudPath) {
        auto* rt = Get<RectTransform>(kHud + hudPath);
        return rt ? rt->GetScreenRect() : Rect{};
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    }
    bool PanelOpen() { return At(kPanel)->ActiveInHierarchy(); }
    // Every level, loaded and one frame in, at a phone's usual sizes.
    template <class F>
    void AtEveryLevel(F&& check) {
        const int levels = LevelManager::CountLevelScenes();
        ASSERT_GE(levels, 20);
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
            Screen::SetSize(w, h);
            for (int n = 1; n <= levels; ++n) {
                SCOPED_TRACE(testing::Message() << "Scene_" << n << " at " << w << "x" << h);
                Load(LevelManager::SceneName(n));
                Frames(1);
                check(n, h);
            }
        }
    }

    // What moves in a level: game time, the counted seconds, the tank and
    // everything in the sky.
    struct Snapshot {
        double time;
        float counted;
        std::vector<Vec3> moving;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        Snapshot s{world.Timing().time, Get<GameController>("GameController")->curentTime, {}};
        s.moving.push_back(At("Player")->transform->Position());
        for (const char* tag : {"Enemy", "EnemyBomb", "Bullet"})
            for (GameObject* o : world.FindGameObjectsWithTag(tag))
                s.moving.push_back(o->transform->Position());
        return s;
    }
};

// Every level shows "第 N 关" (N its own number) under the time bar, clear of
// the bar, the two counters and the pause button, at a phone's usual sizes;
// the range, which is no numbered level, shows none.
TEST_F(LevelScreenTest, TheDisplayShowsTheLevelNumberClearOfTheRest) {
    AtEveryLevel([&](int n, int) {
        ASSERT_TRUE(At(std::string(kHud) + "Level")->ActiveInHierarchy());
        EXPECT_EQ(LabelAt(std::string(kHud) + "Level/Text"), "第 " + std::to_string(n) + " 关");
        const Rect number = RectOf("Level");
        const char* others[] = {"TimeBar", "Score", "Star", "PauseButton"};
        for (const char* other : others) {
            EXPECT_FALSE(Overlap(number, RectOf(other))) << other;
            EXPECT_GT(RectOf(other).width, 0) << other;
        }
        for (std::size_t i = 0; i < std::size(others); ++i)
            for (std::size_t j = i + 1; j < std::size(others); ++j)
                EXPECT_FALSE(Overlap(RectOf(others[i]), RectOf(others[j])))
                    << others[i] << " and " << others[j];
        EXPECT_GE(number.y, 0);
    });
    Load("Range");
    Frames(1);
    EXPECT_FALSE(At(std::string(kHud) + "Level")->ActiveInHierarchy());
}

// The pause button opens the panel, and while it is open the level stands
// still: no time passes, no second is counted, the bombers, their bombs, the
// shots and the tank stay where they are, a driving key included. 继续
// closes the panel and the level goes on.
TEST_F(LevelScreenTest, ThePausePanelHoldsTheLevelStill) {
    Load("Scene_1");
    Seconds(4);
    ASSERT_FALSE(world.FindGameObjectsWithTag("Enemy").empty());
    ASSERT_TRUE(Click(std::string(kHud) + "PauseButton"));
    Frames(1);
    ASSERT_TRUE(PanelOpen());
    const Snapshot before = Take();
    InputFeed::KeyDown(Key::D);
    Seconds(3);
    EXPECT_EQ(Take(), before);
    InputFeed::KeyUp(Key::D);
    ASSERT_TRUE(Click(std::string(kPanel) + "/Box/ContinueButton"));
    Frames(1);
    EXPECT_FALSE(PanelOpen());
    Seconds(2);
    const Snapshot after = Take();
    EXPECT_GT(after.time, before.time + 1.9);
    EXPECT_GT(after.counted, before.counted);
}

// Back in a level opens the same panel instead of leaving, and back on the
// panel continues the game.
TEST_F(LevelScreenTest, TheBackKeyPausesAndContinues) {
    Load("Scene_1");
    Seconds(1);
    PressBack();
    EXPECT_EQ(world.ActiveSceneName(), "Scene_1");
    ASSERT_TRUE(PanelOpen());
    const double paused = world.Timing().time;
    Seconds(1);
    EXPECT_EQ(world.Timing().time, paused);
    PressBack();
    EXPECT_FALSE(PanelOpen());
    Seconds(1);
    EXPECT_GT(world.Timing().time, paused + 0.9);
    EXPECT_EQ(world.ActiveSceneName(), "Scene_1");
}

// The panel's sound switch turns the game's sound off and on again, and
// 返回车库 leads to the garage, where time runs again.
TEST_F(LevelScreenTest, ThePanelSwitchesTheSoundAndLeadsToTheGarage) {
    Load("Scene_1");
    Frames(1);
    ASSERT_TRUE(Click(std::string(kHud) + "PauseButton"));
    Frames(1);
    const std::string sound = std::string(kPanel) + "/Box/SoundButton";
    ASSERT_TRUE(UserSettings::StoredSoundOn());
    for (bool on : {false, true}) {
        ASSERT_TRUE(Click(sound));
        Frames(1);
        EXPECT_EQ(UserSettings::StoredSoundOn(), on);
        EXPECT_EQ(At(sound + "/Icon")->ActiveSelf(), on);
        EXPECT_EQ(At(sound + "/OffIcon")->ActiveSelf(), !on);
    }
    ASSERT_TRUE(Click(std::string(kPanel) + "/Box/GarageButton"));
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Garage");
    EXPECT_EQ(Time::TimeScale(), 1);
    const double t = world.Timing().time;
    Frames(6);
    EXPECT_GT(world.Timing().time, t);
}

// The highest point the boss's hull or bar can reach (its highest spot above
// the tank) stays below the lowest edge of the level display, at every level
// and at both sizes of the view.
TEST_F(LevelScreenTest, TheBossHoversBelowTheDisplayAtEveryLevel) {
    AtEveryLevel([&](int, int h) {
        // The display's lowest edge, in world units (the view is 10 high about y 0).
        float lowest = 0;
        for (const char* part : {"TimeBar", "Level", "Score", "Star", "PauseButton"})
            lowest = std::max(lowest, float(h) - RectOf(part).y);  // pixels from the top
        const float displayBottom = 5 - 10 * lowest / float(h);
        GameObject* boss = Get<GameController>("GameController")->boss.get();
        ASSERT_NE(boss, nullptr);
        auto* ai = boss->GetComponent<BossAi>();
        ASSERT_NE(ai, nullptr);
        const float highest = At("Player")->transform->Position().y + ai->maxDistanceY;
        GameObject* copy = world.Instantiate(boss, Vec3{0, highest, 0}, Quat{});
        float top = -100;
        for (SpriteRenderer* s : copy->GetComponentsInChildren<SpriteRenderer>(true)) {
            const Vec2 units = s->size.x > 0 ? s->size : s->sprite.SizeUnits();
            const Vec3 scale = s->transform->LossyScale();
            const float a = s->transform->Rotation().ZAngle() * 3.14159265f / 180;
            const float halfH = std::fabs(units.x * scale.x * std::sin(a)) / 2 +
                                std::fabs(units.y * scale.y * std::cos(a)) / 2;
            top = std::max(top, s->transform->Position().y + halfH);
        }
        EXPECT_LT(top, displayBottom - 0.1f) << "the boss's top at its highest spot";
        world.Destroy(copy);
    });
}

}  // namespace
