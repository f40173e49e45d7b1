// The garage scene: purchases against the price tables, their refusals on
// the message line, the labels and sliders, the entry hint and the video
// reward.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/ads_mgr.h"
#include "platform/log.h"
#include "progression/game_manager.h"
#include "progression/garage.h"
#include "progression/upgrade_button.h"
#include "support/desktop_ads.h"
#include "support/game_fixture.h"

namespace {

constexpr const char* kMax = "已达到最高等级";
constexpr const char* kTooFew = "没有足够的星星";

class GarageTest : public testsupport::GameFixture {
protected:
    // Loads the garage with saved values; the ad manager in test mode unless `liveAds`.
    void Enter(std::initializer_list<std::pair<const char*, int>> prefs, bool liveAds = false) {
        for (auto& [k, v] : prefs) PrefsStore::SetInt(k, v);
        Load("Garage");
        ASSERT_TRUE(AdsMgr::ins);
        AdsMgr::ins->isEditor = !liveAds;
        Frames(1);
    }
    static std::string Line(int line) {
        return "Garage/Canvas/Upgrades/Line" + std::to_string(line + 1);
    }
    bool Buy(int line) { return Click(Line(line) + "/Buy"); }
    std::string Price(int line) { return LabelAt(Line(line) + "/Buy/Text"); }
    float SliderValue(int line) { return Get<Slider>(Line(line) + "/Level")->Value(); }
    // The message on show, or none when the line is hidden.
    std::optional<std::string> Message() {
        GameObject* m = At("Garage/Canvas/Message");
        if (!m->ActiveSelf()) return std::nullopt;
        return m->GetComponent<Text>()->text;
    }
    std::string StarsLabel() { return LabelAt("Garage/Canvas/Stars/Text"); }
    static int Saved(const char* key) {
        return PrefsStore::HasKey(key) ? PrefsStore::GetInt(key) : -999;
    }
};

// Line numbers as the scene has them: damage 0, hp 1, laser 2, guns 3, missiles 4.
// The tables: damage 0,30,60,... hp 0,20,40,... laser ends at level 5 (380),
// guns 0,150,400, missiles ends at level 7 (1200).
TEST_F(GarageTest, OnePurchaseByCase) {
    struct Case {
        const char* what;
        int line;
        const char* key;
        int level;  // -999: absent
        int stars;
        std::optional<std::string> message;
        int levelAfter, starsAfter;  // saved afterwards (-999: absent)
        std::string priceAfter;
        float sliderAfter;
    } cases[] = {
        {"stars exactly the price", 1, "hp", -999, 20, std::nullopt, 1, 0, "40", 1},
        {"one star short: nothing changes", 0, "damage", -999, 29, kTooFew, -999, 29, "30", 0},
        {"at the top", 2, "laser", 5, 1000, kMax, 5, 1000, "380", 5},
        {"stored beyond the table", 4, "missiles", 12, 1000, kMax, 12, 1000, "1200", 7},
        {"stored below 0 counts as 0", 0, "damage", -4, 30, std::nullopt, 1, 0, "60", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsStore::DeleteAll();
        if (c.level != -999) PrefsStore::SetInt(c.key, c.level);
        Enter({{"stars", c.stars}});
        ASSERT_TRUE(Buy(c.line));
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Saved(c.key), c.levelAfter);
        EXPECT_EQ(Saved("stars"), c.message ? c.stars : c.starsAfter);
        EXPECT_EQ(Price(c.line), c.priceAfter);
        EXPECT_FLOAT_EQ(SliderValue(c.line), c.sliderAfter);
        EXPECT_EQ(StarsLabel(), "星星: " + std::to_string(c.starsAfter));
    }
}

// guns has three entries: the label shows entry 1, then entry 2, and stays at
// entry 2 once the line is at its top, where the next press is refused.
TEST_F(GarageTest, TheThreeEntryTableWalk) {
    Enter({{"stars", 1000}});
    EXPECT_EQ(Price(3), "150");
    ASSERT_TRUE(Buy(3));
    EXPECT_EQ(Price(3), "400");
    EXPECT_EQ(Saved("guns"), 1);
    EXPECT_EQ(Saved("stars"), 850);
    ASSERT_TRUE(Buy(3));
    EXPECT_EQ(Price(3), "400");
    EXPECT_EQ(Saved("guns"), 2);
    EXPECT_EQ(Saved("stars"), 450);
    EXPECT_EQ(Message(), std::nullopt);
    ASSERT_TRUE(Buy(3));
    EXPECT_EQ(Message(), kMax);
    EXPECT_EQ(Saved("guns"), 2);
    EXPECT_EQ(Saved("stars"), 450);
    EXPECT_FLOAT_EQ(SliderValue(3), 2);
    EXPECT_FALSE(log.Contains("Guns")) << "the guns line logs nothing";
}

TEST_F(GarageTest, PurchasesLogTheStarsAndTheLine) {
    Enter({{"stars", 100}, {"missiles", 0}});
    EXPECT_TRUE(log.Contains("start guns 0", LogLevel::Info));
    log.Clear();
    Buy(1);  // hp: bought
    Buy(0);  // damage: 30 of 80 left, bought
    Buy(4);  // missiles: 80 > 50, refused
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())  // each refresh reloads, and says "start guns" again
        if (l.level == LogLevel::Info && l.text.rfind("start guns", 0) != 0)
            lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Stars 80", "Hp  1", "Stars 50", "Damage 1",
                                               "Stars 50", "Missiles 0"}));
}

// A second message replaces the first and restarts the two seconds.
TEST_F(GarageTest, ASecondMessageRestartsTheTimer) {
    Enter({{"stars", 0}, {"guns", 2}});
    Buy(0);
    EXPECT_EQ(Message(), kTooFew);
    Seconds(1.5f);
    Buy(3);
    EXPECT_EQ(Message(), kMax);
    Seconds(1.8f);
    EXPECT_EQ(Message(), kMax) << "1.8 s after the second message";
    Seconds(0.4f);
    EXPECT_EQ(Message(), std::nullopt);
}

// The hint shows on entry only when the next damage level is affordable.
TEST_F(GarageTest, TheHintShowsWhenDamageIsAffordable) {
    struct Case {
        int stars, damage;
        bool shown;
    } cases[] = {
        {30, 0, true}, {29, 0, false}, {100000, 9, false}, {1000, 8, true}, {100000, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, damage " << c.damage);
        Enter({{"stars", c.stars}, {"damage", c.damage}});
        EXPECT_EQ(At("Garage/Canvas/Upgrades/Hint")->ActiveSelf(), c.shown);
    }
}

TEST_F(GarageTest, TheRewardGrowsWithTheUnlockedLevel) {
    struct Case {
        int level;  // -999: absent
        int reward;
        int stars = 5;
        int total = 5 + reward;  // after one video
    } cases[] = {{-999, 100},
                 {1, 100},
                 {7, 700},
                 // A stored level below 1 counts as 1; stars below 0 as 0.
                 {0, 100},
                 {-3, 100},
                 {-2147483647 - 1, 100},
                 {2, 200, -50, 200},
                 // Sums that would pass the int32 limit stay at it.
                 {30000000, 2147483647, 5, 2147483647},
                 {3, 300, 2147483600, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", stars " << c.stars);
        PrefsStore::DeleteAll();
        if (c.level != -999) PrefsStore::SetInt("level", c.level);
        Enter({{"stars", c.stars}});
        EXPECT_EQ(LabelAt("Garage/Canvas/RewardButton/Text"), "+ " + std::to_string(c.reward));
        ASSERT_TRUE(Click("Garage/Canvas/RewardButton"));
        EXPECT_EQ(Saved("stars"), c.total);
        EXPECT_EQ(StarsLabel(), "星星 " + std::to_string(c.total));
    }
}

// A stored level outside its line counts within it everywhere: below 0 as 0,
// above the top as the top. The label shows the price the press takes, the
// slider the level the purchase starts from.
TEST_F(GarageTest, StoredLevelsOutsideTheLineCountWithinIt) {
    constexpr int kIntMin = -2147483647 - 1, kIntMax = 2147483647;
    struct Case {
        int line;
        const char* key;
        int stored;
        std::string priceBefore;
        float sliderBefore;
        std::optional<std::string> message;  // of the press
        int savedAfter, starsAfter;          // from 1000 stars
    } cases[] = {
        {1, "hp", -1, "20", 0, std::nullopt, 1, 980},
        {0, "damage", -3, "30", 0, std::nullopt, 1, 970},
        {4, "missiles", kIntMin, "80", 0, std::nullopt, 1, 920},
        {1, "hp", 1000000000, "600", 9, kMax, 1000000000, 1000},
        {3, "guns", kIntMax, "400", 2, kMax, kIntMax, 1000},
        {2, "laser", 6, "380", 5, kMax, 6, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        PrefsStore::DeleteAll();
        PrefsStore::SetInt(c.key, c.stored);
        Enter({{"stars", 1000}});
        EXPECT_EQ(Price(c.line), c.priceBefore);
        EXPECT_FLOAT_EQ(SliderValue(c.line), c.sliderBefore);
        ASSERT_TRUE(Buy(c.line));
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Saved(c.key), c.savedAfter);
        EXPECT_EQ(Saved("stars"), c.starsAfter);
        if (!c.message) {
            EXPECT_EQ(1000 - c.starsAfter, std::stoi(c.priceBefore))
                << "the label's price is taken";
        }
    }
}

// Two videos from 500 stars add 100 twice; the garage manager's copy follows,
// so a purchase refused before goes through without leaving the garage.
TEST_F(GarageTest, TwoRewardsThenAPurchaseThatWasRefused) {
    Enter({{"stars", 500}, {"guns", 1}});
    ASSERT_TRUE(Buy(3));  // 400 of 500: bought
    EXPECT_EQ(Saved("stars"), 100);
    ASSERT_TRUE(Buy(4));  // missiles 80: bought
    ASSERT_TRUE(Buy(0));  // damage 30 of 20: refused
    EXPECT_EQ(Message(), kTooFew);
    PrefsStore::SetInt("stars", 500);  // the store changed behind the garage
    Click("Garage/Canvas/RewardButton");
    Click("Garage/Canvas/RewardButton");
    EXPECT_EQ(Saved("stars"), 700);
    EXPECT_EQ(StarsLabel(), "星星 700");
    EXPECT_EQ(GameManager::Instance->stars, 700);
    ASSERT_TRUE(Buy(0));
    EXPECT_EQ(Saved("damage"), 1);
    EXPECT_EQ(Saved("stars"), 670);
}

// With live ads the stars come only when the host reports the video watched.
TEST_F(GarageTest, ALiveRewardWaitsForTheHost) {
    testsupport::DesktopAdsScope liveAds(DesktopHost::Ads::Live);
    Enter({{"stars", 10}}, true);
    ASSERT_TRUE(Click("Garage/Canvas/RewardButton"));
    Frames(1);
    EXPECT_EQ(Saved("stars"), 10);
    world.HostMessages().Post("SDKManager", "onAdComplete",
                              R"({"type":"reward","param":"101","msg":"complete"})");
    Frames(1);
    EXPECT_EQ(Saved("stars"), 110);
    EXPECT_EQ(StarsLabel(), "星星 110");
}

// On a desktop the host shows no ads unless asked to: the video counts as
// watched at once, and a short toast says so.
TEST_F(GarageTest, AQuietDesktopRewardsAtOnceAndSaysSo) {
    testsupport::DesktopAdsScope desktop(DesktopHost::Settings{}.ads);
    Enter({{"stars", 10}}, true);
    ASSERT_TRUE(Click("Garage/Canvas/RewardButton"));
    Frames(2);
    EXPECT_EQ(Saved("stars"), 110);
    EXPECT_EQ(StarsLabel(), "星星 110");
    EXPECT_FALSE(DesktopHost::Shared()->Modal()) << "no video on screen";
    EXPECT_EQ(DesktopHost::Shared()->CurrentToast(), DesktopHost::kQuietRewardToast);
}

// The shipped tables end at the lines' tops, which the levels read their
// upgrades within; a table that sells more says so, and sells up to the
// line's top only, so that no star buys a level the game would not use.
TEST_F(GarageTest, ATableLongerThanItsLineSellsUpToTheLineOnly) {
    Enter({{"stars", 0}});
    EXPECT_FALSE(log.Contains("are not sold"));
    PrefsStore::SetInt("stars", 5000);
    PrefsStore::SetInt("guns", 2);
    LoadText(R"({"objects":[
      {"name":"GameManager","components":[{"type":"GameManager","gunsPrice":[0,10,20,30,40]}]},
      {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],"children":[
        {"name":"Guns","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"},
          {"type":"UpgradeButton","intType":3}],
         "children":[{"name":"Text","components":[{"type":"RectTransform"},{"type":"Text"}]}]}]}]})");
    Frames(1);
    EXPECT_TRUE(
        log.Contains("the price table gunsPrice goes up to level 4, but the line's highest "
                     "level is 2; the levels above it are not sold",
                     LogLevel::Error));
    EXPECT_EQ(LabelAt("Canvas/Guns/Text"), "20");
    ASSERT_TRUE(Click("Canvas/Guns"));
    EXPECT_EQ(PrefsStore::GetInt("guns"), 2);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 5000);
}

// A line whose table has no entries says so and cannot be bought; the other
// lines work; an unknown line number binds nothing.
TEST_F(GarageTest, AnEmptyPriceTableIsAnErrorNotACrash) {
    PrefsStore::SetInt("stars", 100);
    LoadText(R"({"objects":[
      {"name":"GameManager","components":[{"type":"GameManager","damagePrice":[],"hpPrice":[0,10]}]},
      {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],"children":[
        {"name":"Damage","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"},
          {"type":"UpgradeButton","intType":0,"sliderController":"Canvas/DamageLevel"}],
         "children":[{"name":"Text","components":[{"type":"RectTransform"},{"type":"Text","text":"?"}]}]},
        {"name":"DamageLevel","components":[{"type":"RectTransform"},{"type":"Slider","maxValue":5},
          {"type":"SliderController","intType":0}]},
        {"name":"Hp","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"},
          {"type":"UpgradeButton","intType":1}],
         "children":[{"name":"Text","components":[{"type":"RectTransform"},{"type":"Text"}]}]},
        {"name":"Odd","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"},
          {"type":"UpgradeButton","intType":9}]}]}]})");
    Frames(1);
    EXPECT_TRUE(log.Contains("the price table damagePrice has no entries", LogLevel::Error));
    EXPECT_EQ(LabelAt("Canvas/Damage/Text"), "");
    ASSERT_TRUE(Click("Canvas/Damage"));
    EXPECT_FALSE(PrefsStore::HasKey("damage"));
    EXPECT_EQ(PrefsStore::GetInt("stars"), 100);
    ASSERT_TRUE(Click("Canvas/Hp"));
    EXPECT_EQ(PrefsStore::GetInt("hp"), 1);
    EXPECT_EQ(PrefsStore::GetInt("stars"), 90);
    EXPECT_EQ(Get<Button>("Canvas/Odd")->onClick.ListenerCount(), 0);
}

}  // namespace
