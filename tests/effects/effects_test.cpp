// The effects: timed removal, debris bursts, random push and spin, the
// camera-facing billboard, the pointer cursor and the collect animation's
// steps and timing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/add_random_force.h"
#include "effects/billboard_object.h"
#include "effects/collect_animation.h"
#include "effects/custom_cursor.h"
#include "effects/destroy.h"
#include "effects/fragments.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace {

constexpr float kEffectsFrame = 1.0f / 60.0f;

class EffectsTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override {
        Random::InitState(99);
        Physics2D::SetGravity({0, 0});
        InputFeed::Reset();
    }
    void TearDown() override { InputFeed::Reset(); }
    void Frames(int n, float dt = kEffectsFrame) { HeadlessDriver(world, dt).Run(n); }
    double Now() const { return world.Timing().unscaledTime; }
};

// Destroy removes its object `time` seconds after its first frame; 0 at
// the end of the first frame.
TEST_F(EffectsTest, DestroyAfterItsTime) {
    struct Case {
        float time;
        int framesAlive;  // frames after which the object is still there
    } cases[] = {{0, 0}, {0.5f, 30}, {2, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        GameObject* o = world.CreateObject("Smoke");
        o->AddComponent<Destroy>()->time = c.time;
        Ref<GameObject> smoke(o);
        Frames(c.framesAlive);
        EXPECT_TRUE(smoke);
        Frames(1);
        EXPECT_FALSE(smoke);
    }
}

// With min equal to max every piece is pushed by exactly that force and
// turned by exactly that torque, each for one physics step. An empty list
// spawns nothing; a piece without a rigid body gets an error naming it.
TEST_F(EffectsTest, FragmentsThrowEveryPieceOnce) {
    GameObject* debris = world.LoadTemplate("Debris");
    ASSERT_NE(debris, nullptr);
    GameObject* o = world.CreateObject("Boom");
    o->transform->localPosition = {2, 3, 0};
    auto* f = o->AddComponent<Fragments>();
    f->fragmentsGO = {debris, debris, debris};
    f->minForceX = f->maxForceX = 4;
    f->minForceY = f->maxForceY = -2;
    f->minRotation = f->maxRotation = 0.5f;
    Frames(3);  // the first frame spawns them, the next pushes them
    std::vector<Rigidbody2D*> pieces;
    for (Component* c : world.Behaviours())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) pieces.push_back(rb);
    ASSERT_EQ(pieces.size(), 3u);
    for (Rigidbody2D* rb : pieces) {
        EXPECT_NEAR(rb->Velocity().x, 4 * 0.02f / rb->mass, 1e-4);
        EXPECT_NEAR(rb->Velocity().y, -2 * 0.02f / rb->mass, 1e-4);
        // no collider: the body's inertia is a unit square's, mass / 6
        const float degPerSecond = 0.5f * 0.02f / (rb->mass / 6) * 57.29578f;
        EXPECT_NEAR(rb->AngularVelocity(), degPerSecond, 0.05f * degPerSecond);
    }

    GameObject* empty = world.CreateObject("Fizzle");
    empty->AddComponent<Fragments>();
    LogCapture log;
    GameObject* bad = world.CreateObject("Bad");
    GameObject* bodiless = world.CreateObject("Shard");
    bodiless->SetActive(false);
    bad->AddComponent<Fragments>()->fragmentsGO = {bodiless};
    Frames(2);
    EXPECT_TRUE(
        log.Contains("Fragments on \"Bad\": debris \"Shard\" has no Rigidbody2D", LogLevel::Error));
}

// AddRandomForce spins by its drawn rotation every frame, not per second:
// [5, 5] turns 5 degrees a frame at 60 and at 30 frames per second. Its
// object's rigid body is pushed once by a force from the ranges.
TEST_F(EffectsTest, AddRandomForceSpinsPerFrame) {
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(dt);
        GameObject* o = world.CreateObject("Spinner");
        auto* body = o->AddComponent<Rigidbody2D>();
        auto* spin = o->AddComponent<AddRandomForce>();
        spin->minRotation = spin->maxRotation = 5;
        spin->minForceX = spin->maxForceX = 3;
        spin->minForceY = 1;
        spin->maxForceY = 2;
        body->fixedRotation = true;
        Frames(10, dt);
        EXPECT_EQ(spin->rotation, 5);
        EXPECT_NEAR(o->transform->LocalEulerZ(), 50, 1e-2);
        EXPECT_NEAR(body->Velocity().x, 3 * 0.02f / body->mass, 1e-4);
        EXPECT_GE(body->Velocity().y, 1 * 0.02f / body->mass - 1e-4);
        EXPECT_LE(body->Velocity().y, 2 * 0.02f / body->mass + 1e-4);
        world.Destroy(o);
    }
}

// A billboard takes the main camera's rotation, whatever its parent's.
TEST_F(EffectsTest, BillboardFacesTheCamera) {
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform->SetLocalEulerZ(10);
    GameObject* enemy = world.CreateObject("Enemy");
    enemy->transform->SetLocalEulerZ(35);
    GameObject* bar = world.CreateObject("HealthBar", enemy->transform);
    bar->AddComponent<BillboardObject>();
    Frames(1);
    EXPECT_NEAR(bar->transform->Rotation().ZAngle(), 10, 1e-3);
    enemy->transform->SetLocalEulerZ(-50);
    Frames(1);
    EXPECT_NEAR(bar->transform->Rotation().ZAngle(), 10, 1e-3);
}

// The cursor object is hidden on creation and follows the pointer's screen
// pixels; the component never shows it again.
TEST_F(EffectsTest, CustomCursorFollowsThePointer) {
    GameObject* cursor = world.CreateObject("Cursor");
    GameObject* o = world.CreateObject("Pointer");
    o->SetActive(false);
    o->AddComponent<CustomCursor>()->customCursor = cursor->transform;
    o->SetActive(true);
    EXPECT_FALSE(cursor->ActiveSelf());
    InputFeed::PointerMove(0, {300, 200});
    Frames(1);
    EXPECT_EQ(cursor->transform->Position(), (Vec3{300, 200, 0}));
    EXPECT_FALSE(cursor->ActiveSelf());
}

class CollectAnimationTest : public EffectsTest {
protected:
    CollectAnimation* anim = nullptr;
    Transform* target = nullptr;
    std::vector<float> steps;
    std::vector<double> stepTimes;
    double completed = -1;
    double started = 0;

    // A burst of `amount` icons at the origin and a target `distance` away.
    void Make(int amount, float distance) {
        target = world.CreateObject("Counter")->transform;
        target->localPosition = {distance, 0, 0};
        GameObject* o = world.CreateObject("Burst");
        o->SetActive(false);
        world.CreateObject("Icon", o->transform);
        anim = o->AddComponent<CollectAnimation>();
        anim->amount = amount;
        anim->radius = 1;
        anim->target = target;
        o->SetActive(true);
    }
    void Collect(float moveSpeed) {
        started = Now();
        anim->Collect([this] { completed = Now(); },
                      [this](float p) {
                          steps.push_back(p);
                          stepTimes.push_back(Now());
                      },
                      moveSpeed);
    }
    int ActiveIcons() {
        int n = 0;
        for (auto& i : anim->icons) n += i->gameObject->ActiveSelf() ? 1 : 0;
        return n;
    }
};

// Ten icons made hidden on creation, the model hidden too. onStep gets 0,
// 0.1 ... 0.9 and never 1, the last icon arriving 0.72 s after the first;
// onComplete comes 1.1 s plus the flight after the call, while icons 7, 8
// and 9 are still flying.
TEST_F(CollectAnimationTest, StepsAndTiming) {
    Make(10, 4);
    ASSERT_EQ(anim->icons.size(), 10u);
    EXPECT_EQ(ActiveIcons(), 0);
    EXPECT_FALSE(anim->transform->GetChild(0)->gameObject->ActiveSelf());
    Collect(8);  // a flight of 0.5 s
    EXPECT_EQ(ActiveIcons(), 10);
    while (completed < 0 && Now() - started < 5) Frames(1);
    EXPECT_NEAR(completed - started, 1.1 + 0.5, 1.5 * kEffectsFrame);
    EXPECT_EQ(steps.size(), 7u);
    EXPECT_EQ(ActiveIcons(), 3);
    for (int i = 7; i < 10; ++i) EXPECT_TRUE(anim->icons[i]->gameObject->ActiveSelf()) << i;
    Frames(30);
    ASSERT_EQ(steps.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(steps[i], i / 10.0f);
    EXPECT_NEAR(stepTimes.front() - started, 0.6 + 0.5, 1.5 * kEffectsFrame);
    EXPECT_NEAR(stepTimes.back() - stepTimes.front(), 0.72, 1.5 * kEffectsFrame);
    EXPECT_EQ(ActiveIcons(), 0);
    EXPECT_LT(Vec3::Distance(anim->icons[9]->Position(), target->Position()), 1e-4);
}

// A target at distance 0: the flights take no time, yet onComplete still
// waits 0.6 + 0.05 x n seconds, on real time even with the game paused.
TEST_F(CollectAnimationTest, NoDistanceAndAPausedGame) {
    Make(10, 0);
    Collect(5);
    while (completed < 0 && Now() - started < 5) Frames(1);
    EXPECT_NEAR(completed - started, 0.6 + 0.05 * 10, 1.5 * kEffectsFrame);
    EXPECT_EQ(steps.size(), 7u);  // arrivals at 0.6 + 0.08 i: icons 0..6 by 1.1 s
    EXPECT_NEAR(stepTimes.front() - started, 0.6, 1.5 * kEffectsFrame);

    completed = -1;
    steps.clear();
    Time::SetTimeScale(0);
    Collect(5);
    while (completed < 0 && Now() - started < 5) Frames(1);
    EXPECT_NEAR(completed - started, 1.1, 1.5 * kEffectsFrame);
    EXPECT_TRUE(steps.empty()) << "the icons move on game time";
    Time::SetTimeScale(1);
}

}  // namespace
