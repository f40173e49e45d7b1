// Singleton<T> find-or-create and shut-down, and SceneManager's loading overlay.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/loading_spinner.h"
#include "foundation/scene_manager.h"
#include "platform/app.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/world.h"
#include "support/game_fixture.h"

namespace {

class SingletonTest : public testsupport::GameFixture {
protected:
    // Looks at root objects only and compares the whole name, so a singleton placed under another
    // object would not be counted.
    int CountObjects(const std::string& name) const {
        int n = 0;
        for (GameObject* r : world.Roots()) n += r->name == name ? 1 : 0;
        return n;
    }
};

TEST_F(SingletonTest, TwoCallsMakeOneObjectThatSurvivesLoads) {
    GameConfig* a = GameConfig::Instance();
    GameConfig* b = GameConfig::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->gameObject->name, "GameConfig (Singleton)");
    EXPECT_EQ(CountObjects("GameConfig (Singleton)"), 1);
    EXPECT_EQ(a->InterstitialIntervalTime, 45);
    ASSERT_TRUE(world.LoadSceneFromText("Next", R"({"objects":[{"name":"X"}]})", "next"));
    // A whole frame runs in the new scene before the instance and the count are checked again, so
    // the test covers more than the moment of loading.
    HeadlessDriver(world).Step();
    EXPECT_EQ(GameConfig::Instance(), a);
    EXPECT_EQ(CountObjects("GameConfig (Singleton)"), 1);
}

TEST_F(SingletonTest, AComponentInTheSceneIsFound) {
    ASSERT_TRUE(world.LoadSceneFromText(
        "S",
        R"({"objects":[{"name":"Config","active":false,"components":[{"type":"GameConfig","InterstitialIntervalTime":7}]}]})",
        "s"));
    // The object is inactive, yet it must be found. The value 7 instead of the default 45 shows
    // that this is the scene's component, and the count of 0 that no second one was made beside
    // it.
    GameConfig* c = GameConfig::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject->name, "Config");
    EXPECT_EQ(c->InterstitialIntervalTime, 7);
    EXPECT_EQ(CountObjects("GameConfig (Singleton)"), 0);
}

TEST_F(SingletonTest, AfterQuitOrDestructionItWarnsAndGivesNone) {
    const std::string warning =
        "[Singleton] Instance 'GameConfig' already destroyed. Returning null.";
    // The instance must exist before the quit, since the case under test is an accessor whose
    // object has already been in use.
    ASSERT_NE(GameConfig::Instance(), nullptr);
    world.NotifyApplicationQuit();
    EXPECT_EQ(GameConfig::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(warning, LogLevel::Warning));
    EXPECT_EQ(CountObjects("GameConfig (Singleton)"), 1);  // nothing new was made

    // AssetManager: a scene copy that is destroyed ends its accessor too.
    GameObject* holder = world.CreateObject("Holder");
    holder->AddComponent<AssetManager>();
    // This has to work although the quit was announced above: that ended GameConfig's accessor,
    // not the one of a component added later.
    ASSERT_NE(AssetManager::Instance(), nullptr);
    world.Destroy(holder);
    // The frame lets the destruction complete before the accessor is asked again.
    HeadlessDriver(world).Step();
    log.Clear();
    EXPECT_EQ(AssetManager::Instance(), nullptr);
    EXPECT_TRUE(
        log.Contains("[Singleton] Instance 'AssetManager' already destroyed. Returning null."));
    EXPECT_EQ(CountObjects("AssetManager (Singleton)"), 0);
}

TEST_F(SingletonTest, LoadingOverlayShowsAndHidesAfterItsTime) {
    SceneManager* sm = SceneManager::Instance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->gameObject->name, "SceneManager (Singleton)");
    HeadlessDriver driver(world, 0.0625f);  // exact sums: 48 frames are 3 s
    // The overlay is expected only after the manager's first frame.
    driver.Step();
    ASSERT_TRUE(sm->loading);
    EXPECT_EQ(sm->loading->transform->Parent(), sm->transform);
    EXPECT_FALSE(sm->loading->ActiveSelf());  // made hidden
    // A real overlay: above the game, with the turning mark and the label.
    ASSERT_NE(sm->loading->GetComponent<Canvas>(), nullptr);
    EXPECT_GE(sm->loading->GetComponent<Canvas>()->sortingOrder, 100);
    // The overlay is hidden at this point, so the searches pass true to take in inactive objects.
    EXPECT_NE(sm->loading->GetComponentInChildren<LoadingSpinner>(true), nullptr);
    bool label = false;
    for (Text* t : sm->loading->GetComponentsInChildren<Text>(true)) label |= t->text == "加载中";
    EXPECT_TRUE(label);

    // These 20 frames are 1.25 s. If ShowLoading did not restart the count, the overlay would go
    // away that much too early and the check after 49 frames would fail.
    driver.Run(20);  // the count also runs while hidden; ShowLoading restarts it
    log.Clear();
    sm->ShowLoading(0.5f, 3);
    EXPECT_TRUE(sm->loading->ActiveSelf());
    driver.Run(49);  // 3 s counted: not more than 3 yet at the 49th check
    EXPECT_TRUE(sm->loading->ActiveSelf());
    EXPECT_FALSE(log.Contains("Hide"));
    // The 50th check sees 49 * 0.0625 = 3.0625 s, the first value above 3.
    driver.Step();
    EXPECT_FALSE(sm->loading->ActiveSelf());
    std::vector<std::string> lines;
    // Show and Hide are logged at error level. The log was cleared just before ShowLoading, so the
    // list must hold exactly these two, in this order.
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Show", "Hide"}));
}

TEST_F(SingletonTest, MissingOverlayTemplateIsRetriedByTheNextInit) {
    SceneManager* sm = SceneManager::Instance();
    {
        // The empty asset root applies only inside this block, so the second Init below finds the
        // real assets again. Init is called directly, without a frame.
        const testsupport::TempDir empty("singleton-no-assets");
        const testsupport::AssetRootScope root(empty.String());
        sm->Init();
    }
    EXPECT_FALSE(sm->loading);
    EXPECT_TRUE(log.Contains("SceneManager: the loading overlay \"LoadingCanvas\" is missing",
                             LogLevel::Error));
    sm->Init();
    EXPECT_TRUE(sm->loading);
}

TEST(LoadingSpinnerTest, BrightSpotRunsRoundTheRing) {
    World world;
    GameObject* ring = world.CreateObject("Ring");
    auto* spinner = ring->AddComponent<LoadingSpinner>();
    std::vector<Image*> dots;
    for (int i = 0; i < 4; ++i)
        dots.push_back(world.CreateObject("Dot", ring->transform)->AddComponent<Image>());
    // Gives the index of the dot with the highest alpha; on a tie the lowest index wins, because
    // only a strictly greater alpha replaces the best.
    auto brightest = [&] {
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (dots[i]->color.a > dots[best]->color.a) best = i;
        return best;
    };
    for (int quarter = 0; quarter < 4; ++quarter) {
        // With four dots each covers a quarter of the lap, so 0.5 puts the bright spot on dot 2.
        spinner->Show(quarter * 0.25f);
        EXPECT_EQ(brightest(), quarter);
        EXPECT_FLOAT_EQ(dots[quarter]->color.a, 1.0f);
        // The index wraps, so after dot 3 comes dot 0. Even the dimmest dot must not fall below
        // minAlpha.
        EXPECT_GE(dots[(quarter + 1) % 4]->color.a,
                  spinner->minAlpha);  // the one just ahead is dimmest
    }
    // Puts the lap back to 0 after the loop left it at 0.75. Five frames of 0.05 s at one turn per
    // second then add 0.25.
    spinner->Show(0);
    spinner->turnsPerSecond = 1;
    HeadlessDriver(world, 0.05f).Run(5);  // a quarter lap on real time
    EXPECT_NEAR(spinner->Lap(), 0.25f, 1e-4f);
}

}  // namespace
