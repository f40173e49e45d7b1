// The start screen, the go-to-level button, the tutorial, the rating prompt,
// the reset, the sound switch, the store page and the back key, on the
// shipped scenes with a recording host behind the Java bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_mgr.h"
#include "foundation/utils.h"
#include "match/game_controller.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "progression/main_menu.h"
#include "progression/store_page.h"
#include "progression/ui_controller.h"
#include "shop/profile.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"

namespace {

constexpr const char* kPage = "https://play.google.com/store/apps/details?id=com.pelmora.skyguard";

class MenusTest : public testsupport::GameFixture {
protected:
    RecordingHostScope hostScope;
    RecordingHost& host = *hostScope.host;
    std::vector<std::string> opened;  // web pages the game opened

    void SetUp() override {
        GameFixture::SetUp();
        vornak::Utils::Reset();
        Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        Application::SetUrlOpener(nullptr);
        vornak::Utils::Reset();
        GameFixture::TearDown();
    }
    // Loads a shipped scene; its ad manager in test mode unless `liveAds`.
    void Enter(const std::string& scene, bool liveAds = false) {
        Load(scene);
        ASSERT_TRUE(AdsMgr::ins);
        AdsMgr::ins->isEditor = !liveAds;
        Frames(1);
    }
    MainMenu* Menu() { return Get<MainMenu>("MainMenu"); }
    float NoticeAlpha() { return Get<CanvasGroup>("Notice")->alpha; }
    float Fill() { return Get<Image>("MainMenu/Canvas/Loading/Bar/Fill")->fillAmount; }
    bool StartShown() { return At("MainMenu/Canvas/StartButton")->ActiveSelf(); }
};

// The notice stays two seconds; a start press during it asks for the
// interstitial at once but fills the bar only once the notice has gone, in
// two seconds, and the garage opens in the first frame past full.
TEST_F(MenusTest, TheStartScreenLeadsToTheGarage) {
    Enter("MainMenu", true);
    EXPECT_EQ(NoticeAlpha(), 1);
    Seconds(0.5f);
    ASSERT_TRUE(Click("MainMenu/Canvas/StartButton"));
    EXPECT_EQ(host.Count("activity.showNativeInterstitialAd(1)"), 1);
    Seconds(1.3f);
    EXPECT_EQ(NoticeAlpha(), 1);
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(Fill(), 0);
    int frames = 0;
    while (NoticeAlpha() != 0 && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 0.2f * kFps, 2) << "the notice goes at 2 s";
    EXPECT_TRUE(StartShown());
    Frames(1);
    EXPECT_FALSE(StartShown());
    EXPECT_GT(Fill(), 0);
    float last = Fill();
    frames = 1;
    while (world.ActiveSceneName() == "MainMenu" && frames < 200) {
        last = Fill();
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(world.ActiveSceneName(), "Garage");
    EXPECT_NEAR(frames, 2 * kFps, 2);
    EXPECT_LE(last, 1.0f);
    EXPECT_GT(last, 0.95f);
}

TEST_F(MenusTest, WithoutAPressTheStartScreenWaits) {
    Enter("MainMenu");
    Seconds(6);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(Fill(), 0);
}

// The privacy buttons open the host's dialogs; in test mode nothing reaches the host.
TEST_F(MenusTest, ThePrivacyButtonsOpenTheHostsDialogs) {
    for (bool live : {true, false}) {
        SCOPED_TRACE(live);
        host.calls.clear();
        Enter("MainMenu", live);
        ASSERT_TRUE(Click("MainMenu/Canvas/PrivacyButton"));
        ASSERT_TRUE(Click("MainMenu/Canvas/AgeButton"));
        const std::vector<std::string> expected =
            live ? std::vector<std::string>{"activity.showPrivacyDialog(0)",
                                            "activity.showPrivacyDialog(1)"}
                 : std::vector<std::string>{};
        EXPECT_EQ(host.With("activity.showPrivacyDialog"), expected);
    }
}

// The first press ever plays level 1; every later one opens the level list.
TEST_F(MenusTest, GoToLevelPlaysLevelOneOnlyTheFirstTime) {
    struct Case {
        int firstOpen;  // -100: absent
        const char* scene;
    } cases[] = {{-100, "Scene_1"}, {0, "Scene_1"}, {1, "Level"}, {4, "Level"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstOpen);
        PrefsStore::DeleteAll();
        if (c.firstOpen != -100) PrefsStore::SetInt("firstOpen", c.firstOpen);
        Enter("Garage");
        ASSERT_TRUE(Click("Garage/Canvas/GoButton"));
        Frames(1);
        EXPECT_EQ(world.ActiveSceneName(), c.scene);
        EXPECT_EQ(PrefsStore::GetInt("firstOpen", 0), 1);
    }
}

// The rating panel of UIController shows only while "showRate" >= 1 and
// "rateShowed" < 0, which nothing in the game writes.
TEST_F(MenusTest, TheRatingPanelOfTheMenuButtons) {
    struct Case {
        int showRate, rateShowed;  // -100: absent
        bool shown;
    } cases[] = {
        {-100, -100, false}, {1, -100, true}, {0, -100, false}, {3, -1, true}, {1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showRate << " " << c.rateShowed);
        PrefsStore::DeleteAll();
        if (c.showRate != -100) PrefsStore::SetInt("showRate", c.showRate);
        if (c.rateShowed != -100) PrefsStore::SetInt("rateShowed", c.rateShowed);
        LoadText(R"({"objects":[{"name":"Panel"},
            {"name":"Ui","components":[{"type":"UIController","ratePanel":"Panel"}]}]})");
        Frames(1);
        EXPECT_EQ(At("Panel")->ActiveSelf(), c.shown);
    }
}

TEST_F(MenusTest, TheMenuButtonsShowAnAdAndTheStorePage) {
    Enter("Garage", true);
    ASSERT_TRUE(Click("Garage/Canvas/MoreButton"));
    EXPECT_EQ(host.Count("activity.showNativeInterstitialAd(1)"), 1);
    ASSERT_TRUE(Click("Garage/Canvas/RateButton"));
    EXPECT_EQ(opened, std::vector<std::string>{kPage});
}

TEST_F(MenusTest, TheTutorialMovesOnToLevelOneAfterFourSeconds) {
    Enter("Tutorial");
    Seconds(3.9f);
    EXPECT_EQ(world.ActiveSceneName(), "Tutorial");
    Seconds(0.2f);
    EXPECT_EQ(world.ActiveSceneName(), "Scene_1");
}

// The start screen's tutorial button leads there.
TEST_F(MenusTest, TheTutorialButton) {
    Enter("MainMenu");
    ASSERT_TRUE(Click("MainMenu/Canvas/TutorialButton"));
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Tutorial");
}

class RateTest : public MenusTest {
protected:
    // The garage with the profile at `level` and the prompt answered or not.
    void EnterAt(int profileLevel, bool answered) {
        PrefsStore::DeleteAll();
        Profile::Instance()->SetLevel(profileLevel);
        if (answered) PrefsStore::SetInt("RATE_SHOWED_KEY", 1);
        Enter("Garage");
    }
    bool PromptShown() { return At(kContent)->ActiveInHierarchy(); }
    std::vector<bool> Lit() {
        std::vector<bool> lit;
        for (int i = 1; i <= 5; ++i)
            lit.push_back(
                At(std::string(kContent) + "/Box/StarGroup/Star" + std::to_string(i) + "/Lit")
                    ->ActiveSelf());
        return lit;
    }
    bool Star(int i) {
        return Click(std::string(kContent) + "/Box/StarGroup/Star" + std::to_string(i + 1));
    }
    static constexpr const char* kContent = "Garage/Canvas/RatePrompt/Content";
};

TEST_F(RateTest, ThePromptShowsOnlyAtProfileLevelEight) {
    struct Case {
        int level;
        bool answered, shown;
    } cases[] = {{8, false, true},
                 {7, false, false},
                 {9, false, false},
                 {1, false, false},
                 {8, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.answered);
        EnterAt(c.level, c.answered);
        EXPECT_EQ(PromptShown(), c.shown);
    }
}

// The stars light up to the clicked one. One to three stars give the
// thanks; four or five open the store page; no star at all counts as the first.
TEST_F(RateTest, TheAnswerByStar) {
    struct Case {
        int star;  // -1: none clicked
        bool toast;
    } cases[] = {{-1, true}, {0, true}, {1, true}, {2, true}, {3, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        EnterAt(8, false);
        host.calls.clear();
        opened.clear();
        if (c.star >= 0) {
            ASSERT_TRUE(Star(c.star));
            std::vector<bool> lit;
            for (int i = 0; i < 5; ++i) lit.push_back(i <= c.star);
            EXPECT_EQ(Lit(), lit);
        }
        ASSERT_TRUE(Click(std::string(kContent) + "/Box/RateButton"));
        EXPECT_FALSE(At("Garage/Canvas/RatePrompt")->ActiveSelf());
        EXPECT_EQ(PrefsStore::GetInt("RATE_SHOWED_KEY", 0), 1);
        EXPECT_EQ(host.Count("toast(\"Thank for rating!\").show()"), c.toast ? 1 : 0);
        EXPECT_EQ(opened, c.toast ? std::vector<std::string>{} : std::vector<std::string>{kPage});
    }
}

// A lower star after a higher one lights only up to the lower one.
TEST_F(RateTest, ALowerStarDimsTheOnesAfterIt) {
    EnterAt(8, false);
    Star(4);
    Star(1);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
}

// The reset asks first; confirming erases everything, and after a scene
// change the garage shows 0 stars, every line at 0, and only level 1 is open.
TEST_F(MenusTest, ResetErasesAllSavedProgress) {
    PrefsStore::SetInt("stars", 500);
    PrefsStore::SetInt("damage", 3);
    PrefsStore::SetInt("level", 4);
    PrefsStore::SetString("user.dat", R"({"coins":9})");
    Enter("MainMenu");
    ASSERT_TRUE(Click("MainMenu/Canvas/ResetButton"));
    Frames(1);
    EXPECT_TRUE(At("MainMenu/Canvas/ResetDialog")->ActiveSelf());
    ASSERT_TRUE(Click("MainMenu/Canvas/ResetDialog/Box/CancelButton"));
    EXPECT_FALSE(At("MainMenu/Canvas/ResetDialog")->ActiveSelf());
    EXPECT_EQ(PrefsStore::GetInt("stars"), 500);
    ASSERT_TRUE(Click("MainMenu/Canvas/ResetButton"));
    Frames(1);
    ASSERT_TRUE(Click("MainMenu/Canvas/ResetDialog/Box/ConfirmButton"));
    EXPECT_FALSE(At("MainMenu/Canvas/ResetDialog")->ActiveSelf());
    EXPECT_FALSE(PrefsStore::HasKey("stars"));
    EXPECT_FALSE(PrefsStore::HasKey("user.dat"));
    Enter("Garage");
    EXPECT_EQ(LabelAt("Garage/Canvas/Stars/Text"), "星星: 0");
    for (int line = 1; line <= 5; ++line)
        EXPECT_EQ(
            Get<Slider>("Garage/Canvas/Upgrades/Line" + std::to_string(line) + "/Level")->Value(),
            0);
    EXPECT_EQ(LabelAt("Garage/Canvas/RewardButton/Text"), "+ 100");
}

// The sound switch writes "SoundOn" and shows its state; a reset turns the
// sound back on.
TEST_F(MenusTest, TheSoundSwitch) {
    Enter("MainMenu");
    auto shown = [&] {
        return std::pair(At("MainMenu/Canvas/SoundButton/Icon")->ActiveSelf(),
                         At("MainMenu/Canvas/SoundButton/OffIcon")->ActiveSelf());
    };
    EXPECT_EQ(shown(), std::pair(true, false));
    ASSERT_TRUE(Click("MainMenu/Canvas/SoundButton"));
    EXPECT_EQ(PrefsStore::GetInt("SoundOn", 7), 0);
    EXPECT_TRUE(Audio::Muted());
    EXPECT_EQ(shown(), std::pair(false, true));
    ASSERT_TRUE(Click("MainMenu/Canvas/SoundButton"));
    EXPECT_EQ(PrefsStore::GetInt("SoundOn", 7), 1);
    EXPECT_FALSE(Audio::Muted());
    ASSERT_TRUE(Click("MainMenu/Canvas/SoundButton"));
    PrefsStore::DeleteAll();
    Frames(1);
    EXPECT_EQ(shown(), std::pair(true, false));
    EXPECT_FALSE(Audio::Muted());
}

// What the back key does on each screen.
TEST_F(MenusTest, TheBackKeyGoesBackOneScreen) {
    struct Case {
        const char* scene;
        const char* openPanel;  // shown before the press, closed by it
        const char* after;      // the scene afterwards
    } cases[] = {
        {"Garage", nullptr, "MainMenu"},
        {"Garage", "Garage/Canvas/RatePrompt/Content", "Garage"},
        {"Level", nullptr, "Garage"},
        {"Tutorial", nullptr, "MainMenu"},
        {"MainMenu", "MainMenu/Canvas/ResetDialog", "MainMenu"},
        // A level stays: back opens its pause panel (see PauseTest), and closes it again.
        {"Scene_1", "GameController/HUD/PausePanel", "Scene_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        if (c.openPanel) At(c.openPanel)->SetActive(true);
        PressBack();
        Frames(1);
        EXPECT_EQ(world.ActiveSceneName(), c.after);
        if (c.openPanel && world.ActiveSceneName() == c.scene) {
            EXPECT_FALSE(At(c.openPanel)->ActiveSelf());
        }
        EXPECT_FALSE(world.QuitRequested());
    }
}

// On the start screen the back key leaves the game through the ad manager.
TEST_F(MenusTest, TheBackKeyOnTheStartScreenQuits) {
    Enter("MainMenu");
    PressBack();
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_TRUE(log.Contains("onQuitGame===>>>False", LogLevel::Error));
}

// In a level with the result panel up, back is the panel's way out: the
// native patch is closed and the garage opens.
TEST_F(MenusTest, TheBackKeyOnTheResultPanel) {
    Enter("Scene_1", true);
    world.Find("GameController")->GetComponent<GameController>()->EndGame(false);
    host.calls.clear();
    PressBack();
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Garage");
    EXPECT_EQ(host.Count("activity.closeNativePatch(10001)"), 1);
}

TEST(StorePageTest, ThePageIsBuiltFromCheckedParts) {
    struct Case {
        const char* address;
        const char* id;
        const char* page;  // none: refused
    } cases[] = {
        {"https://play.google.com", "com.pelmora.skyguard", kPage},
        {"https://store.example.cn:8443", "a.b_2",
         "https://store.example.cn:8443/store/apps/details?id=a.b_2"},
        {"https://play.google.com", "", nullptr},
        {"https://play.google.com", "skyguard", nullptr},
        {"https://play.google.com", "com..skyguard", nullptr},
        {"https://play.google.com", "com.9lives", nullptr},
        {"https://play.google.com", "com.x&referrer=evil", nullptr},
        {"https://play.google.com", "com.x y", nullptr},
        {"https://play.google.com", "com.x/../y", nullptr},
        {"https://play.google.com", "com.x\n", nullptr},
        {"https://play.google.com", "com.", nullptr},
        {"http://play.google.com", "com.pelmora.skyguard", nullptr},
        {"https://", "com.pelmora.skyguard", nullptr},
        {"https://play.google.com/", "com.pelmora.skyguard", nullptr},
        {"https://play.google.com/x?y=", "com.pelmora.skyguard", nullptr},
        {"https://user@play.google.com", "com.pelmora.skyguard", nullptr},
        {"https://play.google.com:", "com.pelmora.skyguard", nullptr},
        {"javascript:alert(1)", "com.pelmora.skyguard", nullptr},
        {"https://-x.com", "com.pelmora.skyguard", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << " " << c.id);
        std::string error;
        std::optional<std::string> page = StorePage::Page(c.address, c.id, error);
        if (c.page) {
            EXPECT_EQ(page, std::optional<std::string>(c.page));
        } else {
            EXPECT_EQ(page, std::nullopt);
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    EXPECT_EQ(StorePage::Page("https://play.google.com", std::string(300, 'a') + ".b", error),
              std::nullopt);
}

// The shipped setting gives the page; a malformed package identifier is
// refused with an error line and opens nothing.
TEST(StorePageTest, OpenUsesTheSettingAndTheIdentifier) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::string id = Application::Identifier();
    LogCapture log;
    EXPECT_TRUE(StorePage::Open());
    Application::SetIdentifier("com.x\"; rm -rf ~");
    EXPECT_FALSE(StorePage::Open());
    Application::SetIdentifier(id);
    Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + id});
    EXPECT_TRUE(log.Contains("store page refused: the package identifier", LogLevel::Error));
}

}  // namespace
