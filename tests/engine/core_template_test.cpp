// Templates and copies of objects: caching, deep copies with remapped
// references, placement, and broken template files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/world.h"
#include "support/game_fixture.h"
#include "test_components.h"

namespace fs = std::filesystem;

namespace {

// Loads object templates from asset files and makes live copies of them with Instantiate.
// LoadTemplate keeps what it has loaded and hands out the same object again; that object stays
// outside the scene and serves only as the original. Instantiate takes a template or a live object
// and points references within the copied tree at the copy. Tests that need files of their own
// write them to a temporary directory and put it in force as an asset root before they load.
class CoreTemplate : public ::testing::Test {
protected:
    void SetUp() override { coretest::ClearEvents(); }
    void TearDown() override { coretest::ClearEvents(); }
    World world;
};

TEST_F(CoreTemplate, LoadTemplateCachesAndStaysOutOfTheScene) {
    GameObject* t = world.LoadTemplate("test_turret");
    ASSERT_NE(t, nullptr);
    // The same pointer, not merely an equal object: callers share one template, so a change to it
    // would reach every later copy.
    EXPECT_EQ(world.LoadTemplate("test_turret"), t);
    EXPECT_TRUE(t->IsTemplate());
    EXPECT_EQ(t->TemplateName(), "test_turret");
    // The template's root is named Turret, so these lookups would find it if it were part of the
    // scene.
    EXPECT_EQ(world.Find("Turret"), nullptr);
    EXPECT_EQ(world.FindByPath("Turret"), nullptr);
    EXPECT_TRUE(world.Roots().empty());
    HeadlessDriver(world).Run(2);
    EXPECT_TRUE(coretest::Events().empty());  // templates never run
}

TEST_F(CoreTemplate, CopyOfTemplateRemapsReferencesIntoTheCopy) {
    GameObject* t = world.LoadTemplate("test_turret");
    ASSERT_NE(t, nullptr);
    GameObject* a = world.Instantiate(t);
    GameObject* b = world.Instantiate(t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (GameObject* copy : {a, b}) {
        EXPECT_FALSE(copy->IsTemplate());
        auto* tune = copy->GetComponent<TestTuning>();
        ASSERT_NE(tune, nullptr);
        EXPECT_EQ(tune->speed, 3);
        EXPECT_EQ(tune->text, "turret");
        EXPECT_EQ(tune->list, (std::vector<int>{4, 5}));
        GameObject* barrel = copy->transform->Find("Barrel")->gameObject;
        // Within each copy the reference must lead to that copy's own Barrel, not to the
        // template's or to the other copy's.
        EXPECT_EQ(tune->target.get(), barrel);
        EXPECT_EQ(tune->peer.get(), barrel->GetComponent<TestTuning>());
        // This reference runs from the child back up to the root, so remapping has to work against
        // the direction of the tree as well.
        EXPECT_EQ(barrel->GetComponent<TestTuning>()->target.get(), copy);
        EXPECT_EQ(barrel->GetComponent<TestTuning>()->speed, 2);
        Transform* base = copy->transform->Find("Base");
        ASSERT_NE(base, nullptr);
        // Base is inactive in the template and the copy keeps that; the child lookup finds it all
        // the same.
        EXPECT_FALSE(base->gameObject->ActiveSelf());
        // Without a position given, the copy takes the template's own, (1, 1). Barrel then stands
        // half a unit to the right of it, at (1.5, 1).
        EXPECT_EQ(copy->transform->Position(), (Vec3{1, 1, 0}));
        EXPECT_EQ(barrel->transform->Position(), (Vec3{1.5f, 1, 0}));
    }
    EXPECT_NE(a->transform->Find("Barrel"), b->transform->Find("Barrel"));
    // Two and not three, as loading the template woke nothing; no frame has run yet.
    EXPECT_EQ(coretest::CountEvent("Turret:Awake"), 2);  // copies wake at once
    // Removing a copy leaves the template usable.
    world.Destroy(a);
    // Destroy takes effect in a frame, so one is run before the template is used again.
    HeadlessDriver(world).Step();
    EXPECT_NE(world.Instantiate(t), nullptr);
    // The template's own reference still leads to a live Barrel: neither remapping nor removing a
    // copy has touched it.
    EXPECT_EQ(world.LoadTemplate("test_turret")->GetComponent<TestTuning>()->target->name,
              "Barrel");
}

// A copy of a live object takes its current field values; references inside
// the subtree move to the copy, references outside it stay.
TEST_F(CoreTemplate, CopyOfLiveObjectKeepsOutsideReferences) {
    // Holds each kind of reference: from Source to an object outside its tree, from Source down to
    // its child, from the child up to Source, and from the child's component to itself.
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"Outside"},
        {"name":"Source","components":[{"type":"TestTuning","target":"Outside","peer":"Source/Part"}],
         "children":[{"name":"Part","components":[{"type":"TestTuning","target":"Source","peer":"Source/Part"}]}]}]})",
                                        "test"));
    GameObject* src = world.Find("Source");
    // Changed after loading, so the 7 in the copy can come only from the live object and not from
    // the scene text. The enabled flag on the next line is tested the same way.
    src->GetComponent<TestTuning>()->speed = 7;
    src->GetComponent<TestTuning>()->SetEnabled(false);
    GameObject* copy = world.Instantiate(src);
    ASSERT_NE(copy, nullptr);
    auto* tune = copy->GetComponent<TestTuning>();
    GameObject* part = copy->transform->Find("Part")->gameObject;
    EXPECT_EQ(tune->speed, 7);
    EXPECT_FALSE(tune->Enabled());
    EXPECT_EQ(tune->target.get(), world.Find("Outside"));
    EXPECT_EQ(tune->peer.get(), part->GetComponent<TestTuning>());
    EXPECT_EQ(part->GetComponent<TestTuning>()->target.get(), copy);
    EXPECT_EQ(part->GetComponent<TestTuning>()->peer.get(), part->GetComponent<TestTuning>());
    // Outside, Source and the copy: without a parent given, the copy becomes a root of its own.
    EXPECT_EQ(world.Roots().size(), 3u);
}

TEST_F(CoreTemplate, CopiesArePlacedAsAsked) {
    GameObject* t = world.LoadTemplate("test_turret");
    ASSERT_NE(t, nullptr);
    // A parent both moved and turned, so that confusing local and world placement gives a visibly
    // different result.
    GameObject* holder = world.CreateObject("Holder");
    holder->transform->localPosition = {10, 0, 0};
    holder->transform->SetLocalEulerZ(90);

    // Position and rotation are meant in world space, even with a parent. Under a holder at (10,
    // 0) turned by 90 degrees, world (3, 4) corresponds to local (4, 7), and world 45 degrees to
    // local -45.
    GameObject* placed = world.Instantiate(t, {3, 4, 0}, Quat::EulerZ(45), holder->transform);
    EXPECT_EQ(placed->transform->Parent(), holder->transform);
    EXPECT_NEAR(placed->transform->Position().x, 3, 1e-5);
    EXPECT_NEAR(placed->transform->Position().y, 4, 1e-5);
    EXPECT_NEAR(placed->transform->Rotation().ZAngle(), 45, 1e-4);
    EXPECT_EQ(placed->transform->Path(), "Holder/Turret");

    // With false the template's position is taken as local to the parent: (1, 1) turned by 90
    // degrees is (-1, 1), and adding the holder's (10, 0) gives (9, 1).
    GameObject* local = world.Instantiate(t, holder->transform, false);
    EXPECT_EQ(local->transform->localPosition, (Vec3{1, 1, 0}));
    EXPECT_NEAR(local->transform->Position().x, 9, 1e-5);  // (1, 1) turned by 90 degrees
    EXPECT_NEAR(local->transform->Position().y, 1, 1e-5);

    // With true the template's position and rotation are kept in world space, so the copy stays at
    // (1, 1), unturned, and its local position becomes (1, 9).
    GameObject* stays = world.Instantiate(t, holder->transform, true);
    EXPECT_NEAR(stays->transform->Position().x, 1, 1e-5);
    EXPECT_NEAR(stays->transform->Position().y, 1, 1e-5);
    EXPECT_NEAR(stays->transform->Rotation().ZAngle(), 0, 1e-4);
}

TEST_F(CoreTemplate, SceneFieldsMayNameTemplates) {
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name":"Spawner","components":[{"type":"TestTuning","target":"template:test_turret"}]}]})",
                                        "test"));
    auto* tune = world.Find("Spawner")->GetComponent<TestTuning>();
    ASSERT_TRUE(tune->target);
    // The field holds the cached template itself, so a component can pass it straight to
    // Instantiate, as the next line does.
    EXPECT_EQ(tune->target.get(), world.LoadTemplate("test_turret"));
    GameObject* copy = world.Instantiate(tune->target.get());
    EXPECT_EQ(copy->name, "Turret");
}

TEST_F(CoreTemplate, BrokenOrMissingTemplateGivesNoneAndAnError) {
    struct Case {
        const char* name;
        const char* error;
    };
    // The first error is expected whole, from the template's name through its file and object to
    // the component and field. The last row is refused as a path and so must not reach the scene
    // file it points to.
    const Case cases[] = {
        {"test_broken_template",
         "template \"test_broken_template\" not loaded: templates/test_broken_template.json: "
         "Broken: "
         "TestTuning.count: expected an integer"},
        {"test_no_such_template", "templates/test_no_such_template.json: not found"},
        {"../scenes/test_basic", "not a valid asset path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(world.LoadTemplate(c.name), nullptr);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
    }
    LogCapture log;
    // A failed LoadTemplate gives null, so its result may well end up here; the call logs an error
    // and gives null in turn, which the caller has to check.
    EXPECT_EQ(world.Instantiate(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate: the original does not exist", LogLevel::Error));
}

// A failed load is not remembered: the next call reads the file again.
TEST_F(CoreTemplate, FailedTemplateIsTriedAgain) {
    // Declared outside the block so that it is checked after the directory's scope has ended: a
    // loaded template no longer depends on its file.
    GameObject* t = nullptr;
    {
        // Declared before root, so root is destroyed first and the asset root does not outlast the
        // directory it names.
        const testsupport::TempDir dir("skyguard-assets");
        const testsupport::AssetRootScope root(dir.String());
        auto write = [&](const std::string& text) { dir.Write("templates/test_flaky.json", text); };
        write(R"({"name":"Flaky","components":[{"type":"TestTuning","speed":"x"}]})");
        EXPECT_EQ(world.LoadTemplate("test_flaky"), nullptr);
        write(R"({"name":"Flaky","components":[{"type":"TestTuning","speed":4}]})");
        t = world.LoadTemplate("test_flaky");
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetComponent<TestTuning>()->speed, 4);
}

// A variant names its base and overrides fields of its objects; everything
// else, references into the copy included, is the base's. Broken variants say
// what is wrong with them and load nothing.
TEST_F(CoreTemplate, VariantIsItsBaseWithOverrides) {
    const testsupport::TempDir dir("skyguard-assets");
    // The base test_turret is not written to this directory and still loads, so the new root comes
    // on top of the ordinary assets and does not replace them.
    const testsupport::AssetRootScope root(dir.String());
    // Overrides are keyed by object path, then component, then field; active belongs to the object
    // itself and stands directly under its path.
    dir.Write("templates/test_turret_fast.json",
              R"({"base":"test_turret","overrides":{"Turret":{"TestTuning":{"speed":9}},
                  "Turret/Barrel":{"TestTuning":{"speed":7}},"Turret/Base":{"active":true}}})");
    // A variant of a variant that sets only the text. Its speeds of 9 and 7 and the active Base
    // must come through from the variant between.
    dir.Write(
        "templates/test_turret_faster.json",
        R"({"base":"test_turret_fast","overrides":{"Turret":{"TestTuning":{"text":"faster"}}}})");
    for (const char* name : {"test_turret_fast", "test_turret_faster"}) {
        SCOPED_TRACE(name);
        GameObject* t = world.LoadTemplate(name);
        ASSERT_NE(t, nullptr);
        GameObject* copy = world.Instantiate(t);
        auto* tune = copy->GetComponent<TestTuning>();
        EXPECT_EQ(tune->speed, 9);
        EXPECT_EQ(tune->list, (std::vector<int>{4, 5}));
        EXPECT_EQ(tune->text, std::string(name) == "test_turret_fast" ? "turret" : "faster");
        GameObject* barrel = copy->transform->Find("Barrel")->gameObject;
        // The reference was set in the base's file, yet it must lead into this copy.
        EXPECT_EQ(tune->target.get(), barrel);
        EXPECT_EQ(barrel->GetComponent<TestTuning>()->speed, 7);
        EXPECT_TRUE(copy->transform->Find("Base")->gameObject->ActiveSelf());
    }
    // The base itself is untouched by its variants.
    EXPECT_EQ(world.LoadTemplate("test_turret")->GetComponent<TestTuning>()->speed, 3);

    // Each text is written in turn to test_bad_variant.json. The row whose base is
    // test_bad_variant therefore names itself, and the depth limit is what ends that loop.
    const struct {
        const char* text;
        const char* error;
    } broken[] = {
        {R"({"base":"test_turret","name":"X"})",
         "a template variant holds only \"base\" and \"overrides\""},
        {R"({"base":"../scenes/x"})", "\"base\" must name a template"},
        {R"({"base":"test_no_such_template"})", "templates/test_no_such_template.json: not found"},
        {R"({"base":"test_bad_variant"})", "template bases nest too deep"},
        {R"({"base":"test_turret","overrides":{"Turret/Gun":{"active":false}}})",
         "overrides: no object \"Turret/Gun\""},
        // The base's fault is the base's: its file is named, not the variant's.
        {R"({"base":"test_list_base"})",
         "templates/test_list_base.json: a template file must be one object"},
        {R"({"base":"test_turret_list_base"})",
         "templates/test_list_base.json: a template file must be one object"},
        {R"([{"name":"Turret"}])",
         "templates/test_bad_variant.json: a template file must be one object"},
    };
    dir.Write("templates/test_list_base.json", R"([{"name":"Turret"}])");
    // Puts a valid variant between the broken base and the one being loaded; the error must still
    // name the file at fault, two steps down.
    dir.Write("templates/test_turret_list_base.json", R"({"base":"test_list_base"})");
    for (const auto& c : broken) {
        SCOPED_TRACE(c.text);
        // Overwriting one file works for all rows because a failed load is not kept; otherwise
        // later rows would repeat the first error.
        dir.Write("templates/test_bad_variant.json", c.text);
        LogCapture log;
        EXPECT_EQ(world.LoadTemplate("test_bad_variant"), nullptr);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
    }
}

// Templates whose fields name the next template, far deeper than any game
// needs: the chain is refused by name at its limit, with no crash; a chain
// within the limit loads.
TEST_F(CoreTemplate, DeepChainOfTemplateReferencesIsRefusedByName) {
    const testsupport::TempDir dir("skyguard-assets");
    const testsupport::AssetRootScope root(dir.String());
    constexpr int kChain = 10000;
    // Link i names link i + 1 as its target, and the last one has none, so loading any link pulls
    // in all those after it.
    for (int i = 0; i < kChain; ++i) {
        std::string next;
        if (i + 1 < kChain) next = R"(,"target":"template:test_chain_)" + std::to_string(i + 1) + "\"";
        dir.Write("templates/test_chain_" + std::to_string(i) + ".json",
                  R"({"name":"Link","components":[{"type":"TestTuning")" + next + "}]}");
    }
    // Builds the list of names the error must show, from the first link to the one refused. With a
    // limit of 3 it would end in test_chain_3: four names, the last of them one too many.
    std::string chain = "test_chain_0";
    for (std::size_t i = 1; i <= World::kMaxTemplateNesting; ++i)
        chain += " -> test_chain_" + std::to_string(i);
    {
        LogCapture log;
        EXPECT_EQ(world.LoadTemplate("test_chain_0"), nullptr);
        EXPECT_TRUE(log.Contains("template \"test_chain_" +
                                     std::to_string(World::kMaxTemplateNesting) +
                                     "\" not loaded: templates name templates more than " +
                                     std::to_string(World::kMaxTemplateNesting) + " deep: " + chain,
                                 LogLevel::Error));
    }
    // The last kMaxTemplateNesting links: the deepest chain that loads.
    const int first = kChain - static_cast<int>(World::kMaxTemplateNesting);
    // Starts so far down that exactly the allowed number of links is left. With a limit of 3 these
    // would be 9997, 9998 and 9999.
    GameObject* t = world.LoadTemplate("test_chain_" + std::to_string(first));
    ASSERT_NE(t, nullptr);
    // Starts at 1 for t itself and adds one for each target followed, ending at the link without
    // one.
    int links = 1;
    for (GameObject* o = t; o->GetComponent<TestTuning>()->target;
         o = o->GetComponent<TestTuning>()->target.get())
        ++links;
    EXPECT_EQ(links, static_cast<int>(World::kMaxTemplateNesting));
}

}  // namespace
