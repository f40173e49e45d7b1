// vornak::Utils: the host plugin set-up and toasts, the recursive layer
// setter, the random sign; and the preferences reading patterns.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/prefs_keys.h"
#include "foundation/utils.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"

namespace {

// Runs against a host that writes down each call made to it, so the tests can compare the calls
// and their order.
class UtilsTest : public testsupport::GameFixture {
protected:
    UtilsTest() : GameFixture(Host::Recording) {}
    // The plugin state is reached through static functions and is not part of the fixture, so it
    // is reset on both sides of each test; otherwise a plugin made by one test would count as
    // ready in the next.
    void SetUp() override { vornak::Utils::Reset(); }
    void TearDown() override { vornak::Utils::Reset(); }
};

TEST_F(UtilsTest, TwoToastsSetUpThePluginOnce) {
    vornak::Utils::Toast("谢谢评价");
    vornak::Utils::Toast("再见");
    EXPECT_TRUE(vornak::Utils::PluginReady());
    // The two set-up calls come once, then three calls for each toast. The order also shows that
    // the toast is made after the work has been handed to the UI thread.
    EXPECT_EQ(host.calls, (std::vector<std::string>{
                              "plugin.<init>()",
                              "plugin.SetActivity(Activity)",
                              "activity.runOnUiThread(<runnable>)",
                              R"(Toast.makeText(Activity,"谢谢评价",0))",
                              R"(toast("谢谢评价").show())",
                              "activity.runOnUiThread(<runnable>)",
                              R"(Toast.makeText(Activity,"再见",0))",
                              R"(toast("再见").show())",
                          }));
}

TEST_F(UtilsTest, FailedSetUpIsTriedAgain) {
    // Only the first creation fails, so the second InitPlugin succeeds.
    host.failPluginCreations = 1;
    vornak::Utils::InitPlugin();
    EXPECT_FALSE(vornak::Utils::PluginReady());
    EXPECT_TRUE(log.Contains("Utils: the host plugin could not be made", LogLevel::Error));
    vornak::Utils::InitPlugin();
    EXPECT_TRUE(vornak::Utils::PluginReady());
    EXPECT_EQ(host.Count("plugin.<init>"), 2);
    // The activity is handed over only after the plugin has been made: two attempts, but one
    // SetActivity.
    EXPECT_EQ(host.Count("plugin.SetActivity"), 1);
}

TEST_F(UtilsTest, WithoutActivityThePluginIsSetUpAndToastsShowNothing) {
    host.hasActivity = false;
    vornak::Utils::Toast("x");
    EXPECT_TRUE(vornak::Utils::PluginReady());
    // The set-up still runs and passes a null activity, but nothing is posted to a UI thread, so
    // the toast is dropped without an error.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"plugin.<init>()", "plugin.SetActivity(null)"}));
}

TEST(UtilsPlain, SetLayerRecursivelyReachesEveryDescendant) {
    World world;
    GameObject* root = world.CreateObject("Root");
    GameObject* a = world.CreateObject("A", root->transform);
    GameObject* b = world.CreateObject("B", a->transform);
    GameObject* c = world.CreateObject("C", root->transform);
    // B is a grandchild and inactive, so the walk must go deeper than one level and must not skip
    // hidden objects.
    b->SetActive(false);
    GameObject* outside = world.CreateObject("Outside");
    vornak::Utils::SetLayerRecursively(root, 5);
    for (GameObject* o : {root, a, b, c}) EXPECT_EQ(o->layer, 5) << o->name;
    EXPECT_EQ(outside->layer, 0);
    vornak::Utils::SetLayerRecursively(nullptr, 3);  // none: nothing happens
}

TEST(UtilsPlain, RandomPositiveNegativeIsASign) {
    World world;
    // The fixed seed makes each run draw the same sequence, so the counts below cannot vary from
    // run to run.
    Random::InitState(7);
    int plus = 0, minus = 0;
    for (int i = 0; i < 2000; ++i) {
        const int s = vornak::Utils::RandomPositiveNegative();
        // Zero is the value to rule out here: a caller that multiplies by the sign would lose its
        // number.
        ASSERT_TRUE(s == 1 || s == -1) << s;
        (s > 0 ? plus : minus)++;
    }
    // About 1000 of each sign are expected from 2000 draws. The bound of 800 leaves wide room for
    // chance but catches a generator that leans to one side.
    EXPECT_GT(plus, 800);
    EXPECT_GT(minus, 800);
    EXPECT_TRUE(vornak::Utils::MobilePlatform());
    // The leading :: selects the Utils of the global namespace, which is a different one from
    // vornak::Utils in the line above.
    EXPECT_FALSE(::Utils::AndroidPlatform());  // a desktop build
}

class PrefsKeysTest : public ::testing::Test {
protected:
    // As a member it is made anew for each test and lasts until the test ends. The first checks
    // need a store in which none of the keys is set.
    testsupport::DataDirScope data;
};

TEST_F(PrefsKeysTest, BothReadingPatternsGiveTheSameResult) {
    // The names are matched by exact spelling, so rateShowed and RATE_SHOWED_KEY are two separate
    // keys.
    const struct {
        std::string_view key;
        std::int32_t tableDefault;
    } keys[] = {{"stars", 0},     {"level", 1},       {"damage", 0},           {"hp", 0},
                {"laser", 0},     {"guns", 0},        {"missiles", 0},         {"firstOpen", -1},
                {"showRate", -1}, {"rateShowed", -1}, {"RATE_SHOWED_KEY", -1}, {"SoundOn", 1}};
    for (const auto& k : keys) {
        // Nothing is stored yet, so both ways of reading must fall back to the default in the
        // table, including those of -1 and 1 that differ from a plain zero.
        EXPECT_EQ(PrefsKeys::IntDefault(k.key), k.tableDefault) << k.key;
        EXPECT_EQ(PrefsKeys::ReadIntIfPresent(k.key), k.tableDefault) << k.key;
        EXPECT_EQ(PrefsKeys::ReadInt(k.key), k.tableDefault) << k.key;
    }
    PrefsStore::SetInt("level", 4);
    // A stored 0 must win over the default of 1. Code that took 0 to mean absent would turn the
    // sound back on.
    PrefsStore::SetInt("SoundOn", 0);
    EXPECT_EQ(PrefsKeys::ReadIntIfPresent("level"), 4);
    EXPECT_EQ(PrefsKeys::ReadInt("level"), 4);
    EXPECT_EQ(PrefsKeys::ReadInt("SoundOn"), 0);
    EXPECT_EQ(PrefsKeys::ReadIntIfPresent("SoundOn"), 0);
    PrefsStore::DeleteAll();
    // Once the store is emptied the default of 1 must return, so neither way of reading may hold
    // on to the 4 from before.
    EXPECT_EQ(PrefsKeys::ReadIntIfPresent("level"), 1);
    EXPECT_EQ(PrefsKeys::ReadInt("level"), 1);
    // Every key of the table is unique and typed; others are not the game's.
    for (const auto& row : PrefsKeys::kAll) EXPECT_EQ(PrefsKeys::Find(row.key), &row);
    // An unknown key gives null, so a caller has to check the result before using the row, unless
    // the key is known to be in the table, as with the two below.
    EXPECT_EQ(PrefsKeys::Find("coins"), nullptr);
    EXPECT_EQ(PrefsKeys::Find("levelSlider")->type, PrefsKeys::KeyType::Float);
    EXPECT_EQ(PrefsKeys::Find("shop_save")->type, PrefsKeys::KeyType::String);
}

}  // namespace
