// Transform hierarchy: world pose through parents, reparenting, lookups by
// path, and the rotation helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

// Compares axis by axis, so a failure names the axis that is off. The tolerance is absolute and
// leaves room for float rounding in the sines and cosines behind the poses.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles equal modulo 360.
void ExpectSameAngle(float a, float b, float tol = 1e-3f) {
    // fmod keeps the sign of the difference, so d lies between -360 and 360, and the two folds
    // bring it to the short way round. For 179 against -180 the difference is 359, which folds to
    // -1.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    EXPECT_NEAR(d, 0, tol) << a << " vs " << b;
}

class CoreTransform : public ::testing::Test {
protected:
    // Tank (2, 1) turned 90 and scaled 2 -> Turret (1, 0) turned 45 -> Barrel (0.5, 0).
    void SetUp() override {
        tank = world.CreateObject("Tank")->transform;
        turret = world.CreateObject("Turret", tank)->transform;
        barrel = world.CreateObject("Barrel", turret)->transform;
        tank->localPosition = {2, 1, 0};
        tank->SetLocalEulerZ(90);
        tank->localScale = {2, 2, 1};
        turret->localPosition = {1, 0, 0};
        turret->SetLocalEulerZ(45);
        barrel->localPosition = {0.5f, 0, 0};
    }
    World world;
    Transform *tank = nullptr, *turret = nullptr, *barrel = nullptr;
};

TEST_F(CoreTransform, WorldPoseThroughParentChain) {
    // The turret's (1, 0) is scaled by the tank to (2, 0), turned 90 degrees to (0, 2), then moved
    // by (2, 1).
    ExpectNear(turret->Position(), {2, 3, 0});
    ExpectSameAngle(turret->Rotation().ZAngle(), 135);
    const float h = std::sqrt(0.5f);
    ExpectNear(barrel->Position(), {2 - h, 3 + h, 0});  // 0.5 * scale 2 along 135 degrees
    ExpectNear(barrel->LossyScale(), {2, 2, 1});
    // The axes are unit directions: the tank's scale of 2 must not show in them.
    ExpectNear(barrel->Right(), {-h, h, 0});
    ExpectNear(barrel->Up(), {-h, -h, 0});
    // The inverse has to undo the tank's move, turn and scale together, leaving the barrel where
    // the turret's local pose alone puts it, near (1.354, 0.354).
    ExpectNear(tank->InverseTransformPoint(barrel->Position()),
               Vec3{1, 0, 0} + Quat::EulerZ(45).Rotate({0.5f, 0, 0}));
    barrel->SetPosition({0, 0, 0});
    ExpectNear(barrel->Position(), {0, 0, 0});
    // The parents already add 135 degrees, so the local angle behind a world angle of -30 has to
    // be -165.
    barrel->SetRotation(Quat::EulerZ(-30));
    ExpectSameAngle(barrel->Rotation().ZAngle(), -30);
}

TEST_F(CoreTransform, SetParentWithAndWithoutWorldPositionStays) {
    const Vec3 before = barrel->Position();
    const float angle = barrel->Rotation().ZAngle();
    barrel->SetParent(nullptr);  // keeps its world pose
    EXPECT_EQ(barrel->Parent(), nullptr);
    ExpectNear(barrel->Position(), before);
    ExpectSameAngle(barrel->Rotation().ZAngle(), angle);
    // With no parent left to supply it, the tank's scale has to move into the barrel's own local
    // scale.
    ExpectNear(barrel->localScale, {2, 2, 1});
    EXPECT_EQ(world.Roots().size(), 2u);

    barrel->SetParent(tank, false);  // keeps its local pose
    // As a root the barrel's local position equalled its world position, so the untouched local
    // value is still `before`, though the world pose is now a different one.
    ExpectNear(barrel->localPosition, before);
    EXPECT_EQ(barrel->Path(), "Tank/Barrel");
    EXPECT_EQ(tank->ChildCount(), 2);
    EXPECT_EQ(barrel->SiblingIndex(), 1);
    EXPECT_EQ(world.Roots().size(), 1u);

    LogCapture log;
    tank->SetParent(barrel);  // a cycle is refused
    EXPECT_EQ(tank->Parent(), nullptr);
    EXPECT_TRUE(log.Contains("child of its own descendant", LogLevel::Error));
}

// The barrel's own active flag is never set here. Its state follows from its ancestors, so leaving
// the shelf is enough to make it active again.
TEST_F(CoreTransform, ReparentingUnderInactiveObjectDeactivates) {
    GameObject* shelf = world.CreateObject("Shelf");
    shelf->SetActive(false);
    barrel->SetParent(shelf->transform);
    EXPECT_FALSE(barrel->gameObject->ActiveInHierarchy());
    barrel->SetParent(nullptr);
    EXPECT_TRUE(barrel->gameObject->ActiveInHierarchy());
}

TEST_F(CoreTransform, FindByPathIncludesInactiveChildren) {
    turret->gameObject->SetActive(false);
    EXPECT_EQ(tank->Find("Turret"), turret);
    EXPECT_EQ(tank->Find("Turret/Barrel"), barrel);
    // Each path segment matches direct children only, so a grandchild is not found by its bare
    // name.
    EXPECT_EQ(tank->Find("Barrel"), nullptr);
    EXPECT_EQ(tank->Find("Turret/Nope"), nullptr);
    EXPECT_EQ(tank->Find(""), nullptr);
    EXPECT_EQ(world.FindByPath("Tank/Turret/Barrel"), barrel->gameObject);
    EXPECT_EQ(world.Find("Tank/Turret/Barrel"), nullptr);  // active ones only
    EXPECT_EQ(world.Find("Barrel"), nullptr);
    turret->gameObject->SetActive(true);
    EXPECT_EQ(world.Find("Barrel"), barrel->gameObject);
    EXPECT_EQ(barrel->Path(), "Tank/Turret/Barrel");
    EXPECT_EQ(barrel->Root(), tank);
}

TEST(CoreQuat, InterpolationAndZAngles) {
    struct Case {
        float from, to, t;
        float slerp;  // z angle of the spherical interpolation
    };
    // A t outside 0 to 1 is clamped: 2 gives 90 and -1 gives 0. From 170 to -170 the short way is
    // 20 degrees across 180. Equal ends have no angle between them and must still give 10.
    const Case cases[] = {
        {0, 90, 0.5f, 45},      {0, 90, 0.25f, 22.5f}, {0, 90, 0, 0},
        {0, 90, 1, 90},         {0, 90, 2, 90},        {0, 90, -1, 0},
        {170, -170, 0.5f, 180}, {-60, 60, 0.25f, -30}, {10, 10, 0.7f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.t);
        Quat a = Quat::EulerZ(c.from), b = Quat::EulerZ(c.to);
        ExpectSameAngle(Quat::Slerp(a, b, c.t).ZAngle(), c.slerp);
        // Normalised lerp agrees at the ends and the middle, and stays a unit rotation.
        Quat l = Quat::Lerp(a, b, c.t);
        EXPECT_NEAR(Quat::Dot(l, l), 1, 1e-5);
        // Elsewhere the two differ: a quarter of the way from 0 to 90, the normalised lerp gives
        // about 21.6 degrees, not 22.5.
        if (c.t <= 0 || c.t >= 1 || c.t == 0.5f) ExpectSameAngle(l.ZAngle(), c.slerp);
    }
}

TEST(CoreQuat, ZAngleHelpers) {
    struct Case {
        float degrees, zAngle;
    };
    const Case cases[] = {{0, 0},     {45, 45},   {90, 90},    {-90, -90},
                          {135, 135}, {270, -90}, {-200, 160}, {360, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Quat q = Quat::EulerZ(c.degrees);
        // Compared directly, not modulo 360, so the range of ZAngle is tested too: 270 must come
        // back as -90 and -200 as 160.
        EXPECT_NEAR(q.ZAngle(), c.zAngle, 1e-3);
        const float r = c.degrees * kDeg2Rad;
        ExpectNear(q.Rotate({1, 0, 0}), {std::cos(r), std::sin(r), 0});
        ExpectNear((q * q.Inverse()).Rotate({0, 1, 0}), {0, 1, 0});
    }
    ExpectSameAngle(Quat::AngleAxis(30, {0, 0, 1}).ZAngle(), 30);
    ExpectSameAngle((Quat::EulerZ(30) * Quat::EulerZ(50)).ZAngle(), 80);
}

}  // namespace
