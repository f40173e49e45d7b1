// The chapter level bar built from the profile level (chapter, labels, the
// looks of each dot, the special last dot, the fill, the bar hidden below its
// first level), its errors, and the end-of-level bounce; the coin label
// following the coins and their previews.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "shop/event_manager.h"
#include "shop/global_coin.h"
#include "shop/level_bar.h"
#include "shop/profile.h"

namespace level_bar_test {

// A bar with `dots` dots of five looks each (the fourth with its label), a
// fill and a group that the end animation shows.
std::string BarScene(int dots, int startAppearLevel = 1, bool withDotGroup = true) {
    std::string list;
    for (int i = 0; i < dots; ++i) {
        if (i) list += ",";
        list +=
            R"({"name":"Dot)" + std::to_string(i + 1) +
            R"(","children":[{"name":"Ahead"},{"name":"Passed"},)"
            R"({"name":"Current"},{"name":"Number","components":[{"type":"Text"}]},{"name":"Special"}]})";
    }
    return R"({"objects":[{"name":"Bar","components":[
      {"type":"LevelBar","canvasGroup":"Bar/Group","fill":"Bar/Fill","startAppearLevel":)" +
           std::to_string(startAppearLevel) + (withDotGroup ? R"(,"dotGroup":"Bar/Dots")" : "") +
           R"(}],
      "children":[{"name":"Group","active":false,"components":[{"type":"CanvasGroup"}]},
                  {"name":"Fill","components":[{"type":"Image","filled":true}]},
                  {"name":"Dots","children":[)" +
           list + "]}]}]}";
}

class LevelBarTest : public testsupport::GameFixture {
protected:
    void Open(int level, const std::string& scene) {
        Profile::Instance()->SetLevel(level);
        LoadText(scene);
        Frames(1);
    }
    // Each dot as its label and look: "7c" current, "6p" passed, "8a" ahead, "!" when special.
    std::vector<std::string> Dots() {
        std::vector<std::string> out;
        for (Transform* d : At("Bar/Dots")->transform->Children()) {
            auto shown = [&](int i) { return d->GetChild(i)->gameObject->ActiveSelf(); };
            std::string s = d->GetChild(3)->gameObject->GetComponent<Text>()->text;
            s += std::string(shown(0) ? "a" : "") + (shown(1) ? "p" : "") + (shown(2) ? "c" : "");
            if (shown(4) && !shown(3)) s += "!";
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(LevelBarTest, BuiltFromTheProfileLevel) {
    struct Case {
        int dots, level, startAppearLevel;
        int chapter;
        std::vector<std::string> dotsShown;
        float fill;
        bool shown;
    };
    const std::vector<Case> cases = {
        {5, 7, 1, 1, {"6p", "7c", "8a", "9a", "10a!"}, 0.25f, true},
        {5, 5, 1, 0, {"1p", "2p", "3p", "4p", "5c!"}, 1.0f, true},
        {5, 6, 1, 1, {"6c", "7a", "8a", "9a", "10a!"}, 0.0f, true},
        {5, 1, 1, 0, {"1c", "2a", "3a", "4a", "5a!"}, 0.0f, true},
        {3, 8, 1, 2, {"7p", "8c", "9a!"}, 0.5f, true},
        {5, 3, 4, 0, {"1p", "2p", "3c", "4a", "5a!"}, 0.5f, false},  // below its first level:
                                                                     // hidden, still built
        // At the ends of the int32 range the chapter's numbers go on beyond it.
        {5,
         2147483647,
         1,
         429496729,
         {"2147483646p", "2147483647c", "2147483648a", "2147483649a", "2147483650a!"},
         0.25f,
         true},
        {5,
         -2147483647 - 1,
         1,
         -429496729,
         {"-2147483644a", "-2147483643a", "-2147483642a", "-2147483641a", "-2147483640a!"},
         -1.0f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dots " + std::to_string(c.dots) + ", level " + std::to_string(c.level));
        Open(c.level, BarScene(c.dots, c.startAppearLevel));
        auto* bar = Get<LevelBar>("Bar");
        EXPECT_EQ(bar->dotAmount, c.dots);
        EXPECT_EQ(bar->chapterIndex, c.chapter);
        EXPECT_EQ(Dots(), c.dotsShown);
        EXPECT_FLOAT_EQ(Get<Image>("Bar/Fill")->fillAmount, c.fill);
        EXPECT_EQ(At("Bar")->ActiveSelf(), c.shown);
    }
}

TEST_F(LevelBarTest, ABarWithoutDotsSaysSo) {
    Open(2, BarScene(0, 3, /*withDotGroup=*/false));
    EXPECT_TRUE(log.Contains("Error: dotGroup is null!", LogLevel::Error));
    EXPECT_FALSE(At("Bar")->ActiveSelf()) << "shown or hidden before the check";
    log.Clear();
    Open(2, BarScene(0));
    EXPECT_TRUE(log.Contains("has no dots", LogLevel::Error));
    log.Clear();
    Open(1, BarScene(1));
    EXPECT_TRUE(log.Contains("at least two dots", LogLevel::Error));
    EXPECT_EQ(Dots(), std::vector<std::string>{"1c!"});
}

// The end of a level: the group shows, the current dot shrinks to 0.9, waits
// a second, swells to 1.1 over 0.35 s and turns from current to passed.
TEST_F(LevelBarTest, TheEndOfALevelBouncesTheCurrentDotToPassed) {
    Open(7, BarScene(5));
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr);
    EXPECT_TRUE(At("Bar/Group")->ActiveSelf());
    Transform* dot7 = At("Bar/Dots/Dot2")->transform;
    Transform* dot8 = At("Bar/Dots/Dot3")->transform;
    EXPECT_FLOAT_EQ(dot7->localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(dot8->localScale.x, 1.0f) << "only the current dot";
    Seconds(0.95f);
    EXPECT_FLOAT_EQ(dot7->localScale.y, 0.9f) << "still waiting";
    EXPECT_EQ(Dots()[1], "7c");
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(dot7->localScale.x, 1.1f);
    EXPECT_FLOAT_EQ(dot7->localScale.z, 1.1f);
    EXPECT_EQ(Dots(), (std::vector<std::string>{"6p", "7p", "8a", "9a", "10a!"}));
}

TEST_F(LevelBarTest, TheBarListensOnlyWhileEnabled) {
    Open(7, BarScene(5));
    At("Bar")->SetActive(false);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr);
    EXPECT_FALSE(At("Bar/Group")->ActiveSelf());
    At("Bar")->SetActive(true);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelWarmup, nullptr);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_FALSE(At("Bar/Group")->ActiveSelf());
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr);
    EXPECT_TRUE(At("Bar/Group")->ActiveSelf());
}

const char* kCoinScene = R"({"objects":[
  {"name":"Coins","components":[{"type":"Text"},{"type":"GlobalCoin","coinText":"Coins"}]}]})";

TEST_F(LevelBarTest, TheCoinLabelFollowsTheCoinsWhileEnabled) {
    Profile::Instance()->SetCoins(120);
    LoadText(kCoinScene);
    EXPECT_EQ(LabelAt("Coins"), "120");
    Profile::Instance()->SetCoins(620);
    EXPECT_EQ(LabelAt("Coins"), "620");
    struct Preview {
        std::any value;
        const char* shown;
    };
    for (const Preview& p :
         {Preview{250, "250"}, Preview{std::string("+500"), "+500"}, Preview{std::any(), "+500"}}) {
        EventManager::Instance()->PostNotification(GameEvent::OnPreviewCoin, nullptr, p.value);
        EXPECT_EQ(LabelAt("Coins"), p.shown);
    }
    At("Coins")->SetActive(false);
    Profile::Instance()->SetCoins(700);
    EXPECT_EQ(LabelAt("Coins"), "+500") << "not while disabled";
    At("Coins")->SetActive(true);
    EXPECT_EQ(LabelAt("Coins"), "700");
}

}  // namespace level_bar_test
