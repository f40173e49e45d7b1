// Values that game code hands the physics beyond what the simulation holds:
// a transform moved to an absurd place, a body made there, a collider scaled
// past the world's range, infinite or absurd velocities, forces, torques and
// targets, joint anchors out of range. Each is left out with an error; the
// simulation goes on with finite values and never aborts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Scene {
    World world;
    GameObject* crate = nullptr;
    Rigidbody2D* body = nullptr;
    BoxCollider2D* box = nullptr;
    Scene() {
        crate = world.CreateObject("Crate");
        body = crate->AddComponent<Rigidbody2D>();
        box = crate->AddComponent<BoxCollider2D>();
    }
    void Steps(int n) { HeadlessDriver(world, 0.02f).Run(n); }
};

TEST(PhysicsRange, AbsurdValuesAreLeftOutWithAnErrorAndTheSimulationGoesOn) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> act;  // after one step, on the crate at the origin
        const char* error;
    };
    const Case cases[] = {
        {"moved to 1e30", [](Scene& s) { s.crate->transform->localPosition = {1e30f, 0, 0}; },
         "\"Crate\" was moved to"},
        {"moved to infinity", [](Scene& s) { s.crate->transform->localPosition = {0, -kInf, 0}; },
         "\"Crate\" was moved to"},
        {"made far away",
         [](Scene& s) {
             GameObject* o = s.world.CreateObject("Far");
             o->transform->localPosition = {1e30f, 0, 0};
             o->AddComponent<Rigidbody2D>();
             o->AddComponent<BoxCollider2D>();
         },
         "the body of \"Far\" is at"},
        {"scaled past the range",
         [](Scene& s) {
             GameObject* o = s.world.CreateObject("Big");
             o->transform->localScale = {1e20f, 1, 1};
             o->AddComponent<Rigidbody2D>();
             o->AddComponent<BoxCollider2D>();
         },
         "BoxCollider2D on \"Big\": size and offset reach beyond"},
        {"static collider far away",
         [](Scene& s) {
             GameObject* o = s.world.CreateObject("Wall");
             o->transform->localPosition = {0, 1e9f, 0};
             o->AddComponent<BoxCollider2D>();
         },
         "BoxCollider2D on \"Wall\": position"},
        {"infinite velocity", [](Scene& s) { s.body->SetVelocity({kInf, 0}); }, "velocity (inf"},
        {"absurd force", [](Scene& s) { s.body->AddForce({1e30f, 0}); }, "force (1000000015047466219876688855040"},
        {"absurd impulse", [](Scene& s) { s.body->AddForce({0, -1e30f}, ForceMode2D::Impulse); }, "force (0"},
        {"NaN torque", [](Scene& s) { s.body->AddTorque(std::nanf("")); }, "torque"},
        {"infinite spin", [](Scene& s) { s.body->SetAngularVelocity(-kInf); }, "angular velocity"},
        {"target far away", [](Scene& s) { s.body->MovePosition({1e7f, 0}); }, "target position"},
        {"wheel anchored far away",
         [](Scene& s) {
             GameObject* wheel = s.world.CreateObject("Wheel");
             auto* wb = wheel->AddComponent<Rigidbody2D>();
             wheel->AddComponent<CircleCollider2D>();
             auto* j = s.crate->AddComponent<WheelJoint2D>();
             j->anchor = {1e8f, 0};
             j->connectedBody = wb;
         },
         "WheelJoint2D on \"Crate\": anchors at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Steps(1);
        LogCapture log;
        c.act(s);
        s.Steps(20);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error)) << c.error;
        EXPECT_EQ(log.Count(c.error), 1);  // said once, not every step
        const Vec2 p = s.body->Position(), v = s.body->Velocity();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_TRUE(std::isfinite(s.body->AngularVelocity()));
        EXPECT_LT(std::fabs(p.x), 100.0f);  // still falling near where it was
    }
}

}  // namespace
