// 2D physics through real scenes and the frame loop: trigger contacts, forces,
// wheel motors, transform sync, lifetime, bad collider data and the layer
// rules that scene data declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/physics_system.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one physics step
constexpr float kPi = 3.14159265f;

// Records every trigger contact that begins, by the other object's name.
class PhysProbe : public Component {
public:
    std::vector<std::string> others;
    std::function<void(PhysProbe&, Collider2D&)> onTrigger;
    void OnTriggerEnter2D(Collider2D& other) override {
        others.push_back(other.gameObject->name);
        if (onTrigger) onTrigger(*this, other);
    }
};

class Physics : public ::testing::Test {
protected:
    void TearDown() override { Physics2D::ResetLayerCollisions(); }

    // A 1x1 box at `pos`; with a rigid body of `type` (gravity 0) or static without one.
    GameObject* Box(const char* name, Vec2 pos, std::optional<RigidbodyType2D> type, bool trigger,
                    Vec2 velocity = {}) {
        GameObject* o = world.CreateObject(name);
        o->transform->localPosition = {pos.x, pos.y, 0};
        if (type) {
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->bodyType = *type;
            rb->gravityScale = 0;
            rb->SetVelocity(velocity);
        }
        o->AddComponent<BoxCollider2D>()->isTrigger = trigger;
        o->AddComponent<PhysProbe>();
        return o;
    }
    static PhysProbe& Probe(GameObject* o) { return *o->GetComponent<PhysProbe>(); }
    void Steps(int n) { HeadlessDriver(world, kStep).Run(n); }

    World world;
};

// ------------------------------------------------------------------ triggers

struct TriggerCase {
    const char* name;
    std::optional<RigidbodyType2D> mover;  // flies from x = -3 to x = +3 through the other
    bool moverTrigger;
    std::optional<RigidbodyType2D> other;  // resting at the origin
    bool otherTrigger;
    int expected;  // trigger-enter calls on each side
    int moverLayer = 0, otherLayer = 0;
    bool ignoreLayers = false;
};

class PhysicsTriggers : public Physics, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysicsTriggers, BeginReachesBothSidesOncePerContact) {
    const TriggerCase& tc = GetParam();
    if (tc.ignoreLayers) Physics2D::IgnoreLayerCollision(tc.moverLayer, tc.otherLayer);
    GameObject* mover = Box("Mover", {-3, 0}, tc.mover, tc.moverTrigger, {10, 0});
    GameObject* other = Box("Other", {0, 0}, tc.other, tc.otherTrigger);
    mover->layer = tc.moverLayer;
    other->layer = tc.otherLayer;
    Steps(40);  // 0.8 s at 10 units/s: through and well past
    ASSERT_EQ(Probe(mover).others.size(), static_cast<std::size_t>(tc.expected));
    ASSERT_EQ(Probe(other).others.size(), static_cast<std::size_t>(tc.expected));
    if (tc.expected > 0) {
        EXPECT_EQ(Probe(mover).others.front(), "Other");
        EXPECT_EQ(Probe(other).others.front(), "Mover");
    }
}

const auto D = RigidbodyType2D::Dynamic;
const auto K = RigidbodyType2D::Kinematic;
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTriggers,
    ::testing::Values(
        TriggerCase{"DynamicSensorVsStaticBody", D, true, std::nullopt, false, 1},
        TriggerCase{"DynamicSensorVsDynamicSensor", D, true, D, true, 1},
        TriggerCase{"DynamicSolidVsStaticSensor", D, false, std::nullopt, true, 1},
        TriggerCase{"KinematicSensorVsStaticBody", K, true, std::nullopt, false, 0},
        TriggerCase{"KinematicSensorVsKinematicSensor", K, true, K, true, 0},
        TriggerCase{"SolidsCollideWithoutTriggerCalls", D, false, std::nullopt, false, 0},
        TriggerCase{"OtherLayersMeetByDefault", D, true, std::nullopt, false, 1, 8, 9},
        TriggerCase{"IgnoredLayersPassThrough", D, true, std::nullopt, false, 0, 8, 9, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, NewContactAfterLeavingBeginsAgain) {
    GameObject* mover = Box("Mover", {-3, 0}, D, true, {10, 0});
    GameObject* other = Box("Other", {0, 0}, std::nullopt, false);
    Steps(40);
    ASSERT_EQ(Probe(mover).others.size(), 1u);
    // Moved back on the transform: a teleport, and a second pass.
    mover->transform->SetPosition({-3, 0, 0});
    Steps(40);
    EXPECT_EQ(Probe(mover).others.size(), 2u);
    EXPECT_EQ(Probe(other).others.size(), 2u);
}

TEST_F(Physics, SolidBoxComesToRestOnStaticGround) {
    GameObject* ground = world.CreateObject("Ground");
    ground->AddComponent<BoxCollider2D>()->size = {20, 1};  // top at y = 0.5
    GameObject* crate = world.CreateObject("Crate");
    crate->transform->localPosition = {0, 3, 0};
    crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>();
    Steps(150);
    EXPECT_NEAR(crate->transform->Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody2D>()->Velocity().y, 0.0f, 0.05f);
}

// -------------------------------------------------------------------- forces

TEST_F(Physics, ForceAppliedOnceActsForExactlyOneStep) {
    GameObject* o = Box("Shell", {0, 0}, D, true);
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->mass = 2;
    rb->drag = 0;
    Steps(1);  // settle the field changes
    rb->AddForce({10, -4});
    EXPECT_EQ(rb->Velocity().x, 0.0f);  // nothing until the step
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, 10.0f / 2 * kStep, 1e-6f);
    EXPECT_NEAR(rb->Velocity().y, -4.0f / 2 * kStep, 1e-6f);
    Steps(5);
    EXPECT_NEAR(rb->Velocity().x, 0.1f, 1e-6f);
    EXPECT_NEAR(o->transform->Position().x, 0.1f * kStep * 6, 1e-5f);
}

TEST_F(Physics, ForceOnBodyOfInactiveObjectWaitsForItsReturn) {
    GameObject* o = Box("Shell", {0, 0}, D, true);
    Steps(1);
    o->SetActive(false);
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->AddForce({5, 0});
    Steps(3);
    o->SetActive(true);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, 5.0f * kStep, 1e-6f);
}

// -------------------------------------------------------------- wheel motor

struct MotorCase {
    float motorSpeed;  // degrees per second, as scenes give it
};
class PhysicsMotor : public Physics, public ::testing::WithParamInterface<MotorCase> {};

// Positive motor speed turns the wheel counter-clockwise relative to the car.
TEST_P(PhysicsMotor, SpeedInDegreesTurnsWheelCounterClockwiseWhenPositive) {
    const float speed = GetParam().motorSpeed;
    const std::string scene = R"({"objects":[
      {"name":"Car","position":[0,1],"components":[
        {"type":"Rigidbody2D","gravityScale":0,"mass":50},
        {"type":"BoxCollider2D","size":[2,0.5]},
        {"type":"WheelJoint2D","connectedBody":"Wheel","anchor":[0,-0.5],"useMotor":true,
         "motor":{"motorSpeed":)" +
                              std::to_string(speed) +
                              R"(,"maxMotorTorque":1000}}]},
      {"name":"Wheel","position":[0,0.5],"components":[
        {"type":"Rigidbody2D","gravityScale":0},
        {"type":"CircleCollider2D","radius":0.3}]}]})";
    ASSERT_TRUE(world.LoadSceneFromText("Motor", scene, "test")) << world.LastSceneError();
    Steps(50);  // one second
    auto* car = world.Find("Car")->GetComponent<Rigidbody2D>();
    auto* wheel = world.Find("Wheel")->GetComponent<Rigidbody2D>();
    auto* joint = world.Find("Car")->GetComponent<WheelJoint2D>();
    ASSERT_TRUE(joint->IsSimulated());
    const float relative = wheel->AngularVelocity() - car->AngularVelocity();  // degrees per second
    EXPECT_NEAR(relative * kDeg2Rad, speed * kPi / 180.0f, 0.02f);
    EXPECT_NEAR(joint->JointSpeed(), speed, 1.0f);
    // After one second the wheel has turned by about `speed` degrees (CCW positive).
    EXPECT_NEAR(world.Find("Wheel")->transform->Rotation().ZAngle(), speed, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsMotor, ::testing::Values(MotorCase{90}, MotorCase{-90}),
                         [](const auto& info) {
                             return std::string(info.param.motorSpeed > 0 ? "Plus90" : "Minus90");
                         });

TEST_F(Physics, MotorChangedOnTheFieldTakesEffectAndJointReturnsWithItsBodies) {
    GameObject* car = Box("Car", {0, 1}, D, false);
    GameObject* wheel = world.CreateObject("Wheel");
    wheel->transform->localPosition = {0, 0};
    wheel->AddComponent<Rigidbody2D>()->gravityScale = 0;
    wheel->AddComponent<CircleCollider2D>()->radius = 0.3f;
    auto* joint = car->AddComponent<WheelJoint2D>();
    joint->connectedBody = wheel->GetComponent<Rigidbody2D>();
    joint->useMotor = true;
    joint->motor = {-180, 1000};
    Steps(10);
    EXPECT_NEAR(joint->JointSpeed(), -180, 1.0f);
    joint->motor.motorSpeed = 45;
    Steps(10);
    EXPECT_NEAR(joint->JointSpeed(), 45, 1.0f);
    wheel->SetActive(false);
    Steps(1);
    EXPECT_FALSE(joint->IsSimulated());
    wheel->SetActive(true);
    Steps(10);
    EXPECT_TRUE(joint->IsSimulated());
    EXPECT_NEAR(joint->JointSpeed(), 45, 1.0f);
}

// ---------------------------------------------------------------- transforms

TEST_F(Physics, MovePositionTakesEffectAtTheNextStep) {
    GameObject* o = Box("Tank", {1, 1}, D, false);
    auto* rb = o->GetComponent<Rigidbody2D>();
    Steps(1);
    rb->MovePosition({4, 0});
    EXPECT_EQ(rb->Position(), Vec2(1, 1));
    EXPECT_EQ(o->transform->Position(), Vec3(1, 1, 0));
    Steps(1);
    EXPECT_NEAR(rb->Position().x, 4, 1e-5f);
    EXPECT_NEAR(rb->Position().y, 0, 1e-5f);
    EXPECT_NEAR(o->transform->Position().x, 4, 1e-5f);
}

TEST_F(Physics, TransformSetDirectlyTeleportsBodyKeepingVelocityAndZ) {
    GameObject* o = Box("Shell", {0, 0}, D, true, {1, 0});
    auto* rb = o->GetComponent<Rigidbody2D>();
    Steps(1);
    o->transform->SetPosition({5, 2, 7});
    Steps(1);
    EXPECT_NEAR(rb->Position().x, 5 + kStep, 1e-5f);
    EXPECT_NEAR(rb->Position().y, 2, 1e-5f);
    EXPECT_EQ(o->transform->Position().z, 7);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-6f);
}

TEST_F(Physics, BodiesUnderAParentMovedDirectlyFollowIt) {
    // The tank: its root is moved on the transform; its bodies are children.
    GameObject* tank = world.CreateObject("Player");
    GameObject* body = world.CreateObject("Tank-Body", tank->transform);
    body->AddComponent<Rigidbody2D>()->gravityScale = 0;
    body->AddComponent<BoxCollider2D>();
    Steps(1);
    for (int i = 1; i <= 10; ++i) {
        tank->transform->localPosition.x = 0.1f * i;
        Steps(1);
    }
    EXPECT_NEAR(body->GetComponent<Rigidbody2D>()->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->transform->Position().x, 1.0f, 1e-5f);
}

// ------------------------------------------------------------------ lifetime

TEST_F(Physics, ColliderEnabledBeforeItsBodyOrOnAChildMovesWithTheBody) {
    GameObject* o = world.CreateObject("Bomber");
    auto* first = o->AddComponent<BoxCollider2D>();  // before the body
    auto* rb = o->AddComponent<Rigidbody2D>();
    GameObject* gun = world.CreateObject("Gun", o->transform);
    gun->transform->localPosition = {1, 0, 0};
    auto* child = gun->AddComponent<CircleCollider2D>();
    EXPECT_EQ(first->AttachedRigidbody(), rb);
    EXPECT_EQ(child->AttachedRigidbody(), rb);
    rb->gravityScale = 0;
    rb->SetVelocity({0, 5});
    Steps(10);
    EXPECT_NEAR(o->transform->Position().y, 1.0f, 1e-4f);
    EXPECT_TRUE(child->OverlapPoint({1, 1}));  // the gun's circle went up with the body
    EXPECT_FALSE(child->OverlapPoint({1, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), child);
}

TEST_F(Physics, DeactivatedObjectLeavesTheWorldAndReturnsWhenActivated) {
    GameObject* star = Box("Star", {0, 0}, D, true);
    GameObject* ground = Box("Ground", {0, 0}, std::nullopt, false);
    auto* rb = star->GetComponent<Rigidbody2D>();
    Steps(2);
    EXPECT_EQ(Probe(star).others.size(), 1u);
    star->SetActive(false);
    EXPECT_FALSE(rb->IsSimulated());
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.3f}), ground->GetComponent<Collider2D>());
    rb->gravityScale = 1;  // falls once back
    Steps(10);
    EXPECT_EQ(star->transform->Position(), Vec3(0, 0, 0));  // nothing moved it meanwhile
    star->SetActive(true);
    EXPECT_TRUE(rb->IsSimulated());
    Steps(2);
    EXPECT_EQ(Probe(star).others.size(), 2u);  // a new contact began
    EXPECT_EQ(Probe(ground).others.size(), 2u);
    EXPECT_LT(star->transform->Position().y, 0.0f);
}

// A car on three sprung, motor-driven wheels under a root that is moved on
// its transform, as the tank is. Deactivated after it has settled (springs
// compressed, wheels turned), moved while inactive, then activated again: the
// car must come back on its wheels where the root now is, and stay there.
TEST_F(Physics, JointedBodiesUnderAParentMovedWhileInactiveComeBackAsTheyStand) {
    std::string objects = R"({"name":"Ground","position":[0,-1],"components":[
        {"type":"BoxCollider2D","size":[60,1]}]},
      {"name":"Tank","children":[
        {"name":"Car","position":[0,0.2],"components":[
          {"type":"Rigidbody2D","mass":4,"angularDrag":2},
          {"type":"BoxCollider2D","size":[2.3,0.55]})";
    const float wheelX[] = {-0.8f, 0, 0.8f};
    for (int i = 0; i < 3; ++i)
        objects += R"(,{"type":"WheelJoint2D","connectedBody":"Tank/Wheel)" + std::to_string(i) +
                   R"(","anchor":[)" + std::to_string(wheelX[i]) +
                   R"(,-0.2],"suspension":{"frequency":5},"useMotor":true,
                      "motor":{"motorSpeed":-400,"maxMotorTorque":60}})";
    objects += "]}";
    for (int i = 0; i < 3; ++i)
        objects += R"(,{"name":"Wheel)" + std::to_string(i) + R"(","position":[)" +
                   std::to_string(wheelX[i]) + R"(,0],"components":[
          {"type":"Rigidbody2D","mass":0.4,"angularDrag":0.2},
          {"type":"CircleCollider2D","radius":0.28,"friction":0}]})";
    objects += "]}";
    ASSERT_TRUE(world.LoadSceneFromText("Revive", R"({"objects":[)" + objects + "]}", "test"))
        << world.LastSceneError();
    GameObject* tank = world.Find("Tank");
    Transform* car = world.Find("Tank/Car")->transform;
    auto wheelOffCentre = [&](int i) {  // across the axle, in the car's frame
        Vec3 local = car->InverseTransformPoint(
            world.Find("Tank/Wheel" + std::to_string(i))->transform->Position());
        return std::fabs(local.x - wheelX[i]);
    };
    Steps(100);  // settled: springs compressed, wheels turned by the motors
    const Vec3 settled = car->Position();
    ASSERT_NEAR(car->Rotation().ZAngle(), 0, 0.1f);
    for (int i = 0; i < 3; ++i) {
        ASSERT_LT(wheelOffCentre(i), 0.002f) << "wheel " << i;
        // The car has sunk on its springs: each wheel sits above its anchor.
        ASSERT_GT(car->InverseTransformPoint(
                         world.Find("Tank/Wheel" + std::to_string(i))->transform->Position())
                      .y,
                  -0.19f);
    }

    tank->SetActive(false);
    tank->transform->localPosition = {3, 0.5f, 0};
    Steps(10);
    tank->SetActive(true);
    for (int s = 0; s < 40; ++s) {  // 20 s, watched every half second
        Steps(25);
        ASSERT_NEAR(car->Rotation().ZAngle(), 0, 0.5f) << "after " << (s + 1) * 0.5f << " s";
        ASSERT_NEAR(car->Position().x, settled.x + 3, 0.01f) << "after " << (s + 1) * 0.5f << " s";
        for (int i = 0; i < 3; ++i) ASSERT_LT(wheelOffCentre(i), 0.002f) << "wheel " << i;
    }
    for (int i = 0; i < 3; ++i) {
        auto* joint = world.Find("Tank/Car")->GetComponents<WheelJoint2D>()[i];
        EXPECT_TRUE(joint->IsSimulated());
        EXPECT_NEAR(joint->JointSpeed(), -400, 20.0f) << "wheel " << i;
    }
}

// The wheel's axle is fixed on the car: a car that comes back turned keeps
// its wheel sliding along the car's own up axis, not the world's.
TEST_F(Physics, SuspensionAxisStaysOnTheCarThroughADeactivation) {
    GameObject* root = world.CreateObject("Tank");
    GameObject* car = world.CreateObject("Car", root->transform);
    auto* carBody = car->AddComponent<Rigidbody2D>();
    carBody->gravityScale = 0;
    carBody->bodyType = RigidbodyType2D::Kinematic;
    car->AddComponent<BoxCollider2D>();
    GameObject* wheel = world.CreateObject("Wheel", root->transform);
    wheel->transform->localPosition = {0.5f, -0.5f, 0};
    auto* wheelBody = wheel->AddComponent<Rigidbody2D>();
    wheelBody->gravityScale = 0;
    wheel->AddComponent<CircleCollider2D>()->radius = 0.2f;
    auto* joint = car->AddComponent<WheelJoint2D>();
    joint->connectedBody = wheelBody;
    joint->anchor = {0.5f, -0.5f};
    joint->suspension.frequency = 2;  // sprung along the axle: a push across it must not move it
    Steps(2);
    ASSERT_TRUE(joint->IsSimulated());

    root->SetActive(false);
    root->transform->localRotation = Quat::EulerZ(30);
    root->SetActive(true);
    Steps(1);
    const Vec2 across{std::cos(30 * kDeg2Rad), std::sin(30 * kDeg2Rad)};  // the car's x axis
    for (int i = 0; i < 25; ++i) {
        wheelBody->AddForce(across * 20.0f);
        Steps(1);
    }
    Vec3 local = car->transform->InverseTransformPoint(wheel->transform->Position());
    EXPECT_NEAR(local.x, 0.5f, 0.01f);
}

// What a trigger-enter handler does to the two sides of its contact.
enum class OnContact { RemoveSelf, RemoveBoth, DeactivateBoth };
struct RemovalCase {
    const char* name;
    OnContact action;
    int calls;  // trigger-enter calls over both sides, through every step
};
class PhysicsRemoval : public Physics, public ::testing::WithParamInterface<RemovalCase> {};

// A removal takes effect after the step: both sides of a contact hear of it
// in the step where it begins, whichever handler runs first and whatever it
// removes, and neither hears of it again. A deactivation is at once: the
// side deactivated first hears nothing.
TEST_P(PhysicsRemoval, ContactReachesBothSidesOnceWhateverTheHandlersRemove) {
    const RemovalCase& tc = GetParam();
    GameObject* bullet = Box("Bullet", {-2, 0}, D, true, {10, 0});
    GameObject* enemy = Box("Enemy", {0, 0}, D, true);
    int calls = 0;
    auto handle = [&](PhysProbe& self, Collider2D& other) {
        ++calls;
        switch (tc.action) {
            case OnContact::RemoveSelf:
                world.Destroy(self.gameObject);
                break;
            case OnContact::RemoveBoth:
                world.Destroy(self.gameObject);
                world.Destroy(other.gameObject);
                break;
            case OnContact::DeactivateBoth:
                other.gameObject->SetActive(false);
                self.gameObject->SetActive(false);
                break;
        }
    };
    Probe(bullet).onTrigger = handle;
    Probe(enemy).onTrigger = handle;
    Steps(30);  // they would keep overlapping for several steps
    EXPECT_EQ(calls, tc.calls);
    if (tc.action == OnContact::DeactivateBoth) {
        EXPECT_FALSE(bullet->GetComponent<Rigidbody2D>()->IsSimulated());
        EXPECT_FALSE(enemy->GetComponent<Rigidbody2D>()->IsSimulated());
    } else {
        EXPECT_EQ(world.Find("Bullet"), nullptr);
        EXPECT_EQ(world.Find("Enemy"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRemoval,
    ::testing::Values(RemovalCase{"EachRemovesItself", OnContact::RemoveSelf, 2},
                      RemovalCase{"EachRemovesBoth", OnContact::RemoveBoth, 2},
                      RemovalCase{"EachDeactivatesBoth", OnContact::DeactivateBoth, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger that removes itself at its first contact still meets everything
// it touched in that step, and every one of them meets it.
TEST_F(Physics, TriggerRemovedAtItsFirstContactMeetsAllItTouchedInThatStep) {
    GameObject* a = Box("A", {-0.3f, 0}, D, true);
    GameObject* b = Box("B", {0.3f, 0}, D, true);
    GameObject* shot = Box("Shot", {0, 0}, D, true);  // overlaps both from the start
    std::vector<std::string> met;                     // by the shot, which is gone at the end
    Probe(shot).onTrigger = [&](PhysProbe& self, Collider2D& other) {
        met.push_back(other.gameObject->name);
        world.Destroy(self.gameObject);
    };
    Steps(5);
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(std::count(Probe(a).others.begin(), Probe(a).others.end(), "Shot"), 1);
    EXPECT_EQ(std::count(Probe(b).others.begin(), Probe(b).others.end(), "Shot"), 1);
    EXPECT_EQ(world.Find("Shot"), nullptr);
}

TEST_F(Physics, SpawnedAndRemovedBodiesStayConsistent) {
    // Bullets spawned and removed every frame while contacts are pending.
    GameObject* target = Box("Target", {0, 0}, std::nullopt, false);
    int spawned = 0;
    for (int frame = 0; frame < 60; ++frame) {
        GameObject* b = Box("Shot", {-0.2f, 0}, D, true, {20, 0});
        ++spawned;
        world.Destroy(b, 0.05f);
        Steps(1);
    }
    Steps(10);
    EXPECT_EQ(static_cast<int>(Probe(target).others.size()), spawned);
}

// A box collider takes its object's scale, mirror and turn, on a body of its
// own or on a rigid body: the outline is the box's four corners carried
// through the transform, whichever way they wind.
TEST_F(Physics, BoxOutlineFollowsScaleMirrorAndTurn) {
    struct Case {
        const char* name;
        Vec3 scale;
        float degrees;
        Vec2 inside, outside;
    } cases[] = {
        {"Plain", {1, 1, 1}, 0, {0.9f, 0.4f}, {1.6f, 0}},
        {"MirroredX", {-1, 1, 1}, 0, {-1.4f, 0.4f}, {0.6f, 0}},
        {"MirroredY", {1, -1, 1}, 0, {0.9f, -0.4f}, {0.9f, 0.6f}},
        {"StretchedAndFlipped", {2, -0.5f, 1}, 0, {1.9f, -0.2f}, {0.5f, -0.3f}},
        {"Turned", {1, 1, 1}, 90, {-0.4f, 0.9f}, {0.9f, 0.4f}},
    };
    for (bool dynamic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dynamic ? ", on a rigid body" : ", static"));
            GameObject* o = world.CreateObject(c.name);
            o->transform->localScale = c.scale;
            o->transform->SetLocalEulerZ(c.degrees);
            if (dynamic) o->AddComponent<Rigidbody2D>()->gravityScale = 0;
            auto* box = o->AddComponent<BoxCollider2D>();
            box->size = {2, 1};
            box->offset = {0.5f, 0};  // scaled with the object: the box's centre moves
            Steps(1);                 // the new size takes effect at the step
            ASSERT_TRUE(box->IsSimulated());
            EXPECT_TRUE(box->OverlapPoint(c.inside));
            EXPECT_FALSE(box->OverlapPoint(c.outside));
            world.Destroy(o);
            Steps(1);
        }
    }
}

// ------------------------------------------------------------------ bad data

struct BadColliderCase {
    const char* name;
    const char* component;  // scene JSON of the collider
    const char* message;
};
class PhysicsBadData : public Physics, public ::testing::WithParamInterface<BadColliderCase> {};

TEST_P(PhysicsBadData, ColliderLeftOutWithAClearError) {
    LogCapture log;
    const std::string scene = std::string(R"({"objects":[{"name":"Crate","components":[)") +
                              R"({"type":"Rigidbody2D"},)" + GetParam().component + "]}]}";
    ASSERT_TRUE(world.LoadSceneFromText("Bad", scene, "test")) << world.LastSceneError();
    Steps(3);
    auto* c = world.Find("Crate")->GetComponent<Collider2D>();
    EXPECT_FALSE(c->IsSimulated());
    EXPECT_TRUE(log.Contains(GetParam().message, LogLevel::Error)) << GetParam().message;
    EXPECT_EQ(log.Count(GetParam().message), 1);  // said once, not every step
    EXPECT_TRUE(world.Find("Crate")->GetComponent<Rigidbody2D>()->IsSimulated());
}

// A regular nonagon: one corner more than a convex collider may have.
const char* const kNineCorners =
    R"({"type":"PolygonCollider2D","points":[[1,0],[0.77,0.64],[0.17,0.98],[-0.5,0.87],)"
    R"([-0.94,0.34],[-0.94,-0.34],[-0.5,-0.87],[0.17,-0.98],[0.77,-0.64]]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadData,
    ::testing::Values(
        BadColliderCase{"ZeroSizeBox", R"({"type":"BoxCollider2D","size":[0,1]})",
                        "BoxCollider2D on \"Crate\": size and offset enclose no area"},
        BadColliderCase{"NegativeRadius", R"({"type":"CircleCollider2D","radius":-1})",
                        "CircleCollider2D on \"Crate\": radius must be positive"},
        BadColliderCase{"TwoPoints", R"({"type":"PolygonCollider2D","points":[[0,0],[1,0]]})",
                        "PolygonCollider2D on \"Crate\": needs at least 3 points"},
        BadColliderCase{"CollinearPoints",
                        R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[2,0]]})",
                        "PolygonCollider2D on \"Crate\": points enclose no area"},
        BadColliderCase{"NineCorners", kNineCorners,
                        "PolygonCollider2D on \"Crate\": the outline has 9 corners"},
        BadColliderCase{"HugeBox", R"({"type":"BoxCollider2D","size":[1e8,1e8]})",
                        "BoxCollider2D on \"Crate\": size and offset reach beyond the physics world's range"},
        BadColliderCase{"HugeRadius", R"({"type":"CircleCollider2D","radius":1e8})",
                        "CircleCollider2D on \"Crate\": radius must be positive and at most"},
        BadColliderCase{"FarCentre", R"({"type":"CircleCollider2D","offset":[1e8,0]})",
                        "CircleCollider2D on \"Crate\": the centre lies beyond the physics world's range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, FixedColliderDataJoinsTheWorld) {
    LogCapture log;
    GameObject* o = world.CreateObject("Crate");
    o->AddComponent<Rigidbody2D>()->gravityScale = 0;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {0, 0};
    Steps(1);
    EXPECT_FALSE(box->IsSimulated());
    box->size = {2, 2};
    Steps(1);
    EXPECT_TRUE(box->IsSimulated());
    EXPECT_TRUE(box->OverlapPoint({0.9f, 0.9f}));
}

// --------------------------------------------------------------- layer rules

// An object holding a LayerCollisionRules with these pairs.
LayerCollisionRules* Rules(World& world, const char* name, std::vector<LayerPair> pairs) {
    auto* r = world.CreateObject(name)->AddComponent<LayerCollisionRules>();
    r->ignore = std::move(pairs);
    return r;
}

struct RuleCase {
    const char* name;
    int moverLayer, otherLayer;
    std::vector<LayerPair> pairs;
    int expected;  // trigger-enter calls on each side
};
class PhysicsRules : public Physics, public ::testing::WithParamInterface<RuleCase> {};

// A trigger on one layer flies through a body on another while the world's
// rules list the pair, in either order; other pairs meet as before.
TEST_P(PhysicsRules, ListedPairsPassThroughEachOther) {
    const RuleCase& tc = GetParam();
    Rules(world, "Rules", tc.pairs);
    GameObject* mover = Box("Mover", {-3, 0}, D, true, {10, 0});
    GameObject* other = Box("Other", {0, 0}, std::nullopt, false);
    mover->layer = tc.moverLayer;
    other->layer = tc.otherLayer;
    Steps(40);
    EXPECT_EQ(Probe(mover).others.size(), static_cast<std::size_t>(tc.expected));
    EXPECT_EQ(Probe(other).others.size(), static_cast<std::size_t>(tc.expected));
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(tc.moverLayer, tc.otherLayer), tc.expected == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRules,
    ::testing::Values(RuleCase{"ALayerThatDoesNotMeetItself", 8, 8, {{8, 8}}, 0},
                      RuleCase{"APairEitherWayRound", 9, 8, {{8, 9}}, 0},
                      RuleCase{"AnotherOfSeveralPairs", 3, 12, {{8, 8}, {12, 3}}, 0},
                      RuleCase{"AnUnlistedLayerStillMeets", 8, 0, {{8, 8}}, 1},
                      RuleCase{"APairKeepsNeitherLayerFromItself", 9, 9, {{8, 9}}, 1},
                      RuleCase{"NoPairs", 8, 8, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Solid bodies on layers kept apart do not collide either: the crate falls
// through the ground.
TEST_F(Physics, SolidsOnLayersKeptApartFallThrough) {
    Rules(world, "Rules", {{4, 5}});
    GameObject* ground = world.CreateObject("Ground");
    ground->AddComponent<BoxCollider2D>()->size = {20, 1};
    ground->layer = 5;
    GameObject* crate = world.CreateObject("Crate");
    crate->layer = 4;
    crate->transform->localPosition = {0, 2, 0};
    crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>();
    Steps(60);
    EXPECT_LT(crate->transform->Position().y, -2.0f);
}

// Rules hold while their component is enabled on an active object: they end
// a contact that was going on, and once the component is disabled or removed
// the pair meets again (a contact begins anew), unless another component
// still lists it. What IgnoreLayerCollision set stays as it was.
TEST_F(Physics, RulesLastAsLongAsTheirComponentAndTakeBackOnlyTheirOwn) {
    Physics2D::IgnoreLayerCollision(8, 9);
    GameObject* a = Box("A", {0, 0}, D, true);
    GameObject* b = Box("B", {0.5f, 0}, std::nullopt, false);
    a->layer = b->layer = 8;
    auto calls = [&] { return Probe(a).others.size(); };
    Steps(2);
    ASSERT_EQ(calls(), 1u);  // they overlap from the start

    LayerCollisionRules* first = Rules(world, "First", {{8, 8}, {8, 9}});
    LayerCollisionRules* second = Rules(world, "Second", {{8, 8}});
    Steps(2);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 8));
    world.Destroy(first->gameObject);
    Steps(2);
    EXPECT_EQ(calls(), 1u) << "the second still keeps layer 8 from itself";
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 8));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9)) << "set in code, not by the rules";

    second->gameObject->SetActive(false);
    Steps(2);
    EXPECT_EQ(calls(), 2u) << "the contact begins again";
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
    second->gameObject->SetActive(true);
    Steps(2);
    EXPECT_EQ(calls(), 2u);
    second->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(calls(), 3u);
    second->SetEnabled(true);
    world.Destroy(second->gameObject);
    Steps(3);  // removed at the end of the first frame; the contact begins in the third step
    EXPECT_EQ(calls(), 4u);
    EXPECT_EQ(Probe(b).others.size(), 4u);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9));
}

// The list may change while the component lasts; the next step filters by it.
TEST_F(Physics, RulesChangedOnTheFieldTakeEffectAtTheNextStep) {
    LayerCollisionRules* rules = Rules(world, "Rules", {{8, 8}});
    GameObject* a = Box("A", {0, 0}, D, true);
    GameObject* b = Box("B", {0.5f, 0}, std::nullopt, false);
    a->layer = b->layer = 8;
    Steps(2);
    EXPECT_TRUE(Probe(a).others.empty());
    rules->ignore = {{8, 9}};
    Steps(2);
    EXPECT_EQ(Probe(a).others.size(), 1u);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
}

// Pairs kept apart cost Box2D no contact at all: many triggers heaped on one
// spot make none with each other (and n (n - 1) / 2 without the rule).
TEST_F(Physics, PairsKeptApartMakeNoBox2DContacts) {
    constexpr int kHeap = 40;
    LayerCollisionRules* rules = Rules(world, "Rules", {{8, 8}});
    for (int i = 0; i < kHeap; ++i)
        Box("Star", {0.01f * static_cast<float>(i), 0}, D, true)->layer = 8;
    b2World& box2d = world.GetSystem<PhysicsSystem2D>()->Box2DWorld();
    Steps(2);
    EXPECT_EQ(box2d.GetContactCount(), 0);
    rules->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(box2d.GetContactCount(), kHeap * (kHeap - 1) / 2);
}

// A layer outside 0..31 in scene data is the field's error: the scene does
// not load, and the one loaded before stays.
TEST_F(Physics, RulesWithABadLayerInSceneDataDoNotLoad) {
    struct Case {
        const char* pairs;
        const char* message;
    } cases[] = {
        {R"([{"layerA":8,"layerB":8},{"layerA":40,"layerB":8}])",
         "test: Rules: LayerCollisionRules.ignore: [1]: layerA: integer 40 out of range (0 to 31)"},
        {R"([{"layerA":8,"layerB":-1}])",
         "test: Rules: LayerCollisionRules.ignore: [0]: layerB: integer -1 out of range (0 to 31)"},
        {R"([{"layerA":8,"layerB":"8"}])",
         "test: Rules: LayerCollisionRules.ignore: [0]: layerB: expected an integer"},
        {R"([{"layerA":8,"layer":8}])",
         "test: Rules: LayerCollisionRules.ignore: [0]: unknown field \"layer\""},
        {R"([[8,8]])", "test: Rules: LayerCollisionRules.ignore: [0]: expected an object"},
    };
    ASSERT_TRUE(world.LoadSceneFromText("Good", R"({"objects":[{"name":"Good"}]})", "good"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        LogCapture log;
        const std::string scene = std::string(R"({"objects":[{"name":"Rules","components":[)") +
                                  R"({"type":"LayerCollisionRules","ignore":)" + c.pairs + "}]}]}";
        EXPECT_FALSE(world.LoadSceneFromText("Bad", scene, "test"));
        EXPECT_EQ(world.LastSceneError(), c.message);
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
        EXPECT_EQ(world.ActiveSceneName(), "Good");
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
    }
}

// Given in code, a pair with a layer outside 0..31 is left out with an error
// naming it; the good pairs hold, and the bad ones touch no other layer.
TEST_F(Physics, RulesLeaveOutAPairWithABadLayerGivenInCode) {
    LogCapture log;
    Rules(world, "Rules", {{32, 1}, {8, 8}, {-1, 0}});
    Steps(1);
    EXPECT_TRUE(log.Contains(
        "LayerCollisionRules on \"Rules\": ignore[0]: layers must be in 0..31 (got 32, "
        "1); the pair is left out",
        LogLevel::Error));
    EXPECT_TRUE(log.Contains(
        "LayerCollisionRules on \"Rules\": ignore[2]: layers must be in 0..31 (got -1, "
        "0); the pair is left out",
        LogLevel::Error));
    EXPECT_EQ(log.Count("the pair is left out"), 2);  // said once, not every step
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 8));
    for (int l = 0; l < Physics2D::kLayerCount; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(0, l), false);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(1, l), false);
    }
}

// A scene's rules leave with it: the next scene's objects on the same layers
// meet again.
TEST_F(Physics, SceneLoadTakesTheRulesAwayWithTheScene) {
    const std::string pair = R"({"name":"A","layer":8,"components":[
        {"type":"Rigidbody2D","gravityScale":0},{"type":"BoxCollider2D","isTrigger":true}]},
      {"name":"B","layer":8,"position":[0.5,0],"components":[{"type":"BoxCollider2D"}]})";
    const std::string rules =
        R"({"name":"Physics","components":[{"type":"LayerCollisionRules",
            "ignore":[{"layerA":8,"layerB":8}]}]},)";
    auto calls = [&](const char* scene, const std::string& objects) {
        EXPECT_TRUE(world.LoadSceneFromText(scene, R"({"objects":[)" + objects + "]}", scene))
            << world.LastSceneError();
        world.Find("A")->AddComponent<PhysProbe>();
        Steps(3);
        return world.Find("A")->GetComponent<PhysProbe>()->others.size();
    };
    EXPECT_EQ(calls("WithRules", rules + pair), 0u);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(calls("Plain", pair), 1u);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
}

}  // namespace
