/*
 * Checks tweens and delayed calls by stepping a World in fixed frames and reading transforms,
 * callback counters and handles between runs. Durations turn into frame counts: at 0.05 s a frame,
 * one second is 20 frames and half a second is 10. Many checks sit one frame before and right on
 * an expected end, so changing the frame length means recomputing the Run counts. Callbacks
 * capture locals by reference, so those locals must live as long as the driver runs.
 */
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace {
constexpr float kFrame = 0.05f;
}

TEST(TweenTest, EveryEaseStartsAtZeroEndsAtOneAndBackOvershoots) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::InOutQuad, Ease::OutBack,
                   Ease::InOutBack}) {
        EXPECT_FLOAT_EQ(EaseValue(e, 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(e, 1), 1);
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.3f), 0.3f);
    // OutQuad is 1 - (1 - t)^2, so at 0.5 it gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_LT(EaseValue(Ease::InOutBack, 0.1f), 0);  // overshoots at the start
    EXPECT_GT(EaseValue(Ease::InOutBack, 0.9f), 1);  // and at the end
}

TEST(TweenTest, MoveEndsExactlyAtTargetAtItsDurationWithEachEase) {
    struct Case {
        Ease ease;
        float midX;  // x after half the duration, from 0 towards 10
    };
    // OutQuad has covered 0.75 of the way at half time, hence 7.5 of 10. InOutBack is symmetric
    // about its middle, so it passes through 5 there despite the overshoot.
    const Case cases[] = {{Ease::Linear, 5}, {Ease::OutQuad, 7.5f}, {Ease::InOutBack, 5}};
    for (const Case& c : cases) {
        World world;
        Transform* t = world.CreateObject("Icon")->transform;
        int done = 0;
        Tween::MoveLocal(t, {10, -4, 0}, 1.0f).SetEase(c.ease).OnComplete([&] { ++done; });
        HeadlessDriver driver(world, kFrame);
        driver.Run(10);
        EXPECT_NEAR(t->localPosition.x, c.midX, 1e-3f);
        // 19 frames are 0.95 s, one short of the end, so the action must not have run yet.
        driver.Run(9);
        EXPECT_EQ(done, 0);
        driver.Run(1);
        // Compared exactly, not nearly: the last frame has to land on the target itself, with no
        // rounding left over from the easing.
        EXPECT_EQ(t->localPosition, Vec3(10, -4, 0));
        EXPECT_EQ(done, 1);
        // Extra frames past the end show that the action does not run a second time.
        driver.Run(10);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
}

TEST(TweenTest, DelayPostponesTheStartAndTheStartValueIsTakenThen) {
    World world;
    Transform* t = world.CreateObject("Icon")->transform;
    Tween::MoveLocal(t, {4, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    HeadlessDriver driver(world, kFrame);
    // 9 frames are 0.45 s, still inside the 0.5 s delay.
    driver.Run(9);
    EXPECT_EQ(t->localPosition.x, 0);
    t->localPosition.x = 2;  // moved by something else before the tween starts
    // 15 frames make 0.75 s, halfway through the move. From 2 to 4 that is 3; a start value taken
    // at creation would give 2 instead.
    driver.Run(6);
    EXPECT_NEAR(t->localPosition.x, 3, 1e-4f);
    driver.Run(5);
    EXPECT_NEAR(t->localPosition.x, 4, 1e-5f);
    EXPECT_FALSE(Tween::ActiveCount());
}

TEST(TweenTest, WorldMoveAndScaleReachTheirTargets) {
    World world;
    Transform* parent = world.CreateObject("Parent")->transform;
    parent->localPosition = {5, 5, 0};
    Transform* t = world.CreateObject("Icon", parent)->transform;
    Tween::Move(t, {1, 2, 0}, 0.3f);
    Tween::ScaleTo(t, {1.1f, 1.1f, 1.1f}, 0.35f).SetDelay(1).SetEase(Ease::InOutBack);
    // 30 frames are 1.5 s, enough for the delayed scale, which ends at 1 + 0.35 = 1.35 s.
    HeadlessDriver(world, kFrame).Run(30);
    EXPECT_NEAR(t->Position().x, 1, 1e-5f);
    EXPECT_NEAR(t->Position().y, 2, 1e-5f);
    // The parent stands at x = 5, so world x 1 is local 1 - 5 = -4.
    EXPECT_NEAR(t->localPosition.x, -4, 1e-5f);
    EXPECT_EQ(t->localScale, Vec3(1.1f, 1.1f, 1.1f));
}

TEST(TweenTest, TweenOnRemovedObjectIsKilledWithoutItsAction) {
    World world;
    GameObject* icon = world.CreateObject("Icon");
    bool done = false;
    TweenHandle h =
        Tween::MoveLocal(icon->transform, {1, 0, 0}, 1).OnComplete([&] { done = true; });
    GameObject* owner = world.CreateObject("Owner");
    // A delayed call has no target of its own; the link ties its life to the owner object.
    TweenHandle call = Tween::DelayedCall(0.5f, [&] { done = true; }).SetLink(owner);
    HeadlessDriver driver(world, kFrame);
    driver.Run(2);
    world.Destroy(icon);
    world.Destroy(owner);
    // 40 more frames go well past both end times, so a surviving tween would have set done.
    driver.Run(40);
    EXPECT_FALSE(done);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(call.IsActive());
    h.SetDelay(1).Kill();  // stale handles do nothing
}

TEST(TweenTest, KillStopsWhereItIsOrCompletes) {
    World world;
    Transform* a = world.CreateObject("A")->transform;
    Transform* b = world.CreateObject("B")->transform;
    int done = 0;
    TweenHandle ha =
        Tween::MoveLocal(a, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // Adds 10 where the other action adds 1, so the final sum tells which of the two ran.
    Tween::MoveLocal(b, {10, 0, 0}, 1).OnComplete([&] { done += 10; });
    HeadlessDriver driver(world, kFrame);
    // 4 frames are 0.2 s, which puts the linear move of a at 2 when it is killed.
    driver.Run(4);
    ha.Kill();
    // Passing true finishes the tween: b jumps to its target and its action runs. The result is
    // the number of tweens killed.
    EXPECT_EQ(Tween::Kill(b, true), 1);
    driver.Run(30);
    EXPECT_NEAR(a->localPosition.x, 2, 1e-4f);
    EXPECT_EQ(b->localPosition.x, 10);
    EXPECT_EQ(done, 10);
    LogCapture log;
    EXPECT_FALSE(Tween::MoveLocal(nullptr, {}, 1).IsActive());
    EXPECT_TRUE(log.Contains("Tween::MoveLocal: no target", LogLevel::Error));
}

TEST(TweenTest, DelayedCallRunsOnRealTimeEvenWithTimeScaleZero) {
    World world;
    Time::SetTimeScale(0);
    int real = 0, game = 0;
    Tween::DelayedCall(0.5f, [&] { ++real; });
    // The last argument, false, puts this call on scaled game time, which stands still while the
    // scale is 0.
    Tween::DelayedCall(
        0.5f, [&] { ++game; }, false);
    HeadlessDriver driver(world, kFrame);
    driver.Run(9);
    EXPECT_EQ(real, 0);
    driver.Run(1);
    EXPECT_EQ(real, 1);
    driver.Run(20);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    Time::SetTimeScale(1);
    // No game time passed before the scale was restored, so the full 10 frames are still needed.
    driver.Run(10);
    EXPECT_EQ(game, 1);
}

TEST(TweenTest, CompletionMayStartTweensAndZeroDurationFinishesNextFrame) {
    World world;
    Transform* t = world.CreateObject("Icon")->transform;
    std::vector<float> steps;
    Tween::MoveLocal(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        steps.push_back(t->localPosition.x);
        // Started from inside a completion action. It must not finish in that same frame, so steps
        // holds just {1} after two frames.
        Tween::MoveLocal(t, {1, 0, 0}, 0).OnComplete([&] { steps.push_back(-1); });
    });
    float v = 0;
    Tween::Value(0, 8, 0.2f, [&](float x) { v = x; }).SetEase(Ease::Linear);
    HeadlessDriver driver(world, kFrame);
    driver.Run(2);
    EXPECT_EQ(steps, std::vector<float>{1});
    // After 0.1 s of 0.2 s the linear value is half of 8.
    EXPECT_NEAR(v, 4, 1e-4f);
    driver.Run(2);
    EXPECT_EQ(steps, (std::vector<float>{1, -1}));
    EXPECT_EQ(v, 8);
}

TEST(TweenTest, SceneLoadKillsTweensOfRemovedObjectsAndUnlinkedCalls) {
    World world;
    ASSERT_TRUE(world.LoadSceneFromText("A", R"({"objects":[{"name": "Icon"}]})", "test"));
    GameObject* keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    int calls = 0;
    Tween::MoveLocal(world.Find("Icon")->transform, {1, 0, 0}, 1);
    Tween::DelayedCall(0.2f, [&] { calls += 1; });
    Tween::DelayedCall(0.2f, [&] { calls += 10; }).SetLink(keeper);
    TweenHandle survivor = Tween::ScaleTo(keeper->transform, {2, 2, 2}, 0.2f);
    ASSERT_TRUE(world.LoadSceneFromText("B", R"({"objects":[]})", "test"));
    // The linked call and the keeper's scale remain; the icon's move and the unlinked call went
    // with scene A.
    EXPECT_EQ(Tween::ActiveCount(), 2);
    HeadlessDriver(world, kFrame).Run(10);
    // 10 means the linked call alone ran; the unlinked one would have made it 11.
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(keeper->transform->localScale, Vec3(2, 2, 2));
    EXPECT_FALSE(survivor.IsActive());
}
