// Timed routines and scheduled calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"
#include "test_components.h"

namespace {

// Starts coroutines and delayed calls on a recorder component, steps the world with a headless
// driver at 60 frames per second, and compares the frame numbers or call counts that result. A
// wait of half a second begun before frame 1 thus ends in frame 30. The coroutines and callbacks
// report through pointers and references to locals of the test, so those locals must live as long
// as anything can still resume or be called.
Routine WaitGame(double seconds, std::int64_t* resumedAt) {
    co_await WaitForSeconds(seconds);
    *resumedAt = Time::FrameCount();
}
Routine WaitReal(double seconds, std::int64_t* resumedAt) {
    co_await WaitForSecondsRealtime(seconds);
    *resumedAt = Time::FrameCount();
}
// Records before it waits, so starting it adds one entry at once and each later frame adds one
// more. It has no end of its own: it runs until it is stopped or its object is deactivated or
// removed.
Routine EveryFrame(std::vector<std::int64_t>* frames) {
    for (;;) {
        frames->push_back(Time::FrameCount());
        co_await NextFrame();
    }
}
// Waits first so that the exception comes from a resume inside a frame and not from within
// StartRoutine.
Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

class CoreRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::ClearEvents();
        rec = world.CreateObject("R")->AddComponent<TestRecorder>();
        rec->recordFrames = false;
    }
    World world;
    TestRecorder* rec = nullptr;
    // Declared after world because it is built on it; members are constructed in the order of
    // declaration.
    HeadlessDriver driver{world};  // 60 fps
};

TEST_F(CoreRoutines, WaitForSecondsResumesAfterExactlyThatGameTime) {
    struct Case {
        double seconds;
        std::int64_t resumedAtFrame;  // started before frame 1
    };
    // A wait of zero still suspends: the routine resumes in frame 1 and not inside StartRoutine.
    // The 200 frames run below cover the longest case, which ends in frame 120.
    const Case cases[] = {{1.0, 60}, {0.5, 30}, {0.0, 1}, {2.0, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        World w;
        auto* r = w.CreateObject("R")->AddComponent<TestRecorder>();
        std::int64_t at = -1;
        r->StartRoutine(WaitGame(c.seconds, &at));
        HeadlessDriver(w).Run(200);
        EXPECT_EQ(at, c.resumedAtFrame);
    }
}

TEST_F(CoreRoutines, NextFrameResumesOncePerFrame) {
    std::vector<std::int64_t> frames;
    driver.Run(2);
    rec->StartRoutine(EveryFrame(&frames));  // runs at once up to its first wait
    driver.Run(3);
    // The 2 is recorded by StartRoutine itself, after frame 2 has finished; frames 3 to 5 add the
    // rest.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3, 4, 5}));
}

TEST_F(CoreRoutines, TimeScaleZeroHoldsGameWaitsButNotRealtimeWaits) {
    std::int64_t game = -1, real = -1;
    rec->StartRoutine(WaitGame(0.5, &game));
    rec->StartRoutine(WaitReal(0.5, &real));
    Time::SetTimeScale(0);
    driver.Run(60);
    EXPECT_EQ(game, -1);
    EXPECT_EQ(real, 30);
    Time::SetTimeScale(1);
    driver.Run(30);
    // The first 60 frames added no game time, so the half second is counted from there: 60 + 30 =
    // 90.
    EXPECT_EQ(game, 90);
}

TEST_F(CoreRoutines, StopRoutineById) {
    std::vector<std::int64_t> a, b;
    RoutineId ida = rec->StartRoutine(EveryFrame(&a));
    rec->StartRoutine(EveryFrame(&b));
    EXPECT_NE(ida, 0u);
    driver.Run(2);
    rec->StopRoutine(ida);
    driver.Run(2);
    // One entry at the start and one for each of two frames make 3; the other routine runs through
    // all four frames and has 1 + 4 = 5.
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(b.size(), 5u);
}

// Deactivation and removal stop every routine of the object for good.
TEST_F(CoreRoutines, DeactivationAndRemovalStopRoutines) {
    std::vector<std::int64_t> frames;
    std::int64_t later = -1;
    rec->StartRoutine(EveryFrame(&frames));
    rec->StartRoutine(WaitGame(0.1, &later));
    driver.Run(2);
    // The 0.1 second wait is due in frame 6, and the object runs again up to frame 14. A wait that
    // was merely held would end by then, so the -1 below shows that it was dropped.
    rec->gameObject->SetActive(false);
    driver.Run(2);
    rec->gameObject->SetActive(true);
    driver.Run(10);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(later, -1);

    frames.clear();
    rec->StartRoutine(EveryFrame(&frames));
    // Called between frames, this leaves the object in place until the next frame removes it, so
    // the routine still gets one resume.
    world.Destroy(rec->gameObject);
    driver.Run(3);
    EXPECT_EQ(frames.size(), 2u);  // at start, and once in the frame of removal
}

TEST_F(CoreRoutines, StartingOnInactiveObjectIsRefused) {
    LogCapture log;
    std::vector<std::int64_t> frames;
    rec->gameObject->SetActive(false);
    // Calling EveryFrame only creates the coroutine; its body runs once StartRoutine accepts it.
    // That is why frames stays empty although the body records before its first wait. The id 0
    // stands for a refused start.
    EXPECT_EQ(rec->StartRoutine(EveryFrame(&frames)), 0u);
    rec->gameObject->SetActive(true);
    driver.Run(2);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(log.Contains("not started: its object is inactive", LogLevel::Warning));
}

// The id comes through a pointer because it is known only after StartRoutine returns, while step 1
// already runs inside that call. Step 3 falls in frame 2, when the id is set. Stopping does not
// cut the running body short: it goes on to the co_await and is not resumed from there.
Routine StopsItself(Component* c, RoutineId* id, int* steps) {
    for (;;) {
        if (++*steps == 3) c->StopRoutine(*id);
        co_await NextFrame();
    }
}
Routine DeactivatesOwner(GameObject* o, int* steps) {
    for (;;) {
        if (++*steps == 2) o->SetActive(false);
        co_await NextFrame();
    }
}
// The outer routine is running (it is inside StartRoutine) while the inner
// one stops it.
Routine StopsOuter(Component* c, RoutineId* outer, int* steps) {
    c->StopRoutine(*outer);
    ++*steps;
    co_return;
}
// The first wait lets the caller store the id in *self before the inner routine reads it.
Routine StartsStopper(Component* c, RoutineId* self, int* steps) {
    co_await NextFrame();
    c->StartRoutine(StopsOuter(c, self, steps));
    ++*steps;
    co_await NextFrame();
    ++*steps;  // never reached
}

TEST_F(CoreRoutines, RoutineStopsItselfOrDeactivatesItsObject) {
    int steps = 0;
    RoutineId id = 0;
    id = rec->StartRoutine(StopsItself(rec, &id, &steps));
    driver.Run(6);
    EXPECT_EQ(steps, 3);

    int deact = 0;
    rec->StartRoutine(DeactivatesOwner(rec->gameObject, &deact));
    driver.Run(4);
    EXPECT_EQ(deact, 2);
    EXPECT_FALSE(rec->gameObject->ActiveSelf());

    // The routine above left the object inactive, and a start on it would be refused.
    rec->gameObject->SetActive(true);
    int nested = 0;
    RoutineId outer = 0;
    outer = rec->StartRoutine(StartsStopper(rec, &outer, &nested));
    driver.Run(4);
    // One step comes from the inner routine and one from the outer, which still runs on to its
    // next wait after being stopped.
    EXPECT_EQ(nested, 2);
}

TEST_F(CoreRoutines, ExceptionInRoutineIsLogged) {
    LogCapture log;
    rec->StartRoutine(Throws());
    driver.Run(3);
    EXPECT_TRUE(log.Contains("exception in a routine: boom", LogLevel::Error));
}

// ---------------------------------------------------------- scheduled calls

TEST_F(CoreRoutines, InvokeOnceAfterDelay) {
    std::vector<std::int64_t> calls;
    rec->Invoke([&] { calls.push_back(Time::FrameCount()); }, 1.0f);
    driver.Run(200);
    EXPECT_EQ(calls, (std::vector<std::int64_t>{60}));
}

TEST_F(CoreRoutines, InvokeRepeatingAtRate) {
    struct Case {
        float delay, rate;
        int callsIn3s;
    };
    // A call due exactly at 3 seconds counts, so the number is (3 - delay) / rate + 1: for 1.0 and
    // 0.5 the calls fall at 1, 1.5, 2, 2.5 and 3. A delay beyond 3 seconds gives none.
    const Case cases[] = {{1.0f, 0.5f, 5}, {0.0f, 1.0f, 4}, {0.0f, 0.25f, 13}, {3.5f, 0.1f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.rate);
        World w;
        auto* r = w.CreateObject("R")->AddComponent<TestRecorder>();
        int n = 0;
        r->InvokeRepeating([&] { ++n; }, c.delay, c.rate);
        HeadlessDriver(w).RunSeconds(3);
        EXPECT_EQ(n, c.callsIn3s);
    }
}

TEST_F(CoreRoutines, InvokeRepeatingRejectsNonPositiveRate) {
    LogCapture log;
    EXPECT_EQ(rec->InvokeRepeating([] {}, 0, 0), 0u);
    EXPECT_TRUE(log.Contains("the rate must be positive", LogLevel::Error));
}

TEST_F(CoreRoutines, CancelInvokeStopsRepeats) {
    int a = 0, b = 0;
    InvokeId ida = rec->InvokeRepeating([&] { ++a; }, 0, 0.1f);
    rec->InvokeRepeating([&] { ++b; }, 0, 0.1f);
    driver.RunSeconds(0.5f);
    rec->CancelInvoke(ida);
    const int atCancel = a;
    driver.RunSeconds(0.5f);
    EXPECT_EQ(a, atCancel);
    // About five more calls fit into the second half second; asking for more than three leaves
    // room for one that falls on the edge.
    EXPECT_GT(b, atCancel + 3);
    rec->CancelAllInvokes();
    const int bAtCancel = b;
    driver.RunSeconds(0.5f);
    EXPECT_EQ(b, bAtCancel);
}

TEST_F(CoreRoutines, InvokeRealtimeRunsWhileTimeIsStopped) {
    std::int64_t real = -1, game = -1;
    rec->InvokeRealtime([&] { real = Time::FrameCount(); }, 0.5f);
    rec->Invoke([&] { game = Time::FrameCount(); }, 0.5f);
    Time::SetTimeScale(0);
    driver.Run(60);
    Time::SetTimeScale(1);
    EXPECT_EQ(real, 30);
    EXPECT_EQ(game, -1);
}

TEST_F(CoreRoutines, RemovedComponentsCallsAreCancelled) {
    int n = 0;
    rec->InvokeRepeating([&] { ++n; }, 0, 0.1f);
    auto* other = world.CreateObject("O")->AddComponent<TestRecorder>();
    int m = 0;
    other->Invoke([&] { ++m; }, 0.5f);
    driver.Run(5);
    // Covers both ways to go: the component alone here, and a whole object on the next line. The
    // single frame that follows carries out the removal before n is read, and it is frame 6, well
    // before the other call is due in frame 30.
    world.Destroy(rec);
    world.Destroy(other->gameObject);
    driver.Run(1);
    const int atRemoval = n;
    driver.RunSeconds(1);
    EXPECT_EQ(n, atRemoval);
    EXPECT_EQ(m, 0);
}

}  // namespace
