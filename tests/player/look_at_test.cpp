// The pointer-aimed turret: its turn towards the pointer, its shots with the
// unnormalised offset times the speed and their removal after a second, one
// shot a frame at fireRate 0, and the tank dragged to the pointer's x at
// height 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/look_at.h"

namespace look_at_test {

// The camera at the origin shows 72 game-view pixels per unit (1280x720, half-height 5).
constexpr float kPixelsPerUnit = 72;

std::string TurretScene(float tankX, float tankY, float fireRate, float speed, float lookSpeed) {
    auto n = [](float v) { return std::to_string(v); };
    return R"({"objects":[
      {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
      {"name":"Tank","position":[)" +
           n(tankX) + "," + n(tankY) +
           R"(,0],"components":[{"type":"Rigidbody2D","bodyType":1}],"children":[
        {"name":"Turret","position":[0,0.5,0],"components":[{"type":"LookAt","shot":"template:TurretShot",
          "shotSpawn":"Tank/Turret/Muzzle","tank":"Tank","fireRate":)" +
           n(fireRate) + R"(,"speed":)" + n(speed) + R"(,"lookSpeed":)" + n(lookSpeed) + R"(}],
          "children":[{"name":"Muzzle","position":[0.8,0,0]}]}]}]})";
}

class LookAtTest : public testsupport::GameFixture {
protected:
    // The pointer over a world point.
    static void PointAt(Vec2 world) {
        InputFeed::PointerMove(0, {640 + world.x * kPixelsPerUnit, 360 + world.y * kPixelsPerUnit});
    }
    std::vector<GameObject*> Shots() {
        std::vector<GameObject*> out;
        for (GameObject* r : world.Roots())
            if (r->name == "TurretShot" && !r->IsDestroyed()) out.push_back(r);
        return out;
    }
    Transform* Turret() { return At("Tank/Turret")->transform; }
};

// The shot's velocity is the offset from the turret to the pointer times the
// speed, however far the pointer is; on the turret itself the shot stands.
TEST_F(LookAtTest, ShotsFlyWithTheOffsetTimesTheSpeed) {
    struct Case {
        Vec2 offset;
        float speed;
        Vec2 velocity;
    };
    for (const Case& c : {Case{{0, 0}, 3, {0, 0}}, Case{{2, 1}, 3, {6, 3}},
                          Case{{-4, 2}, 0.5f, {-2, 1}}, Case{{1, -0.5f}, 0, {0, 0}}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        LoadText(TurretScene(0, 0, 10, c.speed, 5));
        PointAt(Vec2{0, 0.5f} + c.offset);
        Frames(1);
        ASSERT_EQ(Shots().size(), 1u);
        auto* body = Shots()[0]->GetComponent<Rigidbody2D>();
        EXPECT_NEAR(body->Velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(body->Velocity().y, c.velocity.y, 1e-3f);
    }
}

TEST_F(LookAtTest, AShotOnTheTurretStandsStillAndGoesAfterASecond) {
    LoadText(TurretScene(2, 0, 10, 4, 5));
    PointAt({2, 0.5f});
    Frames(1);
    ASSERT_EQ(Shots().size(), 1u);
    Vec3 at = At("Tank/Turret/Muzzle")->transform->Position();
    Seconds(0.9f);
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_NEAR(Shots()[0]->transform->Position().x, at.x, 1e-3f)
        << "zero velocity, and no gravity on the shot";
    Seconds(0.2f);
    EXPECT_TRUE(Shots().empty());
}

TEST_F(LookAtTest, FireRateZeroFiresEveryFrame) {
    LoadText(TurretScene(0, 0, 0, 1, 5));
    PointAt({3, 3});
    Frames(10);
    EXPECT_EQ(Shots().size(), 10u);
    Seconds(2);
    EXPECT_NEAR(static_cast<double>(Shots().size()), 60, 1)
        << "a second's worth of shots alive at any time";
}

TEST_F(LookAtTest, TheTankFollowsThePointersXAtHeightZero) {
    LoadText(TurretScene(-2, 3, 10, 1, 5));
    PointAt({4, 2});
    Frames(2);
    Vec3 p = At("Tank")->transform->Position();
    EXPECT_NEAR(p.x, 4, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    PointAt({-6, -4});
    Frames(2);
    p = At("Tank")->transform->Position();
    EXPECT_NEAR(p.x, -6, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
}

// Each frame the turret turns by lookSpeed x the frame time of what is left
// of the turn (all of it once that reaches 1).
TEST_F(LookAtTest, TheTurretTurnsTowardsThePointer) {
    struct Case {
        float lookSpeed;
        float angleAfterOneFrame;
    };
    for (const Case& c : {Case{6, 9}, Case{3, 4.5f}, Case{600, 90}, Case{0, 0}}) {
        SCOPED_TRACE("lookSpeed " + std::to_string(c.lookSpeed));
        LoadText(TurretScene(0, 0, 10, 1, c.lookSpeed));
        PointAt({0, 4});  // straight above the turret
        Frames(1);
        EXPECT_NEAR(Turret()->Rotation().ZAngle(), c.angleAfterOneFrame, 0.01f);
    }
}

// The shipped scene: the tank follows the pointer across the ground and its
// turret fires at it, with nothing to complain about.
TEST_F(LookAtTest, ThePointerTurretSceneAimsFiresAndFollows) {
    Load("PointerTurret");
    InputFeed::PointerMove(0, {1000, 600});
    Seconds(1);
    EXPECT_NEAR(At("Tank")->transform->Position().x, (1000 - 640) / kPixelsPerUnit, 1e-3f);
    EXPECT_NEAR(At("Tank")->transform->Position().y, 0, 1e-3f);
    EXPECT_GE(Shots().size(), 3u);
    EXPECT_GT(Turret()->Rotation().ZAngle(), 30) << "turned up towards the pointer";
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace look_at_test
