// Lifecycle hooks, the order of the frame's stages, and deferred removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/world.h"
#include "test_components.h"

using coretest::Events;
using coretest::EventsWith;
using Strings = std::vector<std::string>;

namespace {

// The tests here share one pattern: build objects whose hooks note "label:hook" in the common
// event list, run frames with a HeadlessDriver, and compare the list with the expected order.
// Spawn makes such an object, and the list is cleared around each test because it outlives the
// fixture.
class CoreLifecycle : public ::testing::Test {
protected:
    void SetUp() override { coretest::ClearEvents(); }
    void TearDown() override { coretest::ClearEvents(); }

    // A recorder labelled before it wakes: added while its object is inactive.
    static TestRecorder* Spawn(World& w, const std::string& name, Transform* parent = nullptr) {
        GameObject* o = w.CreateObject(name, parent);
        o->SetActive(false);
        auto* r = o->AddComponent<TestRecorder>();
        r->label = name;
        // Awake and OnEnable run during this call, by which time the label is set, so they are
        // noted under the object's name.
        o->SetActive(true);
        return r;
    }
    // The short form for the fixture's world. The static one above serves tests that make a world
    // of their own.
    TestRecorder* Spawn(const std::string& name, Transform* parent = nullptr) {
        return Spawn(world, name, parent);
    }
    // On `r`: a routine that notes "routine" after one frame, and a call that
    // notes "scheduled call" in the next frame.
    static void QueueRoutineAndCall(TestRecorder* r) {
        struct Once {
            static Routine Run() {
                co_await NextFrame();
                Events().push_back("routine");
            }
        };
        r->StartRoutine(Once::Run());
        r->Invoke([] { Events().push_back("scheduled call"); }, 0);
    }

    World world;
};

TEST_F(CoreLifecycle, SceneObjectsRunEveryHookInOrder) {
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"A","components":[{"type":"TestRecorder","label":"A"}],
         "children":[{"name":"B","components":[{"type":"TestRecorder","label":"B"}]}]}]})",
                                        "test"));
    // Loading wakes the objects at once, without a frame. Each object gets Awake and OnEnable
    // before the next one wakes, parents before children.
    EXPECT_EQ(Events(), (Strings{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    coretest::ClearEvents();
    HeadlessDriver driver(world, 0.02f);  // one physics step per frame
    driver.Step();
    // Within a frame it goes hook by hook and not object by object: A and B both start before
    // either gets FixedUpdate.
    EXPECT_EQ(Events(), (Strings{"A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate", "A:Update",
                                 "B:Update"}));
    coretest::ClearEvents();
    world.Destroy(world.Find("A"));
    driver.Step();
    // Destroy was called before the frame, yet both objects still run it in full. In the removal
    // OnDisable goes from parent to child, while OnDestroy goes from child to parent.
    EXPECT_EQ(Events(), (Strings{"A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update",
                                 "A:OnDisable", "B:OnDisable", "B:OnDestroy", "A:OnDestroy"}));
}

// Components with one hook of their own each: the frame calls exactly those,
// in creation order, and a removed one drops out of its hook's list.
struct FixedOnlyHook : Component {
    std::string label;
    void FixedUpdate() override { Events().push_back(label + ":FixedUpdate"); }
};
struct UpdateOnlyHook : Component {
    std::string label;
    void Update() override { Events().push_back(label + ":Update"); }
};
struct StartOnlyHook : Component {
    std::string label;
    void Start() override { Events().push_back(label + ":Start"); }
};
// These static objects are built before any test runs, so the three types are registered by then.
static Registered<FixedOnlyHook> kFixedOnlyHook("FixedOnlyHook");
static Registered<UpdateOnlyHook> kUpdateOnlyHook("UpdateOnlyHook");
static Registered<StartOnlyHook> kStartOnlyHook("StartOnlyHook");

// The label may be set after AddComponent here, unlike in Spawn: the three hook types do nothing
// in Awake or OnEnable that would use it.
template <class T>
GameObject* AddHooked(World& w, const std::string& name) {
    GameObject* o = w.CreateObject(name);
    o->AddComponent<T>()->label = name;
    return o;
}

TEST_F(CoreLifecycle, EachHookReachesTheComponentsThatHaveIt) {
    // The kinds are mixed on purpose. S1 is made third but its Start comes first, because hooks
    // group the calls, and creation order counts within one hook.
    AddHooked<FixedOnlyHook>(world, "F1");
    AddHooked<UpdateOnlyHook>(world, "U1");
    AddHooked<StartOnlyHook>(world, "S1");
    GameObject* f2 = AddHooked<FixedOnlyHook>(world, "F2");
    AddHooked<UpdateOnlyHook>(world, "U2");
    HeadlessDriver driver(world, 0.02f);  // one physics step per frame
    driver.Step();
    EXPECT_EQ(Events(),
              (Strings{"S1:Start", "F1:FixedUpdate", "F2:FixedUpdate", "U1:Update", "U2:Update"}));
    coretest::ClearEvents();
    world.Destroy(f2);
    driver.Step();  // removed at the end of this frame
    driver.Step();
    // Two frames in one list: the first still has F2 with four calls, the second has three without
    // it.
    EXPECT_EQ(Events(), (Strings{"F1:FixedUpdate", "F2:FixedUpdate", "U1:Update", "U2:Update",
                                 "F1:FixedUpdate", "U1:Update", "U2:Update"}));
}

// Objects made inside a hook start before their first Update, and before
// their first FixedUpdate.
TEST_F(CoreLifecycle, SpawnedMidFrameStartsBeforeFirstUpdate) {
    enum class From { Start, FixedUpdate, Update };
    struct Case {
        From from;
        // The number of the frame in which the spawned object gets its first Update, counted from
        // 1.
        std::int64_t firstUpdateFrame;
    };
    // Start and FixedUpdate come before Update in a frame, so an object made in them still updates
    // in frame 1. One made during Update has to wait for frame 2.
    const Case cases[] = {{From::Start, 1}, {From::FixedUpdate, 1}, {From::Update, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        World w;
        // Must come after the previous case's world has ended, or its "S:" events would be counted
        // with this one's.
        coretest::ClearEvents();
        TestRecorder* spawned = nullptr;
        // FixedUpdate and Update call this again in later frames, so it makes the object once and
        // then does nothing.
        auto spawn = [&](TestRecorder&) {
            if (spawned) return;
            spawned = Spawn(w, "S");
        };
        auto* host = Spawn(w, "H");
        if (c.from == From::Start) host->onStart = spawn;
        if (c.from == From::FixedUpdate) host->onFixedUpdate = spawn;
        if (c.from == From::Update) host->onUpdate = spawn;
        HeadlessDriver(w, 0.02f).Run(3);
        ASSERT_NE(spawned, nullptr);
        Strings s = EventsWith("S:");
        // Guards the three indexes below and asks for at least one frame hook after Start.
        ASSERT_GE(s.size(), 4u);
        EXPECT_EQ((Strings{s[0], s[1], s[2]}), (Strings{"S:Awake", "S:OnEnable", "S:Start"}));
        EXPECT_EQ(coretest::CountEvent("S:Start"), 1);
        EXPECT_EQ(spawned->firstUpdateFrame, c.firstUpdateFrame);
    }
}

TEST_F(CoreLifecycle, ReactivationRunsEnableHooksOnly) {
    TestRecorder* r = Spawn("A");
    HeadlessDriver driver(world);
    driver.Run(2);
    // Switching off outside a frame works at once: the count saved on the next line must not move
    // during the three frames after it.
    r->gameObject->SetActive(false);
    const int updates = r->updates;
    driver.Run(3);
    EXPECT_EQ(r->updates, updates);
    r->gameObject->SetActive(true);
    driver.Run(2);
    // Exactly one Update for each of the two frames: the object resumes in the first of them and
    // makes up for none it missed.
    EXPECT_EQ(r->updates, updates + 2);
    EXPECT_EQ(coretest::CountEvent("A:Awake"), 1);
    EXPECT_EQ(coretest::CountEvent("A:Start"), 1);
    // Once for the first waking and once for the return. Awake and Start stay at one, as they run
    // once in a component's life.
    EXPECT_EQ(coretest::CountEvent("A:OnEnable"), 2);
    EXPECT_EQ(coretest::CountEvent("A:OnDisable"), 1);
}

// A disabled component is woken with its object (Awake) but gets no other
// hook until it is enabled.
TEST_F(CoreLifecycle, DisabledComponentGetsNoFrameHooks) {
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"A","components":[{"type":"TestRecorder","label":"A","enabled":false}]}]})",
                                        "test"));
    HeadlessDriver driver(world, 0.02f);
    driver.Run(3);
    EXPECT_EQ(Events(), (Strings{"A:Awake"}));
    auto* r = world.Find("A")->GetComponent<TestRecorder>();
    // OnEnable runs here. Start was never called during the three disabled frames, so it is still
    // due and comes in the next frame.
    r->SetEnabled(true);
    driver.Step();
    r->SetEnabled(false);
    driver.Step();
    // The last step adds nothing, because OnDisable had already run before it.
    EXPECT_EQ(Events(), (Strings{"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update",
                                 "A:OnDisable"}));
}

TEST_F(CoreLifecycle, ChildrenOfInactiveParentGetNoHooks) {
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"P","active":false,"children":[
            {"name":"C","components":[{"type":"TestRecorder","label":"C"}]}]}]})",
                                        "test"));
    HeadlessDriver driver(world, 0.02f);
    driver.Run(3);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(world.Find("C"), nullptr);  // lookups by name skip inactive objects
    // A path still reaches the inactive object that the lookup by name skipped.
    GameObject* c = world.FindByPath("P/C");
    ASSERT_NE(c, nullptr);
    // The child's own flag stays on. It is inactive because its parent is, so both values are
    // needed to tell the two cases apart.
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    // The child was never woken, so activating its parent runs the missing Awake and OnEnable, and
    // the frame after it runs Start.
    world.FindByPath("P")->SetActive(true);
    driver.Step();
    EXPECT_EQ(Events(), (Strings{"C:Awake", "C:OnEnable", "C:Start", "C:FixedUpdate", "C:Update"}));
}

// The stages of one frame, in the order world.cpp documents.
TEST_F(CoreLifecycle, FrameStagesRunInDocumentedOrder) {
    // Notes a "stage:" event for the stages it is called in, but while recording is on, so turning
    // that on late keeps the setup out of the list.
    auto* sys = world.GetSystem<RecordingSystem>();
    ASSERT_NE(sys, nullptr);
    TestRecorder* r = Spawn("Main");
    r->recordFrames = true;
    // Main has to outlive the scene load below, otherwise its own OnDisable and OnDestroy would
    // appear in the list.
    world.DontDestroyOnLoad(r->gameObject);
    r->OnHostMessage("ping", [](const std::string&) { Events().push_back("host message"); });
    world.HostMessages().Post("Main", "ping", "");
    QueueRoutineAndCall(r);
    TestRecorder* victim = Spawn("Victim");
    // Silences the frame hooks of Victim, not Start or the removal hooks, so the list shows where
    // a doomed object starts and where it is removed.
    victim->recordFrames = false;
    world.Destroy(victim->gameObject);
    world.AddSceneLoadedListener([](const std::string& n) { Events().push_back("loaded " + n); });
    // The load waits for the end of the frame. That is why "loaded test_empty" comes last, behind
    // even the removal of Victim.
    world.LoadScene("test_empty");
    coretest::ClearEvents();
    sys->recording = true;
    HeadlessDriver(world, 0.02f).Step();
    sys->recording = false;
    // The frame in short: host messages and platform events, then Start, the physics step, Update,
    // routines and scheduled calls, and at the end removals followed by the scene change. At 0.02
    // s there is one physics step, so FixedUpdate appears once.
    EXPECT_EQ(Events(),
              (Strings{"host message", "stage:PlatformEvents", "stage:PointerEvents", "Main:Start",
                       "Victim:Start", "Main:FixedUpdate", "stage:PhysicsStep", "Main:Update",
                       "routine", "scheduled call", "stage:LateFrame", "Victim:OnDisable",
                       "Victim:OnDestroy", "stage:SceneUnloaded", "loaded test_empty"}));
}

// A held world stands still: its frames deliver host messages and run the
// platform events, and the scene load a message asks for, but nothing
// starts, steps, updates, resumes or is called, and game time stands while
// real time runs. Let go, it carries on where it stood.
TEST_F(CoreLifecycle, AHeldWorldStandsStillButHearsTheHost) {
    auto* sys = world.GetSystem<RecordingSystem>();
    ASSERT_NE(sys, nullptr);
    TestRecorder* r = Spawn("Main");
    world.DontDestroyOnLoad(r->gameObject);
    // The handler itself asks for a scene, which shows that a load requested from a message goes
    // through while the world is held.
    r->OnHostMessage("ping", [&](const std::string& text) {
        Events().push_back("host message " + text);
        if (text == "load") world.LoadScene("test_empty");
    });
    QueueRoutineAndCall(r);
    world.AddSceneLoadedListener([](const std::string& n) { Events().push_back("loaded " + n); });
    // Holders are told apart by address, and the values of these two are not used.
    int holder = 0, other = 0;
    // Holding twice with the same holder counts as one hold: the single ReleaseHold for it below
    // is enough.
    world.Hold(&holder);
    world.Hold(&holder);
    world.Hold(&other);
    world.HostMessages().Post("Main", "ping", "load");
    coretest::ClearEvents();
    sys->recording = true;
    HeadlessDriver driver(world, 0.02f);
    for (int i = 0; i < 3; ++i) driver.Step();
    // The first frame has the message and the scene change; the second and third have nothing but
    // the platform events.
    EXPECT_EQ(Events(),
              (Strings{"host message load", "stage:PlatformEvents", "stage:SceneUnloaded",
                       "loaded test_empty", "stage:PlatformEvents", "stage:PlatformEvents"}));
    // Game time stays at exactly 0 while real time adds up to 3 × 0.02 = 0.06 s. The held frames
    // still count as frames.
    EXPECT_EQ(world.Timing().time, 0);
    EXPECT_NEAR(world.Timing().unscaledTime, 0.06, 1e-6);
    EXPECT_EQ(world.Timing().frameCount, 3);

    world.ReleaseHold(&holder);
    EXPECT_TRUE(world.Held()) << "the other holder still holds it";
    world.ReleaseHold(&other);
    EXPECT_FALSE(world.Held());
    coretest::ClearEvents();
    driver.Step();
    sys->recording = false;
    // Start was held back until now, and the routine and the call queued before the hold were
    // kept, not lost.
    EXPECT_EQ(Events(), (Strings{"stage:PlatformEvents", "stage:PointerEvents", "Main:Start",
                                 "Main:FixedUpdate", "stage:PhysicsStep", "Main:Update", "routine",
                                 "scheduled call", "stage:LateFrame"}));
    // One frame's worth: the held time is not made up.
    EXPECT_NEAR(world.Timing().time, 0.02, 1e-6);
}

// ---------------------------------------------------------------- removal

TEST_F(CoreLifecycle, DestroyTakesEffectAtEndOfFrame) {
    // The order of these three matters. Updates run in creation order, so Witness looks after
    // Killer has called Destroy, in the same frame.
    TestRecorder* killer = Spawn("Killer");
    TestRecorder* witness = Spawn("Witness");
    TestRecorder* target = Spawn("Target");
    // These handles do not keep the target alive. They turn empty once it is removed, which the
    // checks at the end rely on.
    Ref<GameObject> handle = target->gameObject;
    Ref<TestRecorder> compHandle = target;
    bool seenDuringFrame = false;
    killer->onUpdate = [&](TestRecorder&) {
        if (Time::FrameCount() == 2) world.Destroy(world.Find("Target"));
    };
    witness->onUpdate = [&](TestRecorder&) {
        // In frame 2 Destroy has already been called, yet the target must still be found and both
        // handles must still hold.
        if (Time::FrameCount() == 2)
            seenDuringFrame = world.Find("Target") != nullptr && handle && compHandle;
    };
    HeadlessDriver driver(world);
    driver.Step();
    driver.Step();
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_EQ(world.Find("Target"), nullptr);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(coretest::CountEvent("Target:OnDestroy"), 1);
}

TEST_F(CoreLifecycle, DelayedDestroyHappensInFirstFrameAtOrAfterDelay) {
    struct Case {
        float delay;
        std::int64_t goneAfterFrame;  // destroy is requested after frame 10 at 60 fps
    };
    // At 60 fps 0.5 s is 30 frames, so 10 + 30 = 40. A delay of 0.02 s is 1.2 frames and rounds up
    // to two, giving 12, while 0 and 0.01 s both end with the next frame.
    const Case cases[] = {{0.0f, 11}, {0.5f, 40}, {1.0f, 70}, {0.01f, 11}, {0.02f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        World w;
        GameObject* o = w.CreateObject("Timed");
        Ref<GameObject> h = o;
        HeadlessDriver driver(w);
        driver.Run(10);
        // The loop after this stops at frame 200, so a removal that never comes fails the check
        // instead of hanging the test.
        w.Destroy(o, c.delay);
        while (h && w.Timing().frameCount < 200) driver.Step();
        EXPECT_EQ(w.Timing().frameCount, c.goneAfterFrame);
    }
}

TEST_F(CoreLifecycle, RemovingParentRemovesChildren) {
    // Builds a chain of three, G under C under P, and destroys the top one alone, so G shows that
    // removal reaches past direct children.
    TestRecorder* p = Spawn("P");
    TestRecorder* c = Spawn("C", p->transform);
    TestRecorder* g = Spawn("G", c->transform);
    Ref<GameObject> child = c->gameObject, grandChild = g->gameObject;
    HeadlessDriver driver(world);
    driver.Step();
    world.Destroy(p->gameObject);
    driver.Step();
    EXPECT_FALSE(child);
    EXPECT_FALSE(grandChild);
    EXPECT_TRUE(world.Roots().empty());
    // One OnDestroy for each of the three; a child removed both by itself and with its parent
    // would raise the sum.
    EXPECT_EQ(EventsWith("G:OnDestroy").size() + EventsWith("C:OnDestroy").size() +
                  EventsWith("P:OnDestroy").size(),
              3u);
}

TEST_F(CoreLifecycle, DestroyedComponentLeavesItsObject) {
    TestRecorder* r = Spawn("A");
    Ref<TestRecorder> h = r;
    HeadlessDriver driver(world);
    driver.Step();
    // Passes the component, not its object, so the object must remain. The handle holds until the
    // end of the next frame.
    world.Destroy(r);
    EXPECT_TRUE(h);
    driver.Step();
    EXPECT_FALSE(h);
    ASSERT_NE(world.Find("A"), nullptr);
    EXPECT_EQ(world.Find("A")->GetComponent<TestRecorder>(), nullptr);
    // Nothing is noted after the component's OnDestroy, so it gets no further hook.
    EXPECT_EQ(Events().back(), "A:OnDestroy");
}

// Trigger handlers that remove themselves and the other party, as bullets do.
TEST_F(CoreLifecycle, DestroyInsideTriggerHandlerIsSafe) {
    TestRecorder* bullet = Spawn("Bullet");
    TestRecorder* enemy = Spawn("Enemy");
    bullet->recordFrames = enemy->recordFrames = false;
    Ref<GameObject> b = bullet->gameObject, e = enemy->gameObject;
    // Destroys Enemy as well as itself, and Enemy's own handler asks for its removal again.
    // Repeated requests for the same object must still end in a single OnDestroy.
    bullet->onTrigger = [&](TestRecorder& self) {
        world.Destroy(self.gameObject);
        world.Destroy(world.Find("Enemy"));
    };
    enemy->onTrigger = [&](TestRecorder& self) { world.Destroy(self.gameObject); };
    // Sends the trigger calls by hand after each physics step, in place of real contacts. The
    // handles are tested first because later steps run after both objects are gone.
    world.GetSystem<RecordingSystem>()->afterPhysicsStep = [&](World& w) {
        if (b) w.DispatchTriggerEnter(b.get(), coretest::NoCollider());
        if (e) w.DispatchTriggerEnter(e.get(), coretest::NoCollider());
    };
    // A frame of 0.04 s holds two physics steps of 0.02 s, so the second dispatch meets objects
    // that are already waiting for removal.
    HeadlessDriver(world, 0.04f).Run(3);  // two physics steps in the first frame
    EXPECT_FALSE(b);
    EXPECT_FALSE(e);
    EXPECT_EQ(coretest::CountEvent("Bullet:OnDestroy"), 1);
    EXPECT_EQ(coretest::CountEvent("Enemy:OnDestroy"), 1);
    // Enemy still gets its trigger call although Bullet's handler has just asked for its removal.
    // How many calls it gets is left open.
    EXPECT_GE(coretest::CountEvent("Enemy:OnTriggerEnter2D"), 1);
}

}  // namespace
