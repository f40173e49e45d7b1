// AdsMgr against a recording host: test mode, the channel's placements, the
// banner and its refresh, requests and their log lines, the exit, and the
// one ad manager of a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads_mgr.h"
#include "platform/app.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/world.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"

namespace {

// 1/16 s frames add up exactly, so "after 15 s" is an exact frame.
constexpr float kDt = 0.0625f;

// Runs the manager in frames of fixed length against a recording host. A test calls Make, adjusts
// the manager's fields and only then runs Frames, because the channel query and the placements'
// setup happen in the first frame.
class AdsMgrTest : public testsupport::GameFixture {
protected:
    AdsMgrTest() : GameFixture(Host::Recording) {}

    // The channel and the test mode flag must both be in place before a frame runs, since they
    // decide whether placements are set up.
    AdsMgr* Make(bool editor, const std::string& channel = "desktop") {
        host.channel = channel;
        auto* ads = world.CreateObject("Ads")->AddComponent<AdsMgr>();
        ads->isEditor = editor;
        return ads;
    }
    // 16 frames make one second. The world keeps its time between calls, so Frames(1) followed by
    // Frames(239) reaches 15 s.
    void Frames(int n) { HeadlessDriver(world, kDt).Run(n); }
};

TEST_F(AdsMgrTest, TestModeOnlyLogsAndRunsActionsAtOnce) {
    AdsMgr* ads = Make(true, "xiaomi");
    // Event names come from this table by type; type 3 is given a row and type 4 is not.
    ads->tdDataItems = {{AdsMgr::TDDataType{3}, "evt_three"}};
    Frames(1);
    EXPECT_EQ(host.calls,
              std::vector<std::string>{"activity.getChannel()"});  // the channel is still asked
    EXPECT_EQ(ads->channel, "xiaomi");

    int ran = 0;
    ads->RequestRewardVideoAd([&] { ++ran; });
    // Adding 10 here and 1 above makes the sum tell which actions ran: 11 means each ran once.
    ads->RequestNativeInterstitialAd([&] { ran += 10; });
    ads->RequestNativeInterstitialAd(nullptr);  // no action: nothing to run, no crash
    EXPECT_EQ(ran, 11);
    // The actions ran inside the requests, so nothing may be left for a later host message to run
    // again.
    EXPECT_TRUE(ads->onAdCompleteDic.empty());
    EXPECT_TRUE(ads->onAdFailedDic.empty());
    EXPECT_TRUE(ads->onAdCloseDic.empty());

    ads->RequestAds(AdsMgr::AdsType::ShowNativePatch, AdsMgr::m_PatchAdParam);
    EXPECT_TRUE(
        log.Contains("OnAdRequest------Type: ShowNativePatch Param: 10001", LogLevel::Error));
    ads->ShowPrivacyDialog(0);
    Frames(15 * 16);  // the banner refresh falls due: logged only
    EXPECT_TRUE(log.Contains("OnAdRequest------Type: ShowBanner Param: 0", LogLevel::Error));
    // The patch request, the privacy dialog and the banner refresh all stayed away from the host.
    EXPECT_EQ(host.calls, std::vector<std::string>{"activity.getChannel()"});

    // Events and toasts do reach the host in test mode, unlike ad requests. With no second
    // argument the event carries "1:1".
    ads->ReportTalkingDataEvent(AdsMgr::TDDataType{3});
    ads->ReportTalkingDataEvent(AdsMgr::TDDataType{4}, "no row");  // no row for type 4: nothing
    world.HostMessages().Post("SDKManager", "onAdFailed",
                              R"({"param":"101"})");  // toast through ShowToast
    Frames(1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"activity.getChannel()",
                                                    R"(activity.tdEvent("evt_three","1:1"))",
                                                    R"(activity.showToast("暂无广告资源"))"}));
}

// One row of the channel table: what the host answers, the mode, and whether placements are
// expected.
struct ChannelCase {
    const char* channel;
    bool editor;
    bool setsUp;
};

// Takes Make and Frames from the plain fixture and adds the channel row as its parameter.
class AdsMgrChannel : public AdsMgrTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(AdsMgrChannel, OnlyExactXiaomiOutsideTestModeSetsUpPlacements) {
    const ChannelCase c = GetParam();
    Make(c.editor, c.channel);
    Frames(1);
    // All four setup methods begin with this text, so one query collects them in call order.
    const std::vector<std::string> inits = host.With("activity.init");
    if (!c.setsUp) {
        EXPECT_TRUE(inits.empty());
        // With the frame above this makes 239 frames, 14.9375 s; the next one reaches 15 s
        // exactly. In test mode that refresh is only logged, hence the expected count of 0.
        Frames(15 * 16 - 2);  // no early banner: the first one is the 15 s refresh
        EXPECT_EQ(host.Count("activity.showBanner"), 0);
        Frames(1);
        EXPECT_EQ(host.With("activity.showBanner"),
                  std::vector<std::string>(c.editor ? 0 : 1, "activity.showBanner(0)"));
        return;
    }
    std::string error;
    // The expected ids are read through the same loader as the manager's, so changing the data
    // file does not break this test.
    const std::optional<AdsPlacements> ids = AdsPlacements::Load(error);
    ASSERT_TRUE(ids) << error;
    // The numbers 0, 1, 101 and 10001 are the params that requests and result messages use later
    // for the banner, interstitial, reward and patch, so they must agree with the callback tables'
    // keys.
    EXPECT_EQ(
        inits,
        (std::vector<std::string>{
            "activity.initNativeBanner(\"" + ids->nativeBanner + "\",\"16120\",0,-1)",
            "activity.initNativeInterstitialAd(\"" + ids->nativeInterstitial + "\",\"16122\",1,-1)",
            "activity.initRewardVideo(\"" + ids->rewardVideo + "\",\"16123\",101,-1)",
            "activity.initNativePatch(\"" + ids->nativePatch + "\",\"16121   \",10001,-1)",
        }));
    // The first banner comes between 22 and 26 frames after the start, long before the 15 s
    // refresh.
    Frames(21);  // 1.375 s
    EXPECT_EQ(host.Count("activity.showBanner"), 0);
    Frames(4);  // 1.625 s
    EXPECT_EQ(host.With("activity.showBanner"), std::vector<std::string>{"activity.showBanner(0)"});
}

// The near misses differ from "xiaomi" only in letter case or by one space, which rules out
// trimming and case folding. The last row has the exact name but is in test mode, so it sets up
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Channels, AdsMgrChannel,
    ::testing::Values(ChannelCase{"xiaomi", false, true}, ChannelCase{"Xiaomi", false, false},
                      ChannelCase{"xiaomi ", false, false}, ChannelCase{" xiaomi", false, false},
                      ChannelCase{"XIAOMI", false, false}, ChannelCase{"", false, false},
                      ChannelCase{"desktop", false, false}, ChannelCase{"xiaomi", true, false}));

TEST(AdsPlacementsFile, FormsAreChecked) {
    // 32 lower-case hex digits, the form each id must have after its prefix; the reward id has no
    // prefix.
    const std::string hex = "0123456789abcdef0123456789abcdef";
    // Only the banner and the reward vary. The other two ids stay valid, so an error can be traced
    // to the field under test.
    auto text = [&](const std::string& banner, const std::string& reward) {
        return "{\"nativeBanner\":\"" + banner + "\",\"nativeInterstitial\":\"NativeStyle4_" + hex +
               "\",\"rewardVideo\":\"" + reward + "\",\"nativePatch\":\"NativePatch1_" + hex +
               "\"}";
    };
    std::string error;
    // Shows that the helper's text is accepted as it stands, so each refusal below is due to its
    // one change.
    EXPECT_TRUE(AdsPlacements::FromText(text("NativeBanner1_" + hex, hex), error)) << error;
    const struct {
        std::string text;
        // The field that the error has to name. When several are missing it is the first one
        // absent, here the interstitial's.
        const char* field;
    } bad[] = {
        {text("NativeBanner1_" + hex.substr(1), hex), "nativeBanner"},  // 31 digits
        {text("NativeBanner1_0123456789ABCDEF0123456789abcdef", hex),
         "nativeBanner"},                                                    // upper case
        {text("NativeBanner2_" + hex, hex), "nativeBanner"},                 // wrong prefix
        {text("NativeBanner1_" + hex, "x" + hex.substr(1)), "rewardVideo"},  // not hex
        {R"({"nativeBanner":"NativeBanner1_)" + hex + R"("})",
         "nativeInterstitial"},  // missing fields
        {"not json", ""},
        {"[]", ""},
    };
    for (const auto& b : bad) {
        // Cleared so that the previous row's message can't satisfy the searches below.
        error.clear();
        EXPECT_FALSE(AdsPlacements::FromText(b.text, error)) << b.text;
        EXPECT_NE(error.find("data/ads_placements.json"), std::string::npos) << error;
        EXPECT_NE(error.find(b.field), std::string::npos) << error;
    }
}

TEST_F(AdsMgrTest, MissingPlacementsFileIsAnErrorAndSetsUpNothing) {
    {
        // Declared before the root scope, so the scope ends first and the directory is still there
        // while it is the asset root.
        const testsupport::TempDir empty("ads-no-assets");
        const testsupport::AssetRootScope root(empty.String());
        Make(false, "xiaomi");
        // The frames must run inside this block, because the file is looked for during a frame and
        // not in Make.
        Frames(40);
    }
    EXPECT_TRUE(log.Contains(
        "AdsMgr: no ad placements set up: data/ads_placements.json: not found or unreadable",
        LogLevel::Error));
    EXPECT_EQ(host.Count("activity.init"), 0);
}

TEST_F(AdsMgrTest, RequestAdsLogsEveryTypeAndCallsItsHostMethod) {
    AdsMgr* ads = Make(false);
    Frames(1);
    // Drops the channel query of the first frame.
    host.calls.clear();
    const struct {
        // Plain numbers instead of enum names, so the table also fixes each type's value. 13 and
        // -1 lie outside the named types and are logged as numbers.
        std::int32_t type;
        const char* name;
        const char* call;  // none: no host call
    } table[] = {
        {0, "Null", nullptr},
        {1, "ShowBanner", "activity.showBanner(7)"},
        {2, "CloseBanner", "activity.closeBanner(7)"},
        {3, "ShowNativeBanner", "activity.showNativeBanner(7)"},
        {4, "CloseNativeBanner", "activity.closeNativeBanner(7)"},
        {5, "ShowInterstitialAd", "activity.showInterstitialAd(7)"},
        {6, "ShowReward", "activity.showRewardVideo(7)"},
        {7, "ShowFullScreenVideo", "activity.showFullVideo(7)"},
        {8, "ShowNativeInterstitialAd", "activity.showNativeInterstitialAd(7)"},
        {9, "ShowSplashAd", "activity.showSplashAd()"},
        {10, "ShowMultipleNativeInterstitialAd", "activity.showMultipleNativeInterstitialAd(7)"},
        {11, "ShowNativePatch", "activity.showNativePatch(7)"},
        {12, "CloseNativePatch", "activity.closeNativePatch(7)"},
        {13, "13", nullptr},
        {-1, "-1", nullptr},
    };
    for (const auto& row : table) {
        // Cleared for each row, so the comparison below also catches a call too many.
        host.calls.clear();
        log.Clear();
        // Param 7 is logged for every type, even for the splash ad, whose host method takes no
        // argument.
        ads->RequestAds(static_cast<AdsMgr::AdsType>(row.type), 7);
        EXPECT_TRUE(log.Contains(std::string("OnAdRequest------Type: ") + row.name + " Param: 7",
                                 LogLevel::Error))
            << row.type;
        EXPECT_EQ(host.calls,
                  row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{})
            << row.type;
    }
    log.Clear();
    // The reward request goes through the same logging path, with 101 as its param.
    ads->RequestRewardVideoAd([] {});
    EXPECT_TRUE(log.Contains("OnAdRequest------Type: ShowReward Param: 101", LogLevel::Error));
}

TEST_F(AdsMgrTest, WithoutHostActivityRequestsOnlyLog) {
    // Must be set before the first frame, which is when the channel is asked for.
    host.hasActivity = false;
    AdsMgr* ads = Make(false);
    Frames(1);
    EXPECT_TRUE(log.Contains("AdsMgr: no host activity to ask for the channel", LogLevel::Error));
    EXPECT_EQ(ads->channel, "");
    ads->RequestAds(AdsMgr::AdsType::ShowBanner, 1);
    ads->ShowPrivacyDialog(1);
    // The request is logged before the host is needed, so the line appears even though nothing can
    // be called.
    EXPECT_TRUE(log.Contains("OnAdRequest------Type: ShowBanner Param: 1"));
    EXPECT_TRUE(log.Contains("AdsMgr: no host activity for showPrivacyDialog", LogLevel::Error));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AdsMgrTest, BannerRefreshesEvery15SecondsAndStopsWhenPaused) {
    AdsMgr* ads = Make(false);
    // The refresh uses this stored param; the 9 and 2 passed below are those of the direct pause
    // and resume calls.
    ads->m_BannerAdParam = 4;
    // 239 frames are 14.9375 s, one frame short of the period.
    Frames(15 * 16 - 1);
    EXPECT_EQ(host.Count("activity.showBanner"), 0);
    Frames(1);  // exactly 15 s: equal counts
    EXPECT_EQ(host.With("activity.showBanner"), std::vector<std::string>{"activity.showBanner(4)"});
    // A second full period gives a second call, so the count starts again after each refresh.
    Frames(15 * 16);
    EXPECT_EQ(host.Count("activity.showBanner"), 2);

    ads->OnUpdateBannerPaused(true, 9);
    EXPECT_EQ(host.calls.back(), "activity.closeBanner(9)");
    EXPECT_FALSE(ads->isRefreshBanner);
    // Three whole periods while paused; a refresh that kept running would add three calls.
    Frames(3 * 15 * 16);
    EXPECT_EQ(host.Count("activity.showBanner"), 2);  // no request until the next show

    Frames(5 * 16);
    ads->OnUpdateBannerPaused(false, 9);  // shows now and restarts the count
    EXPECT_EQ(host.calls.back(), "activity.showBanner(9)");
    // The resume made the third call itself. One frame short of 15 s after it there is still no
    // fourth, so the time spent paused does not count.
    Frames(15 * 16 - 1);
    EXPECT_EQ(host.Count("activity.showBanner"), 3);
    Frames(1);
    EXPECT_EQ(host.Count("activity.showBanner"), 4);

    // With this flag, pause and resume use the native banner's methods instead of the plain ones.
    ads->isNativeBanner = true;
    ads->OnUpdateBannerPaused(true, 2);
    ads->OnUpdateBannerPaused(false, 2);
    EXPECT_EQ(host.With("activity.closeNativeBanner"),
              std::vector<std::string>{"activity.closeNativeBanner(2)"});
    EXPECT_EQ(host.With("activity.showNativeBanner"),
              std::vector<std::string>{"activity.showNativeBanner(2)"});
}

// In test mode the manager asks the world itself to quit and leaves the host out of it.
TEST_F(AdsMgrTest, QuitInTestModeLogsAndQuits) {
    AdsMgr* ads = Make(true);
    Frames(1);
    ads->Quit();
    EXPECT_TRUE(log.Contains("onQuitGame===>>>False", LogLevel::Error));
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(host.Count("activity.onQuitGame"), 0);
}

// The flag turns the exit over: the host gets the call, while the world keeps running until the
// host acts.
TEST_F(AdsMgrTest, QuitByPlatformLeavesTheExitToTheHost) {
    AdsMgr* ads = Make(false);
    ads->isQuitByPlatform = true;
    Frames(1);
    ads->Quit();
    EXPECT_FALSE(log.Contains("onQuitGame===>>>"));
    EXPECT_FALSE(world.QuitRequested());
    EXPECT_EQ(host.With("activity.onQuitGame"), std::vector<std::string>{"activity.onQuitGame()"});
}

// The argument is passed to the host unchanged, once for each call.
TEST_F(AdsMgrTest, PrivacyDialogOutsideTestMode) {
    AdsMgr* ads = Make(false);
    Frames(1);
    ads->ShowPrivacyDialog(0);
    ads->ShowPrivacyDialog(1);
    EXPECT_EQ(host.With("activity.showPrivacyDialog"),
              (std::vector<std::string>{"activity.showPrivacyDialog(0)",
                                        "activity.showPrivacyDialog(1)"}));
}

TEST_F(AdsMgrTest, OneAdManagerServesTheRun) {
    // Only this scene sets isEditor to false, and the check below relies on it.
    const std::string first =
        R"({"objects":[{"name":"Ads","components":[{"type":"AdsMgr","isEditor":false}]}]})";
    const std::string second =
        R"({"objects":[{"name":"Other","components":[{"type":"AdsMgr"}]},{"name":"Plain"}]})";
    ASSERT_TRUE(world.LoadSceneFromText("First", first, "first"));
    Frames(1);
    AdsMgr* ads = AdsMgr::ins.get();
    // Stops here when there is no manager, since the next lines use the pointer.
    ASSERT_NE(ads, nullptr);
    // The manager's object takes the name that host messages are addressed to, whatever the scene
    // called it.
    EXPECT_EQ(ads->gameObject->name, "SDKManager");
    EXPECT_FALSE(ads->isEditor);

    ASSERT_TRUE(world.LoadSceneFromText("Second", second, "second"));
    // The copy needs frames to remove itself after the load. Comparing the pointer afterwards
    // shows that the first manager outlived the scene change.
    Frames(2);
    EXPECT_EQ(AdsMgr::ins.get(), ads);
    EXPECT_EQ(world.FindByPath("Other"), nullptr);  // the copy removed itself
    // The copy's removal must not take the rest of the second scene with it.
    EXPECT_NE(world.FindByPath("Plain"), nullptr);
    EXPECT_EQ(world.Find("SDKManager"), ads->gameObject);
    // Destroyed components are left out of the count, since they may still be listed.
    int adsCount = 0;
    for (Component* c : world.Behaviours())
        adsCount += dynamic_cast<AdsMgr*>(c) && !c->IsDestroyed() ? 1 : 0;
    EXPECT_EQ(adsCount, 1);

    // The survivor still takes the host's messages.
    int ran = 0;
    // The survivor is outside test mode, so the action is stored and runs only when the message
    // arrives.
    ads->RequestRewardVideoAd([&] { ++ran; });
    world.HostMessages().Post("SDKManager", "onAdComplete", R"({"param":"101"})");
    Frames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(host.Count("activity.getChannel"), 1);  // the copy did not start
}

}  // namespace
