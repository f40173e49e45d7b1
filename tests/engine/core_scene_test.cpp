// Scene loading by name: deferred loads, survivors, bases with overrides,
// and broken scene files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"
#include "test_components.h"

using coretest::Events;
using Strings = std::vector<std::string>;

namespace {

// Loads scenes into a World by name and checks what it holds afterwards: its objects, the active
// and previous scene names, the last error and the listener's calls. Between frames LoadSceneNow
// has replaced the scene by the time it returns, while from an onUpdate hook it only queues the
// load. The listener gathers the names of loaded scenes in loaded, and the recorders' events go to
// a list shared between tests, so it is cleared before and after each one.
class CoreScene : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::ClearEvents();
        // The id is kept because removing the listener needs it.
        listener =
            world.AddSceneLoadedListener([this](const std::string& n) { loaded.push_back(n); });
    }
    void TearDown() override { coretest::ClearEvents(); }
    World world;
    Strings loaded;
    int listener = 0;
};

TEST_F(CoreScene, LoadsByNameAndNotifies) {
    ASSERT_TRUE(world.LoadSceneNow("test_basic"));
    EXPECT_EQ(world.ActiveSceneName(), "test_basic");
    EXPECT_EQ(loaded, (Strings{"test_basic"}));
    GameObject* level = world.Find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform->Position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(world.FindWithTag("Keep"), world.Find("Keeper"));
    ASSERT_NE(world.Find("Keeper/KeeperChild"), nullptr);
    world.RemoveSceneLoadedListener(listener);
    ASSERT_TRUE(world.LoadSceneNow("test_empty"));
    // Still one entry: the second load succeeded, but the listener was gone by then.
    EXPECT_EQ(loaded.size(), 1u);
}

// The world remembers where the active scene was opened from; a load that
// fails changes neither name.
TEST_F(CoreScene, RemembersThePreviousScene) {
    ASSERT_TRUE(world.LoadSceneNow("test_basic"));
    // Nothing was open before the first load, so the previous name is empty.
    EXPECT_EQ(world.PreviousSceneName(), "");
    ASSERT_TRUE(world.LoadSceneNow("test_level_2"));
    EXPECT_EQ(world.PreviousSceneName(), "test_basic");
    {
        LogCapture log;
        EXPECT_FALSE(world.LoadSceneNow("test_broken_type"));
    }
    EXPECT_EQ(world.ActiveSceneName(), "test_level_2");
    EXPECT_EQ(world.PreviousSceneName(), "test_basic");
    ASSERT_TRUE(world.LoadSceneNow("test_basic"));
    // One step back is remembered, not a history: after basic, level 2 and basic again, the
    // previous scene is level 2.
    EXPECT_EQ(world.PreviousSceneName(), "test_level_2");
}

// A load asked for during the frame happens at its end; objects marked to
// survive keep their subtree, the rest are removed with OnDestroy.
TEST_F(CoreScene, DeferredLoadKeepsSurvivors) {
    ASSERT_TRUE(world.LoadSceneNow("test_basic"));
    GameObject* keeper = world.Find("Keeper");
    world.DontDestroyOnLoad(world.Find("KeeperChild"));  // marks its root
    // A Ref turns false once its object is removed, so it can be tested after the load, when a
    // plain pointer to Level could not be. Keeper survives, so its plain pointer stays usable and
    // is compared below.
    Ref<GameObject> level = world.Find("Level");
    auto* rec = keeper->GetComponent<TestRecorder>();
    std::string sceneSeenInFrame;
    rec->onUpdate = [&](TestRecorder&) {
        // The recorder survives the load and its hook is called in later frames too, so the
        // request is tied to frame 1.
        if (Time::FrameCount() != 1) return;
        // True means here that the request was accepted, not that the scene is open: the next line
        // still reads the old name.
        EXPECT_TRUE(world.LoadSceneNow("test_level_2"));  // deferred while the frame runs
        sceneSeenInFrame = world.ActiveSceneName();
    };
    // Drops the events of loading test_basic, so the counts below come from the frame alone.
    coretest::ClearEvents();
    HeadlessDriver(world).Step();
    EXPECT_EQ(sceneSeenInFrame, "test_basic");
    EXPECT_EQ(world.ActiveSceneName(), "test_level_2");
    EXPECT_EQ(loaded.back(), "test_level_2");
    EXPECT_FALSE(level);
    EXPECT_EQ(coretest::CountEvent("Level:OnDestroy"), 1);
    EXPECT_EQ(coretest::CountEvent("Keeper:OnDestroy"), 0);
    EXPECT_EQ(coretest::CountEvent("KeeperChild:OnDestroy"), 0);
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_NE(world.Find("Keeper/KeeperChild"), nullptr);
    EXPECT_NE(world.Find("GameController"), nullptr);
    // Survivors keep running in the new scene.
    const int updates = rec->updates;
    HeadlessDriver(world).Step();
    EXPECT_EQ(rec->updates, updates + 1);
}

TEST_F(CoreScene, LevelOverridesOneTuningValueOfItsBase) {
    struct Case {
        const char* scene;
        float speed;
        bool gunActive;
        bool extra;
    };
    // Speed, the gun's active flag and the extra object are what differs between the two rows. The
    // other values checked below are the same for both, so an override that reset its neighbours
    // would show up in the second row.
    const Case cases[] = {{"test_level_base", 5, true, false}, {"test_level_2", 8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(world.LoadSceneNow(c.scene)) << world.LastSceneError();
        auto* t = world.Find("GameController")->GetComponent<TestTuning>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->speed, c.speed);
        EXPECT_EQ(t->count, 3);
        EXPECT_EQ(t->text, "base");
        EXPECT_EQ(t->list, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(t->offset, (Vec3{1, 2, 0}));
        EXPECT_FLOAT_EQ(t->tint.r, 1);
        // The alpha is 128 of 255, about 0.502, and has no exact float value, hence the tolerance.
        EXPECT_NEAR(t->tint.a, 128 / 255.0f, 1e-6);
        EXPECT_NEAR(t->turn.ZAngle(), 90, 1e-4);
        EXPECT_EQ(t->target.get(), world.Find("Spawner"));
        ASSERT_TRUE(t->peer);
        EXPECT_EQ(t->peer->transform->Path(), "Spawner/Gun");
        // In test_level_2 the gun is inactive, yet the reference to it has resolved above:
        // references reach inactive objects too.
        EXPECT_EQ(t->peer->gameObject->ActiveInHierarchy(), c.gunActive);
        EXPECT_EQ(world.Find("Extra") != nullptr, c.extra);
    }
}

// Every broken file gives an error naming the file, the object path and the
// field, and the scene that was loaded stays as it was.
TEST_F(CoreScene, BrokenSceneFilesLeaveCurrentSceneUntouched) {
    struct Case {
        const char* scene;
        std::vector<std::string> errorParts;
    };
    // An error inside an object is expected with its full path, such as Holder/Inner, followed by
    // the component and field. The cycle row gives only the start of the file name, which leaves
    // open at which file of the loop the depth limit is met. The last three rows are refused for
    // the name itself.
    const Case cases[] = {
        {"test_broken_json", {"scenes/test_broken_json.json: not valid JSON"}},
        {"test_broken_component",
         {"scenes/test_broken_component.json: Holder/Inner: unknown component \"NoSuchThing\""}},
        {"test_broken_field",
         {"scenes/test_broken_field.json: Holder/Inner: TestTuning.speeed: unknown field"}},
        {"test_broken_type",
         {"scenes/test_broken_type.json: Holder/Inner: TestTuning.speed: expected a number"}},
        {"test_broken_path",
         {"scenes/test_broken_path.json: Holder/Inner: TestTuning.target: no object or template "
          "\"Holder/Nowhere\""}},
        {"test_broken_name", {"scenes/test_broken_name.json: Holder: an object needs a \"name\""}},
        {"test_broken_key", {"scenes/test_broken_key.json: Holder/Inner: unknown key \"colour\""}},
        {"test_broken_scenekey", {"scenes/test_broken_scenekey.json: unknown key \"objekts\""}},
        {"test_broken_override",
         {"scenes/test_broken_override.json: overrides: no object \"Ghost\""}},
        {"test_broken_cycle_a", {"scenes/test_broken_cycle_", "scene bases nest too deep"}},
        {"test_no_such_scene", {"scenes/test_no_such_scene.json: not found"}},
        {"../scenes/test_basic", {"not a valid scene name"}},
        {"test_basic/../test_basic", {"not a valid scene name"}},
        {"", {"not a valid scene name"}},
    };
    ASSERT_TRUE(world.LoadSceneNow("test_basic"));
    Ref<GameObject> level = world.Find("Level");
    const std::size_t roots = world.Roots().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LogCapture log;
        // Cleared for each case, so that the empty list below means no object of the open scene
        // was removed and none of the broken one woke.
        coretest::ClearEvents();
        EXPECT_FALSE(world.LoadSceneNow(c.scene));
        for (auto& part : c.errorParts) {
            // The error has to arrive twice, as the world's last error and in the log.
            EXPECT_NE(world.LastSceneError().find(part), std::string::npos)
                << world.LastSceneError();
            EXPECT_TRUE(log.Contains(part, LogLevel::Error));
        }
        EXPECT_EQ(world.ActiveSceneName(), "test_basic");
        EXPECT_TRUE(level);
        EXPECT_EQ(world.Roots().size(), roots);
        EXPECT_TRUE(Events().empty()) << Events().front();
        // Holder is the object named in many of these errors; finding it would mean that part of a
        // failed scene was left behind.
        EXPECT_EQ(world.Find("Holder"), nullptr);
    }
    // A deferred load of a broken file leaves the scene as well.
    world.LoadScene("test_broken_type");
    // LoadScene reports nothing at the call; the load is tried, and fails, within this step.
    HeadlessDriver(world).Step();
    EXPECT_EQ(world.ActiveSceneName(), "test_basic");
    EXPECT_TRUE(level);
    // Just the first load reached the listener; none of the failed ones did.
    EXPECT_EQ(loaded, (Strings{"test_basic"}));
}

// Building a scene from text replaces the scene at once, so the frame only
// allows it between frames.
TEST_F(CoreScene, SceneFromTextDuringFrameIsRefused) {
    ASSERT_TRUE(world.LoadSceneNow("test_basic"));
    auto* rec = world.Find("Level")->GetComponent<TestRecorder>();
    // Starts as true, so a false afterwards proves that the hook ran and was refused.
    bool result = true;
    rec->onUpdate = [&](TestRecorder&) {
        result = world.LoadSceneFromText("X", R"({"objects":[{"name":"X"}]})", "test");
    };
    LogCapture log;
    HeadlessDriver(world).Run(2);
    EXPECT_FALSE(result);
    EXPECT_EQ(world.ActiveSceneName(), "test_basic");
    EXPECT_TRUE(log.Contains("during a frame", LogLevel::Error));
}

}  // namespace
