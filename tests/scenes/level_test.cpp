// Whole-level runs of the shared level description, its bomber waves held
// off: the timer's counting rule with death and revive, the time-out, the
// result panel and its buttons, the saved stars and unlocks, and the tank's
// drive, aim and health.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "support/combat.h"
#include "ads/ads_mgr.h"
#include "foundation/sound_manager.h"
#include "match/game_controller.h"
#include "match/slow_down.h"
#include "platform/animation.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/sprites.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/aim_joystick.h"
#include "player/joystick_controller.h"
#include "player/player_controller.h"
#include "player/wheel_control.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 60;

class LevelTest : public testsupport::GameFixture {
protected:
    // Loads the level (10 counted seconds) with the given saved progress.
    void Load(std::initializer_list<std::pair<const char*, int>> prefs = {}) {
        for (auto& [k, v] : prefs) PrefsStore::SetInt(k, v);
        ASSERT_TRUE(world.LoadSceneNow("LevelBase"));
        ASSERT_NE(Gc(), nullptr);
        ASSERT_NE(Tank(), nullptr);
        // The level ships with live ads; these runs use the ad manager's test
        // mode, where a revive video is granted at once.
        ASSERT_TRUE(AdsMgr::ins);
        AdsMgr::ins->isEditor = true;
        // These runs are about the timer, the tank and the result panel, not
        // about bombers.
        testsupport::HoldWaves(world);
    }
    GameController* Gc() { return world.Find("GameController")->GetComponent<GameController>(); }
    PlayerController* Tank() { return PlayerController::Instance.get(); }
    void Frames(int n) { HeadlessDriver(world).Run(n); }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * kFps))); }
    // Runs until `done` or `maxSeconds`; the frames it took.
    int Until(const std::function<bool()>& done, float maxSeconds) {
        int n = 0;
        while (!done() && n < maxSeconds * kFps) {
            Frames(1);
            ++n;
        }
        return n;
    }
    Button* ButtonAt(const char* path) {
        GameObject* o = world.FindByPath(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    GameObject* Panel() { return world.FindByPath("GameController/HUD/ResultPanel"); }
    GameObject* Revive() { return world.FindByPath("GameController/HUD/ResultPanel/Box/ReviveButton"); }
    GameObject* Next() { return world.FindByPath("GameController/HUD/ResultPanel/Box/NextButton"); }
    std::string BannerText() {
        return world.FindByPath("GameController/HUD/Banner/Text")->GetComponent<Text>()->text;
    }
    std::string Label(const char* path) { return world.FindByPath(path)->GetComponent<Text>()->text; }
    void Kill() { Tank()->Hurt(Tank()->HP); }
    bool ClickRevive() { return Revive()->GetComponent<Button>()->Click(); }
    Joystick* LeftStick() { return Tank()->joyStickController->LeftJoystick(); }
    Joystick* RightStick() { return Tank()->joyStickController->RightJoystick(); }
};

// Ten counted seconds fill the bar; right after the tenth the boss comes at
// (0, 10, 0), the waves stop and the scenery and wheels start to run down.
TEST_F(LevelTest, TimeOutAfterTenCountedSeconds) {
    Load();
    GameController* gc = Gc();
    auto* slider = world.FindByPath("GameController/HUD/TimeBar")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->maxValue, 10);
    const int frames = Until([&] { return gc->curentTime >= 10; }, 12);
    EXPECT_NEAR(frames, 600, 1);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    GameObject* boss = world.FindWithTag("Enemy");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->transform->Position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(world.Find("Spawner"), nullptr);
    EXPECT_FALSE(world.FindByPath("Spawner")->ActiveSelf());
    for (const char* l : {"Background/Back", "Background/Mid", "Background/Front"})
        EXPECT_TRUE(world.Find(l)->GetComponent<SlowDown>()->flag) << l;
    EXPECT_TRUE(world.Find("Player/Tank-Body")->GetComponent<WheelControl>()->flag);
    Seconds(1);
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy").size(), 1u) << "the boss is called once";
}

// Each layer's playback speed drops per frame to exactly 0, never below; a
// layer already at 0.004 stops in the first frame. The idle wheel speed
// drops by 1 per frame to exactly 0.
TEST_F(LevelTest, TimeOutRunsTheSceneryAndWheelsDownToExactlyZero) {
    Load();
    auto* mid = world.Find("Background/Mid")->GetComponent<Animator>();
    mid->SetSpeed(0.004f);
    Until([&] { return Gc()->curentTime >= 10; }, 12);
    auto* back = world.Find("Background/Back")->GetComponent<Animator>();
    const float idle = Tank()->motorBaseSpeed;
    Frames(1);
    EXPECT_EQ(mid->Speed(), 0.0f);
    EXPECT_FALSE(world.Find("Background/Mid")->GetComponent<SlowDown>()->flag);
    EXPECT_FLOAT_EQ(Tank()->motorBaseSpeed, idle - 1);
    int frames = 1;
    while (back->Speed() > 0 && frames < 400) {
        Frames(1);
        ++frames;
        ASSERT_GE(back->Speed(), 0.0f);
    }
    EXPECT_EQ(back->Speed(), 0.0f);
    EXPECT_NEAR(frames, 200, 1);
    EXPECT_FALSE(world.Find("Background/Back")->GetComponent<SlowDown>()->flag);
    Frames(400);
    EXPECT_EQ(Tank()->motorBaseSpeed, 0.0f);
    EXPECT_FALSE(world.Find("Player/Tank-Body")->GetComponent<WheelControl>()->flag);
    EXPECT_EQ(world.Find("Background/Back")->GetComponent<Animator>()->Speed(), 0.0f);
}

// Destroyed at second 6: the bar stands at 6 behind the result panel;
// after the revive, counting goes on from 6 to the time-out.
TEST_F(LevelTest, CountingStopsWhileDestroyedAndGoesOnAfterRevive) {
    Load();
    GameController* gc = Gc();
    Until([&] { return gc->curentTime >= 6; }, 7);
    Kill();
    EXPECT_FALSE(Tank()->gameObject->ActiveSelf());
    EXPECT_TRUE(gc->end);
    EXPECT_TRUE(Panel()->ActiveSelf());
    EXPECT_EQ(BannerText(), "你输了");
    Seconds(8);
    EXPECT_FLOAT_EQ(gc->curentTime, 6);
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr) << "a lost level never reaches the time-out";
    ASSERT_TRUE(ClickRevive());  // test mode: the video "completes" at once
    EXPECT_FALSE(gc->end);
    EXPECT_TRUE(Tank()->gameObject->ActiveSelf());
    EXPECT_EQ(Tank()->HP, Tank()->totalHP);
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_FALSE(world.FindByPath("GameController/HUD/Banner")->ActiveSelf());
    const int frames = Until([&] { return gc->curentTime >= 10; }, 6);
    EXPECT_NEAR(frames, 4 * kFps, kFps);
    EXPECT_NE(world.FindWithTag("Enemy"), nullptr);
}

// The revived tank comes back in one piece: for 40 s after the revive its
// body stays level and under the tank, as it does in a level without a death.
TEST_F(LevelTest, RevivedTankKeepsItsBodyOnItsWheels) {
    Load();
    Seconds(2);  // the tank has settled on its springs, the wheels turn
    Kill();
    Seconds(0.5f);
    ASSERT_TRUE(ClickRevive());
    Transform* player = Tank()->transform;
    Transform* body = world.Find("Player/Tank-Body")->transform;
    for (int s = 1; s <= 40; ++s) {
        Seconds(1);
        ASSERT_NEAR(body->Rotation().ZAngle(), 0, 0.5f) << s << " s after the revive";
        ASSERT_NEAR(body->Position().x, player->Position().x, 0.01f) << s << " s after the revive";
    }
}

// 4 stars at a loss, revive, 2 more and a win: 4 and then 6 are added,
// 10 in all. However often the level ends, each button keeps exactly one
// listener of its own.
TEST_F(LevelTest, StarsAndListenersAcrossRevives) {
    Load();
    GameController* gc = Gc();
    Button* next = Next()->GetComponent<Button>();
    Button* revive = Revive()->GetComponent<Button>();
    auto expectBoundOnce = [&] {
        EXPECT_EQ(next->onClick.ListenerCount(gc, "MainMenu"), 1);
        EXPECT_EQ(revive->onClick.ListenerCount(gc, "Revive"), 1);
        // Beside the click sound, nothing else is bound.
        for (Button* b : {next, revive})
            EXPECT_EQ(b->onClick.ListenerCount() - b->onClick.ListenerCount(b->GetComponent<ButtonSound>(), "Play"), 1);
    };
    gc->AddStar(2);
    gc->AddStar(2);
    Kill();
    EXPECT_EQ(PrefsStore::GetInt("stars"), 4);
    EXPECT_EQ(Label("GameController/HUD/ResultPanel/Box/TotalStar"), "星星: 4");
    expectBoundOnce();
    ASSERT_TRUE(ClickRevive());
    gc->AddStar(2);
    EXPECT_EQ(Label("GameController/HUD/Star/Text"), "星星: 6");
    gc->EndGame(true);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 10);
    // Loss, revive, loss after the win.
    Kill();
    expectBoundOnce();
    ASSERT_TRUE(ClickRevive());
    Kill();
    expectBoundOnce();
    EXPECT_EQ(PrefsStore::GetInt("stars"), 10 + 6 + 6);
}

// Stars picked up after the end (the boss's shower after the win) are paid
// into "stars" at once and shown on the result panel; a later end (a bomb
// after the win) pays the level's count less what was paid so: no star is
// paid twice over what the ends themselves pay.
TEST_F(LevelTest, StarsPickedUpAfterTheEndArePaidAtOnce) {
    Load({{"stars", 100}});
    GameController* gc = Gc();
    gc->AddStar(2);
    gc->AddStar(2);
    gc->EndGame(true);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 104);
    gc->AddStar(2);
    gc->AddStar(2);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 108) << "paid at once";
    EXPECT_EQ(Label("GameController/HUD/ResultPanel/Box/TotalStar"), "星星: 8");
    EXPECT_EQ(Label("GameController/HUD/Star/Text"), "星星: 8");
    Kill();  // the level's 8 at this end, of which 4 were paid already
    EXPECT_EQ(PrefsStore::GetInt("stars"), 112);
    EXPECT_EQ(Label("GameController/HUD/ResultPanel/Box/TotalStar"), "星星: 8");
    ASSERT_TRUE(ClickRevive());
    gc->AddStar(2);  // in play again: counted, paid at the next end
    EXPECT_EQ(PrefsStore::GetInt("stars"), 112);
    Kill();
    EXPECT_EQ(PrefsStore::GetInt("stars"), 122);
}

// A win hides the revive; a bomb still in flight that destroys the tank
// afterwards turns the result into a loss and pays out again, and the
// unlock stays.
TEST_F(LevelTest, WinThenLateLoss) {
    Load({{"level", 1}});
    GameController* gc = Gc();
    gc->AddStar(2);
    gc->EndGame(true);
    EXPECT_EQ(BannerText(), "你赢了");
    EXPECT_EQ(Label("GameController/HUD/ResultPanel/Box/NextButton/Text"), "下一关");
    EXPECT_FALSE(Revive()->ActiveSelf());
    EXPECT_EQ(PrefsStore::GetInt("level"), 2);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 2);
    Kill();
    EXPECT_EQ(BannerText(), "你输了");
    EXPECT_EQ(Label("GameController/HUD/ResultPanel/Box/NextButton/Text"), "返回");
    EXPECT_TRUE(Revive()->ActiveSelf());
    EXPECT_EQ(PrefsStore::GetInt("stars"), 4);
    EXPECT_EQ(PrefsStore::GetInt("level"), 2);
}

// Only a win of the highest unlocked level unlocks the next one. A stored
// level below 1 counts as 1, so that winning level 1 still unlocks level 2;
// the highest level there can be stays where it is.
TEST_F(LevelTest, UnlockOnlyFromTheHighestLevel) {
    constexpr int kAbsent = 12345;
    struct Case {
        int saved;
        int thisLevel;
        bool win;
        int expected;  // 0: still absent
    } cases[] = {{3, 3, true, 4},
                 {3, 2, true, 3},
                 {kAbsent, 1, true, 2},
                 {kAbsent, 1, false, 0},
                 {2, 2, false, 2},
                 {0, 1, true, 2},
                 {-5, 1, true, 2},
                 {-2147483647 - 1, 1, true, 2},
                 {2147483647, 2147483647, true, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " " << c.thisLevel << " " << c.win);
        PrefsStore::DeleteAll();
        if (c.saved != kAbsent) PrefsStore::SetInt("level", c.saved);
        ASSERT_TRUE(world.LoadSceneNow("LevelBase"));
        Gc()->thisLevel = c.thisLevel;
        Gc()->EndGame(c.win);
        EXPECT_EQ(PrefsStore::HasKey("level"), c.expected != 0);
        EXPECT_EQ(PrefsStore::GetInt("level", 0), c.expected);
    }
}

// The level's stars are added to the saved total without ever wrapping
// round; a stored total below 0 counts as 0.
TEST_F(LevelTest, StarSumsSaturate) {
    constexpr int kMax = 2147483647;
    struct Case {
        int saved, collected, expected;
    } cases[] = {{kMax, 2, kMax}, {kMax - 1, 4, kMax}, {kMax - 4, 4, kMax}, {-50, 2, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " + " << c.collected);
        PrefsStore::DeleteAll();
        PrefsStore::SetInt("stars", c.saved);
        ASSERT_TRUE(world.LoadSceneNow("LevelBase"));
        Gc()->AddStar(c.collected);
        Gc()->EndGame(false);
        EXPECT_EQ(PrefsStore::GetInt("stars"), c.expected);
        Gc()->EndGame(true);  // a second end adds the level's stars again
        EXPECT_EQ(PrefsStore::GetInt("stars"),
                  std::min<long long>(kMax, static_cast<long long>(c.expected) + c.collected));
    }
}

// "NextButton" leaves for the garage with the ad manager kept.
TEST_F(LevelTest, NextButtonLeavesForTheGarage) {
    Load();
    Kill();
    ASSERT_TRUE(Next()->GetComponent<Button>()->Click());
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Garage");
    ASSERT_TRUE(AdsMgr::ins);
    EXPECT_EQ(AdsMgr::ins->gameObject->name, "SDKManager");
}

TEST_F(LevelTest, ScoreLabels) {
    Load();
    for (int i = 0; i < 3; ++i) Gc()->AddScore(100);
    Gc()->AddStar(2);
    Gc()->AddStar(2);
    EXPECT_EQ(Label("GameController/HUD/Score/Text"), "分数: 300");
    EXPECT_EQ(Label("GameController/HUD/Star/Text"), "星星: 4");
}

// Each "hp" level adds 6 hit points, each "laser" level 1 to the speed
// (the level's tuning speed is 3); each level read within its line (hp 0
// to 9, laser 0 to 5: below counts as 0, above as the top).
TEST_F(LevelTest, UpgradesSetHitPointsAndSpeed) {
    struct Case {
        int hp, laser;
        int HP;
        float speed;
    } cases[] = {{0, 0, 50, 3},           {5, 0, 80, 3},
                 {0, 3, 50, 6},           {2, 1, 62, 4},
                 {1000000000, 0, 104, 3}, {2147483647, 2147483647, 104, 8},
                 {-1, -1, 50, 3},         {-2147483647 - 1, 0, 50, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " " << c.laser);
        PrefsStore::SetInt("hp", c.hp);
        PrefsStore::SetInt("laser", c.laser);
        ASSERT_TRUE(world.LoadSceneNow("LevelBase"));
        EXPECT_EQ(Tank()->HP, c.HP);
        EXPECT_EQ(Tank()->totalHP, c.HP);
        EXPECT_FLOAT_EQ(Tank()->speed, c.speed);
    }
}

// The motor's sign and size by stick value; exactly three wheels driven.
TEST_F(LevelTest, MotorSpeedByStickValue) {
    Load();
    Frames(1);
    struct Case {
        float h;
        float motor;
    } cases[] = {{1, -450}, {-1, 450}, {0.5f, -225}, {0.05f, -400}, {0, -400}, {-0.1f, -400}};
    auto joints = world.Find("Player/Tank-Body")->GetComponents<WheelJoint2D>();
    ASSERT_GE(joints.size(), 4u);
    const float fourth = joints[3]->motor.motorSpeed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        LeftStick()->input = {c.h, 0};
        Frames(1);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(joints[i]->motor.motorSpeed, c.motor);
        EXPECT_FLOAT_EQ(joints[3]->motor.motorSpeed, fourth);
        EXPECT_FLOAT_EQ(Tank()->LeftJoystickHorizontal, c.h);
    }
}

// A small deflection creeps; full deflection stops at the visible edge.
TEST_F(LevelTest, DrivingCreepsAndIsClampedToTheView) {
    Load();
    PlayerController* tank = Tank();
    EXPECT_FLOAT_EQ(tank->cameraSizeX, 5.0f * 16.0f / 9.0f - 1);
    EXPECT_FLOAT_EQ(tank->transform->Position().x, 0);
    LeftStick()->input = {0.05f, 0};
    Frames(kFps);
    EXPECT_NEAR(tank->transform->Position().x, 0.05f * tank->speed, 1e-3);
    for (float h : {1.0f, -1.0f}) {
        LeftStick()->input = {h, 0};
        Seconds(6);
        EXPECT_FLOAT_EQ(tank->transform->Position().x, h * tank->cameraSizeX);
        // The body rides along with the tank, not away from it.
        EXPECT_NEAR(world.Find("Player/Tank-Body")->transform->Position().x, h * tank->cameraSizeX, 0.3);
    }
}

// The corners of a sprite as drawn, in world units.
std::vector<Vec3> Corners(const SpriteRenderer& r) {
    const Vec2 size = r.size.x > 0 ? r.size : r.sprite.SizeUnits();
    std::vector<Vec3> out;
    for (Vec2 c : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
        out.push_back(r.transform->TransformPoint({c.x * size.x / 2, c.y * size.y / 2, 0}));
    return out;
}

// The screen box (game-view pixels) of everything the tank draws. The muzzle
// flash, a blink ahead of the barrel's tip, is not the tank's own outline.
Rect TankOnScreen(World& world) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (SpriteRenderer* r : world.Find("Player")->GetComponentsInChildren<SpriteRenderer>()) {
        if (r->gameObject->name == "MuzzleFlash") continue;
        for (Vec3 w : Corners(*r)) {
            const Vec3 p = Camera::Main()->WorldToScreenPoint(w);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// At both drive limits the whole tank is on screen and clear of the resting
// sticks, so neither its nose nor its tail hides under them.
TEST_F(LevelTest, WholeTankShowsAtTheDriveLimits) {
    Load();
    Frames(1);
    const Rect left = LeftStick()->background->GetScreenRect();
    const Rect right = RightStick()->background->GetScreenRect();
    for (float h : {1.0f, -1.0f}) {
        SCOPED_TRACE(h);
        LeftStick()->input = {h, 0};
        Seconds(6);
        ASSERT_FLOAT_EQ(Tank()->transform->Position().x, h * Tank()->cameraSizeX);
        const Rect tank = TankOnScreen(world);
        EXPECT_GE(tank.x, 0);
        EXPECT_LE(tank.x + tank.width, Screen::Width());
        EXPECT_FALSE(Overlap(tank, right)) << tank.x << ".." << tank.x + tank.width;
        EXPECT_FALSE(Overlap(tank, left)) << tank.x << ".." << tank.x + tank.width;
    }
}

// However the turret turns, the barrel stays below the health bar.
TEST_F(LevelTest, BarrelNeverCrossesTheHealthBar) {
    Load();
    Transform* turret = world.Find("Player/Tank-Body/Turret")->transform;
    auto* barrel = world.Find("Player/Tank-Body/Turret/Barrel")->GetComponent<SpriteRenderer>();
    auto* bar = world.Find("Player/HealthBar")->GetComponent<SpriteRenderer>();
    auto top = [](SpriteRenderer* r) {
        float y = -1e9f;
        for (Vec3 c : Corners(*r)) y = std::max(y, c.y);
        return y;
    };
    auto bottom = [](SpriteRenderer* r) {
        float y = 1e9f;
        for (Vec3 c : Corners(*r)) y = std::min(y, c.y);
        return y;
    };
    for (float angle = 0; angle < 360; angle += 15) {
        turret->SetRotation(Quat::EulerZ(angle));
        EXPECT_LT(top(barrel), bottom(bar)) << "turret at " << angle;
    }
}

// The turret turns towards the right stick only while a pointer is held.
TEST_F(LevelTest, TurretAimsOnlyWhileAPointerIsHeld) {
    Load();
    Transform* turret = world.Find("Player/Tank-Body/Turret")->transform;
    const float before = turret->LocalEulerZ();  // the body itself rocks on its springs
    RightStick()->input = {0, 1};
    Seconds(1);
    EXPECT_FLOAT_EQ(turret->LocalEulerZ(), before);
    InputFeed::PointerDown(7, {640, 600});  // a finger on the sky
    Seconds(1);
    EXPECT_NEAR(turret->Rotation().ZAngle(), 90, 1);
    // A resting right stick (only the left one touched) leaves it there.
    RightStick()->input = {};
    LeftStick()->input = {1, 0};
    Seconds(0.5f);
    EXPECT_NEAR(turret->Rotation().ZAngle(), 90, 1);
    InputFeed::PointerUp(7, {640, 600});
}

// A gamepad's right stick beyond its dead zone holds a finger on the right
// stick, so the turret follows it; a tilt inside the dead zone holds none,
// and back at rest the finger is lifted and the turret stays where it is.
TEST_F(LevelTest, GamepadRightStickAimsTheTurret) {
    Load();
    Transform* turret = world.Find("Player/Tank-Body/Turret")->transform;
    Frames(2);
    const float before = turret->LocalEulerZ();
    InputFeed::SetGamepadRight({0.05f, 0.1f});
    Seconds(1);
    EXPECT_FALSE(Input::GetPointerHeld());
    EXPECT_FLOAT_EQ(turret->LocalEulerZ(), before);

    struct Case {
        Vec2 tilt;
        float angle;
    } cases[] = {{{0, 1}, 90}, {{-0.7f, 0.7f}, 135}, {{0.5f, 0.5f}, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        InputFeed::SetGamepadRight(c.tilt);
        Seconds(1);
        EXPECT_TRUE(Input::GetPointerHeld());
        EXPECT_TRUE(static_cast<AimJoystick*>(RightStick())->Held());
        EXPECT_NEAR(RightStick()->Direction().x, c.tilt.x, 0.02f);
        EXPECT_NEAR(RightStick()->Direction().y, c.tilt.y, 0.02f);
        EXPECT_NEAR(turret->Rotation().ZAngle(), c.angle, 1);
    }
    InputFeed::SetGamepadRight({});
    Frames(2);
    EXPECT_FALSE(Input::GetPointerHeld());
    EXPECT_EQ(RightStick()->input, (Vec2{0, 0}));
    Seconds(0.5f);
    EXPECT_NEAR(turret->Rotation().ZAngle(), 45, 1);
    // Input dropped while the finger is down (focus lost): the next tilt holds a new one.
    InputFeed::SetGamepadRight({0, 1});
    Frames(3);
    InputFeed::Reset();
    Frames(2);
    EXPECT_FALSE(static_cast<AimJoystick*>(RightStick())->Held());
    InputFeed::SetGamepadRight({0, 1});
    Seconds(1);
    EXPECT_NEAR(turret->Rotation().ZAngle(), 90, 1);
}

// The level's display keeps its parts apart: each label's icon inside the
// rounded end of its pill and before its text; the result banner below the
// time bar; the result buttons centred in the panel, one or two of them.
TEST_F(LevelTest, DisplayAndResultPanelKeepTheirPartsApart) {
    Load();
    Frames(1);
    auto at = [&](const std::string& path) {
        return world.FindByPath("GameController/HUD/" + path)
            ->GetComponent<RectTransform>()
            ->GetScreenRect();
    };
    for (const char* label : {"Score", "Star"}) {
        SCOPED_TRACE(label);
        const Rect pill = at(label), icon = at(std::string(label) + "/Icon");
        const Rect text = at(std::string(label) + "/Text");
        EXPECT_LE(icon.x + icon.width, text.x);
        // Every corner of the icon lies inside the circle of the pill's left end.
        const float r = pill.height / 2;
        const Vec2 end{pill.x + r, pill.y + r};
        for (Vec2 c : {Vec2{icon.x, icon.y}, Vec2{icon.x, icon.y + icon.height}})
            EXPECT_LE((c - end).Length(), r - 2) << c.x << "," << c.y;
    }
    const Rect timeBar = at("TimeBar");
    const Rect box = at("ResultPanel/Box");
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        Gc()->EndGame(win);
        Seconds(1);  // the entry animations are over
        EXPECT_LE(at("Banner").y + at("Banner").height, timeBar.y) << "the banner is below the bar";
        EXPECT_LE(at("Banner").y + at("Banner").height, at("Level").y)
            << "and below the level's number";
        const Rect next = at("ResultPanel/Box/NextButton");
        if (win) {
            EXPECT_NEAR(next.Center().x, box.Center().x, 0.5f);
        } else {
            const Rect revive = at("ResultPanel/Box/ReviveButton");
            EXPECT_NEAR((next.Center().x + revive.Center().x) / 2, box.Center().x, 0.5f);
            EXPECT_LT(next.x + next.width, revive.x);
        }
    }
}

// A hit for 25 halves the fill; the revive shows scale 1 on all axes.
TEST_F(LevelTest, HealthBarFollowsHitPoints) {
    Load();
    PlayerController* tank = Tank();
    Transform* bar = world.Find("Player/HealthBar/Bar")->transform;
    const float full = tank->healthScale.x;
    EXPECT_FLOAT_EQ(bar->localScale.x, full);
    tank->Hurt(25);
    EXPECT_FLOAT_EQ(bar->localScale.x, full * 25 / 50);
    tank->Hurt(30);
    EXPECT_FALSE(tank->gameObject->ActiveSelf());
    EXPECT_NE(world.Find("Explosion"), nullptr);
    ASSERT_TRUE(ClickRevive());
    EXPECT_EQ(bar->localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(tank->HP, 50);
    tank->Hurt(10);
    EXPECT_FLOAT_EQ(bar->localScale.x, full * 40 / 50);
}

// A hit that arrives after the one that destroyed the tank (a later contact
// of the same physics step, a shell still in flight) changes nothing: no
// second explosion, no second loss paying the stars out again. After the
// revive, hits count again.
TEST_F(LevelTest, ADestroyedTankTakesNoFurtherHits) {
    Load();
    PlayerController* tank = Tank();
    Gc()->AddStar(2);
    tank->Hurt(tank->HP - 1);
    tank->Hurt(4);
    ASSERT_FALSE(tank->gameObject->ActiveSelf());
    EXPECT_EQ(tank->HP, -3);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 2);
    tank->Hurt(4);
    tank->Hurt(0);
    EXPECT_EQ(tank->HP, -3);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 2) << "the level was lost once";
    int explosions = 0;
    for (GameObject* r : world.Roots()) explosions += r->name == "Explosion" && !r->IsDestroyed();
    EXPECT_EQ(explosions, 1);
    ASSERT_TRUE(ClickRevive());
    tank->Hurt(4);
    EXPECT_EQ(tank->HP, tank->totalHP - 4);
}

// Two fingers at once: one drives on the left stick while the other aims on
// the right one.
TEST_F(LevelTest, TwoFingersDriveAndAimTogether) {
    Load();
    Frames(1);
    auto centre = [](Joystick* j) { return j->background->GetScreenRect().Center(); };
    const Vec2 left = centre(LeftStick()), right = centre(RightStick());
    const float radius = LeftStick()->background->GetScreenRect().width / 2;
    InputFeed::PointerDown(1, left);
    InputFeed::PointerDown(2, right);
    Frames(1);
    InputFeed::PointerMove(1, centre(LeftStick()) + Vec2{radius, 0});
    InputFeed::PointerMove(2, centre(RightStick()) + Vec2{0, radius});
    Seconds(1);
    EXPECT_FLOAT_EQ(LeftStick()->Horizontal(), 1);
    EXPECT_NEAR(RightStick()->Direction().y, 1, 1e-4);
    EXPECT_GT(Tank()->transform->Position().x, 0.9f * Tank()->speed);
    EXPECT_NEAR(world.Find("Player/Tank-Body/Turret")->transform->Rotation().ZAngle(), 90, 1);
    InputFeed::PointerUp(1, left);
    InputFeed::PointerUp(2, right);
    Frames(1);
    EXPECT_EQ(LeftStick()->input, (Vec2{0, 0}));
    EXPECT_EQ(RightStick()->input, (Vec2{0, 0}));
}

}  // namespace
