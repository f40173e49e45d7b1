/*
 * Steps animated objects through fixed time slices without a display and compares the positions,
 * angles, colours and sprites that an Animator writes with values worked out by hand. Controllers
 * come from JSON text or from named asset files, and an Animator plays the default clip as soon as
 * it has one. Many tests share a small rig whose clip time carries over between runs, so later
 * expectations build on the frames already stepped.
 */
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/sprites.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// One second per clip and 10 frames per second, so frame counts read as tenths.
constexpr float kAnimFrame = 0.1f;

// Round numbers keep the expectations easy to check: each 0.1 s frame of slide adds 1 to the
// child's x, spin turns 45 degrees a second, and flash loses half its alpha in two frames before
// it hands over to slide. Changing a key or a length here changes the expected values in the tests
// below.
const char* kController = R"({
  "default": "slide",
  "clips": {
    "slide": {"length": 1, "tracks": [
      {"path": "Child", "property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]},
    "spin": {"length": 2, "loop": true, "tracks": [
      {"path": "", "property": "rotation.z", "keys": [[0, 0], [2, 90]]}]},
    "flash": {"length": 0.2, "next": "slide", "tracks": [
      {"path": "", "property": "color.a", "keys": [[0, 1], [0.2, 0.5]]}]}
  },
  "triggers": {"Fire": "flash"}
})";

// Animates y where slide animates x, so a test can tell what the new controller writes from what
// the old one left behind.
const char* kOther = R"({
  "default": "rise",
  "clips": {
    "rise": {"length": 1, "tracks": [
      {"path": "Child", "property": "localPosition.y", "relative": true, "keys": [[0, 0], [1, 4]]}]}
  }
})";

// The world owns the objects; the pointers are shortcuts that stay valid while the rig lives and
// nothing is destroyed. The child's name matters, since tracks find it by the path "Child".
struct Rig {
    World world;
    GameObject* root = nullptr;
    Transform* child = nullptr;
    SpriteRenderer* renderer = nullptr;
    Animator* anim = nullptr;

    explicit Rig(const char* controllerJson = kController) {
        root = world.CreateObject("Root");
        renderer = root->AddComponent<SpriteRenderer>();
        child = world.CreateObject("Child", root->transform)->transform;
        anim = root->AddComponent<Animator>();
        std::string err;
        anim->SetController(AnimatorController::FromText("test", controllerJson, &err));
        EXPECT_TRUE(err.empty()) << err;
    }
    // A new driver for each call loses nothing, because the clip time is kept by the animator:
    // Run(4) and then Run(2) gives the pose of frame 6.
    void Run(int frames) { HeadlessDriver(world, kAnimFrame).Run(frames); }
};

}  // namespace

TEST(AnimationTest, ClipMovesChildLinearlyAtPlaybackSpeed) {
    struct Case {
        float speed;
        int frames;
        float x;
    };
    // The expected x is 10 * speed * frames * 0.1: at speed 0.5, 4 frames make 0.2 s of clip time
    // and x = 2; at speed 2 they make 0.8 s and x = 8.
    const Case cases[] = {{1, 3, 3},     {1, 10, 10}, {0.5f, 4, 2},
                          {0.5f, 10, 5}, {2, 4, 8},   {0, 5, 0}};
    for (const Case& c : cases) {
        Rig rig;
        rig.anim->SetSpeed(c.speed);
        rig.Run(c.frames);
        EXPECT_NEAR(rig.child->localPosition.x, c.x, 1e-4f)
            << "speed " << c.speed << ", frames " << c.frames;
    }
}

TEST(AnimationTest, SpeedZeroFreezesMidClipAndResumes) {
    Rig rig;
    rig.Run(4);
    rig.anim->speed = 0;
    rig.Run(20);
    EXPECT_NEAR(rig.child->localPosition.x, 4, 1e-4f);
    // Frozen is not finished: the clip still counts as playing, and the next two frames carry on
    // from 4 to 6.
    EXPECT_TRUE(rig.anim->IsPlaying());
    rig.anim->speed = 1;
    rig.Run(2);
    EXPECT_NEAR(rig.child->localPosition.x, 6, 1e-4f);
}

TEST(AnimationTest, OnceClipStopsExactlyAtItsEnd) {
    Rig rig;
    // 1.5 s into a 1 s clip: the time is held at 1 and the child at the last key, with no
    // overshoot to 15.
    rig.Run(15);
    EXPECT_FLOAT_EQ(rig.child->localPosition.x, 10);
    EXPECT_FALSE(rig.anim->IsPlaying());
    EXPECT_FLOAT_EQ(rig.anim->ClipTime(), 1);
}

TEST(AnimationTest, LoopingClipWraps) {
    Rig rig;
    rig.anim->Play("spin");
    rig.Run(25);  // 2.5 s into a 2 s loop
    // The time wraps to 2.5 - 2 = 0.5 s, a quarter of the loop, and a quarter of 90 degrees is
    // 22.5.
    EXPECT_NEAR(rig.root->transform->LocalEulerZ(), 22.5f, 1e-3f);
    EXPECT_TRUE(rig.anim->IsPlaying());
}

TEST(AnimationTest, TriggerStartsItsClipThenReturnsToNext) {
    Rig rig;
    // Ten frames finish slide, so the trigger has to start a clip on an animator that has already
    // stopped.
    rig.Run(10);
    rig.anim->SetTrigger("Fire");
    EXPECT_EQ(rig.anim->CurrentClip(), "flash");
    EXPECT_FLOAT_EQ(rig.renderer->color.a, 1);  // pose of the clip's start at once
    rig.Run(1);
    EXPECT_NEAR(rig.renderer->color.a, 0.75f, 1e-4f);
    rig.Run(1);
    // The second frame ends flash: its last key is still written, and in the same frame slide
    // takes over and puts the child back from 10 to 0. Alpha stays at 0.5 because slide has no
    // colour track.
    EXPECT_NEAR(rig.renderer->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(rig.anim->CurrentClip(), "slide");
    EXPECT_FLOAT_EQ(rig.child->localPosition.x, 0);
}

TEST(AnimationTest, UnknownTriggerAndClipAreReportedAndIgnored) {
    Rig rig;
    rig.Run(2);
    LogCapture log;
    rig.anim->SetTrigger("Jump");
    rig.anim->SetTrigger("Jump");
    rig.anim->Play("nope");
    // Two calls with the same unknown trigger give one line, so a trigger fired repeatedly does
    // not flood the log.
    EXPECT_EQ(log.Count("no trigger \"Jump\""), 1);
    EXPECT_TRUE(log.Contains("no clip \"nope\"", LogLevel::Error));
    EXPECT_EQ(rig.anim->CurrentClip(), "slide");
    // Slide was at 2 before the bad calls; reaching 3 shows that they neither stopped nor
    // restarted it.
    rig.Run(1);
    EXPECT_NEAR(rig.child->localPosition.x, 3, 1e-4f);
}

TEST(AnimationTest, SetControllerSwapsClipsAndRelativeTracksKeepTheRestPose) {
    Rig rig;
    // Set before the swap, so it is the rest value that rise adds to. Half of its 4 units gives 1
    // + 2 = 3, where an absolute track would have written 2.
    rig.child->localPosition.y = 1;
    rig.Run(5);
    rig.anim->SetController(AnimatorController::FromText("other", kOther));
    EXPECT_EQ(rig.anim->CurrentClip(), "rise");
    EXPECT_FALSE(rig.anim->controller.HasClip("slide"));
    rig.Run(5);
    EXPECT_NEAR(rig.child->localPosition.y, 3, 1e-4f);  // rest 1 + 2
    EXPECT_NEAR(rig.child->localPosition.x, 5, 1e-4f);  // the old clip's pose stays
}

TEST(AnimationTest, DisabledAnimatorKeepsPoseAndEnablingReplaysDefault) {
    Rig rig;
    rig.Run(5);
    rig.anim->SetEnabled(false);
    rig.Run(5);
    EXPECT_NEAR(rig.child->localPosition.x, 5, 1e-4f);
    rig.anim->SetEnabled(true);
    // Enabling writes the first pose of the default clip at once, before any frame has run.
    EXPECT_FLOAT_EQ(rig.child->localPosition.x, 0);
    rig.Run(2);
    EXPECT_NEAR(rig.child->localPosition.x, 2, 1e-4f);
}

// A switched-off highlight leaves its widget as it was laid out: every
// property the clips touched, in any clip, goes back to its value from
// before the first write; then enabling plays the default clip again.
TEST(AnimationTest, RestoreOnDisablePutsBackWhatTheClipsAnimated) {
    Rig rig;
    rig.child->localPosition = {3, 2, 0};
    rig.renderer->color.a = 0.8f;
    rig.anim->restoreOnDisable = true;
    rig.anim->SetEnabled(false);
    rig.anim->SetEnabled(true);  // the slide starts over from the authored pose
    rig.Run(5);
    rig.anim->SetTrigger("Fire");
    rig.Run(1);
    // Guards for the checks that follow: x is 5 from slide and alpha is 0.75 from one frame of
    // flash, so both differ from the authored 3 and 0.8. Otherwise the restore could pass without
    // doing anything.
    ASSERT_NEAR(rig.child->localPosition.x, 5, 1e-4f);
    ASSERT_LT(rig.renderer->color.a, 0.8f);
    // Flash is the current clip here, yet x was moved by slide; restoring only the current clip's
    // properties would leave x at 5.
    rig.anim->SetEnabled(false);
    EXPECT_FLOAT_EQ(rig.child->localPosition.x, 3);
    EXPECT_FLOAT_EQ(rig.child->localPosition.y, 2);
    EXPECT_FLOAT_EQ(rig.renderer->color.a, 0.8f);
    rig.Run(3);
    EXPECT_FLOAT_EQ(rig.child->localPosition.x, 3) << "a disabled animator does not advance";
    rig.anim->SetEnabled(true);
    rig.Run(2);
    // The slide's keys are absolute, so two frames give 2 and not the restored 3 plus 2.
    EXPECT_NEAR(rig.child->localPosition.x, 2, 1e-4f);
}

TEST(AnimationTest, SpriteFrameClipChangesTheSprite) {
    World world;
    GameObject* boom = world.CreateObject("Boom");
    auto* r = boom->AddComponent<SpriteRenderer>();
    auto* anim = boom->AddComponent<Animator>();
    anim->SetController(AnimatorController::Load("explosion"));
    ASSERT_TRUE(anim->controller);
    EXPECT_NEAR(anim->controller.ClipLength("burst"), 4.0f / 12, 1e-5f);
    const Sprite frames[] = {Sprite::Load("explosion_1"), Sprite::Load("explosion_2"),
                             Sprite::Load("explosion_3"), Sprite::Load("explosion_4")};
    // The first sprite is in place without a step, which is why the loop below starts at 1.
    EXPECT_TRUE(r->sprite == frames[0]);
    // One step lasts exactly one sprite frame at 12 frames a second, so step i should show
    // frames[i].
    HeadlessDriver driver(world, 1.0f / 12);
    for (int i = 1; i < 4; ++i) {
        driver.Step();
        EXPECT_TRUE(r->sprite == frames[i]) << "frame " << i;
    }
    // Six steps in all, past the clip's four frames: the last sprite stays and the clip does not
    // wrap to the first.
    driver.Run(3);
    EXPECT_TRUE(r->sprite == frames[3]);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST(AnimationTest, LoadsFromSceneAndTheLevelControllersParse) {
    World world;
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name": "Back", "position": [3, 0, 0], "components": [
          {"type": "Animator", "controller": "layer_scroll_back", "speed": 1}]}]})",
                                        "test"));
    Transform* back = world.Find("Back")->transform;
    HeadlessDriver(world, 0.1f).Run(20);  // 2 s of a 40 s tile
    // The scroll is added to the x of 3 from the scene, so a layer keeps its placement; in 2 s it
    // has moved 1 unit left.
    EXPECT_NEAR(back->localPosition.x, 3 - 1, 1e-4f);
    for (const char* name :
         {"layer_scroll", "layer_scroll_mid", "layer_scroll_front", "panel_enter", "banner_enter",
          "muzzle_flash", "bomb_left", "bomb_right"})
        EXPECT_TRUE(AnimatorController::Load(name)) << name;
    EXPECT_EQ(AnimatorController::Load("muzzle_flash").TriggerClip("Fire"), "fire");
}

TEST(AnimationTest, BadControllerDataGivesClearErrors) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each text is meant to break one rule, and the second string is a fragment of the message, so
    // the wording around it may change.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"clips": {"a": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}})",
         "unknown property \"wobble\""},
        {R"({"clips": {"a": {"tracks": [{"property": "color.a", "keys": [[1, 1], [0, 0]]}]}}})",
         "times must ascend"},
        {R"({"default": "b", "clips": {"a": {}}})", "default: no clip \"b\""},
        {R"({"clips": {"a": {"next": "z"}}})", "next: no clip \"z\""},
        {R"({"clips": {"a": {}}, "triggers": {"Fire": "b"}})", "trigger \"Fire\""},
        {R"({"clips": {"a": {"loop": true}}})", "looping clip needs a length"},
        {R"({"clips": {"a": {"tracks": [{"property": "sprite", "fps": 12, "frames": ["no_such_sprite"]}]}}})",
         "sprite \"no_such_sprite\" not found"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string err;
        // A failed parse gives an empty handle and reports twice, through the error string and in
        // the log, so callers that pass no string still leave a trace.
        EXPECT_FALSE(AnimatorController::FromText("bad", c.json, &err)) << c.json;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
    }
    LogCapture log;
    // A name that climbs out of the controller folder gives an empty handle, just like a missing
    // file.
    EXPECT_FALSE(AnimatorController::Load("../scenes/Demo"));
    EXPECT_FALSE(AnimatorController::Load("no_such_controller"));
    EXPECT_TRUE(log.Contains("anims/no_such_controller.json", LogLevel::Error));
}

// Colour tracks drive an interface image or label where there is no sprite
// renderer (a result panel fading in), and the panel's scale track its child.
TEST(AnimationTest, ColourTracksReachInterfaceGraphics) {
    World world;
    GameObject* panel = world.CreateObject("Panel");
    panel->AddComponent<RectTransform>();
    auto* dim = panel->AddComponent<Image>();
    dim->color = {0, 0, 0, 0.8f};
    GameObject* box = world.CreateObject("Box", panel->transform);
    auto* anim = panel->AddComponent<Animator>();
    std::string err;
    anim->SetController(AnimatorController::FromText("panel", R"({
      "default": "enter",
      "clips": {"enter": {"length": 1, "tracks": [
        {"path": "", "property": "color.a", "keys": [[0, 0], [1, 0.5]]},
        {"path": "Box", "property": "localScale", "keys": [[0, 0.5], [1, 1]]}]}}})",
                                                     &err));
    ASSERT_TRUE(err.empty()) << err;
    HeadlessDriver(world, kAnimFrame).Run(5);
    // Halfway through, alpha is half of 0.5 and the scale is midway between 0.5 and 1. The
    // authored alpha of 0.8 plays no part, and red is untouched because the track writes one
    // channel.
    EXPECT_NEAR(dim->color.a, 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(dim->color.r, 0);
    EXPECT_NEAR(box->transform->localScale.x, 0.75f, 1e-4);
    HeadlessDriver(world, kAnimFrame).Run(10);
    EXPECT_FLOAT_EQ(dim->color.a, 0.5f);
}
