// The host's ad results, delivered as host messages to "SDKManager": the
// callback tables, the banner around the native patch, the no-fill toast,
// the log lines, and malformed messages.
#include <gtest/gtest.h>

#include "ads/ads_mgr.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"
#include "support/game_fixture.h"
#include "support/recording_host.h"

namespace {

// Each test fills the ad manager's callback tables, either through a request or by writing an
// entry directly, then posts a result message and runs one frame so that the message is delivered.
// Actions made by Act append their name to ran, so order and repeats can be compared as a list of
// strings. The recording host and the log give the other two outcomes. SetUp leaves both empty
// after the manager's first frame, so what a test finds there comes from its own steps.
class AdsCallbacks : public testsupport::GameFixture {
protected:
    AdsCallbacks() : GameFixture(Host::Recording) {}
    AdsMgr* ads = nullptr;
    std::vector<std::string> ran;  // actions run, by name

    void SetUp() override {
        ads = world.CreateObject("Ads")->AddComponent<AdsMgr>();
        // Set before the first frame, because outside test mode requests store their action and go
        // to the host instead of running it at once.
        ads->isEditor = false;
        HeadlessDriver(world).Step();
        // The first frame asks the host for its channel; dropping that call lets tests compare
        // host.calls as a whole.
        host.calls.clear();
        log.Clear();
    }
    AdsMgr::Action Act(std::string name) {
        // The name is captured by value because the action outlives this call; it stays in a table
        // until a message runs it.
        return [this, name] { ran.push_back(name); };
    }
    // The param is pasted in unescaped, so it must not contain quotes or backslashes.
    static std::string Record(const std::string& param) {
        return R"({"type":"t","param":")" + param + R"(","msg":"m"})";
    }
    void Send(const std::string& method, const std::string& text) {
        // Post only queues the message; the handler runs in the frame that follows. A failed
        // assertion here leaves Send, not the calling test.
        ASSERT_TRUE(world.HostMessages().Post("SDKManager", method, text));
        HeadlessDriver(world).Step();
    }
};

// Both requests use key 101, so the second overwrites the first one's action while both still
// reach the host. Completion leaves the entry in place, so each of the two messages runs "second".
TEST_F(AdsCallbacks, SecondRewardRequestReplacesTheFirstAndCompletesTwice) {
    ads->RequestRewardVideoAd(Act("first"));
    ads->RequestRewardVideoAd(Act("second"));
    Send("onAdComplete", Record("101"));
    Send("onAdComplete", Record("101"));  // the entry is not cleared
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "second"}));
    EXPECT_EQ(host.With("activity.showRewardVideo"),
              std::vector<std::string>(2, "activity.showRewardVideo(101)"));
}

TEST_F(AdsCallbacks, CompleteWritesItsTraceLines) {
    ads->RequestRewardVideoAd(Act("reward"));
    // Drops the request's own log lines, leaving those of the completion.
    log.Clear();
    Send("onAdComplete", R"({"type":"reward","param":"101","msg":"done"})");
    std::vector<std::string> lines;
    // rfind with position 0 can match only at the start of the text, so this keeps lines by prefix
    // and drops the rest, in log order.
    for (const auto& l : log.Lines())
        if (l.text.rfind("Torvik_", 0) == 0 || l.text.rfind("Vabo", 0) == 0 ||
            l.text.rfind("===", 0) == 0)
            lines.push_back(std::string(Log::LevelName(l.level)) + " " + l.text);
    // The whole list is compared, so order and level count too: the raw record, its three fields,
    // the parsed key, then the steps 1 to 3 on the way to the action.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         std::string(Log::LevelName(LogLevel::Info)) +
                             R"( Torvik_onAdComplete:{"type":"reward","param":"101","msg":"done"})",
                         std::string(Log::LevelName(LogLevel::Info)) + " Vabo :reward",
                         std::string(Log::LevelName(LogLevel::Info)) + " Vabo :101",
                         std::string(Log::LevelName(LogLevel::Info)) + " Vabo :done",
                         std::string(Log::LevelName(LogLevel::Error)) + " ===>>>101",
                         std::string(Log::LevelName(LogLevel::Error)) + " ===>>>1",
                         std::string(Log::LevelName(LogLevel::Error)) + " ===>>>2",
                         std::string(Log::LevelName(LogLevel::Error)) + " ===>>>3",
                     }));
    log.Clear();
    // Contains looks for a part of a line, so keys 5 and 6 are used here: with 101, the line
    // "===>>>101" would also match "===>>>1".
    ads->onAdCompleteDic[5] = nullptr;  // an entry with no action: 1 and 2, no 3
    Send("onAdComplete", Record("5"));
    EXPECT_TRUE(log.Contains("===>>>2"));
    EXPECT_FALSE(log.Contains("===>>>3"));
    log.Clear();
    Send("onAdComplete", Record("6"));  // no entry
    EXPECT_TRUE(log.Contains("===>>>6"));
    EXPECT_FALSE(log.Contains("===>>>1"));
}

// One request stores the action under key 1 in both the failed and the close table. The four
// messages give run, run, nothing, run: three entries in ran.
TEST_F(AdsCallbacks, InterstitialActionRunsFromFailedAndFromClosedOnce) {
    ads->RequestNativeInterstitialAd(Act("after"));
    Send("onAdFailed", Record("1"));
    Send("onAdClose", Record("1"));
    Send("onAdClose", Record("1"));   // cleared to none by the first close
    Send("onAdFailed", Record("1"));  // the failed entry stays
    EXPECT_EQ(ran, (std::vector<std::string>{"after", "after", "after"}));
    // The key is counted first because operator[] on the next line would insert a missing one and
    // hide its absence.
    ASSERT_EQ(ads->onAdCloseDic.count(1), 1u);  // the key stays, with no action
    EXPECT_FALSE(ads->onAdCloseDic[1]);
}

// A request with no action still writes both tables, so an older action can't run for a newer ad.
TEST_F(AdsCallbacks, InterstitialWithoutActionReplacesAPendingOne) {
    ads->RequestNativeInterstitialAd(Act("pending"));
    ads->RequestNativeInterstitialAd(nullptr);
    Send("onAdFailed", Record("1"));
    Send("onAdClose", Record("1"));
    EXPECT_TRUE(ran.empty());
}

// The action requests again while it is running, which writes key 1 of the close table anew. The
// close must therefore clear its entry before it runs the action; clearing afterwards would wipe
// "second", and the second close would run nothing.
TEST_F(AdsCallbacks, ActionThatRequestsAgainKeepsItsNewEntry) {
    ads->RequestNativeInterstitialAd([this] {
        ran.push_back("first");
        ads->RequestNativeInterstitialAd(Act("second"));
    });
    Send("onAdClose", Record("1"));
    Send("onAdClose", Record("1"));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AdsCallbacks, FailedRewardShowsTheToastByTextOnly) {
    ads->RequestRewardVideoAd(Act("reward"));
    // Failure looks in its own table, so the reward action stored for completion is not touched by
    // it.
    ads->onAdFailedDic[101] = Act("failed 101");
    Send("onAdFailed", Record("101"));
    EXPECT_EQ(host.With("activity.showToast"),
              std::vector<std::string>{R"(activity.showToast("暂无广告资源"))"});
    // "0101" parses to 101 and so finds the same action, but the toast depends on the param's
    // exact text.
    Send("onAdFailed", Record("0101"));  // the same key, another text: no toast
    EXPECT_EQ(host.Count("activity.showToast"), 1);
    EXPECT_EQ(ran,
              (std::vector<std::string>{"failed 101", "failed 101"}));  // the reward did not run
    Send("onAdComplete", Record("101"));  // still stored for a later completion
    EXPECT_EQ(ran.back(), "reward");
}

TEST_F(AdsCallbacks, ShowRunsItsEntryAndKeepsIt) {
    ads->onAdShowDic[7] = Act("shown");
    Send("onAdShow", Record("7"));
    Send("onAdShow", Record("7"));
    Send("onAdReady", Record("7"));
    // The click handler only logs its text, so it need not be a JSON record.
    Send("onAdClick", "anything at all");
    EXPECT_EQ(ran, (std::vector<std::string>{"shown", "shown"}));
    EXPECT_TRUE(log.Contains(std::string("Torvik_onAdReady:") + Record("7"), LogLevel::Info));
    EXPECT_TRUE(log.Contains("Torvik_onAdClick:anything at all", LogLevel::Info));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AdsCallbacks, NativePatchPausesAndResumesTheBanner) {
    // The patch's messages carry no banner param; the manager closes and shows the banner with
    // this stored one.
    ads->m_BannerAdParam = 3;
    Send("onAdShow", Record("10001"));
    EXPECT_EQ(host.calls, std::vector<std::string>{"activity.closeBanner(3)"});
    EXPECT_FALSE(ads->isRefreshBanner);
    // Longer than the 15 s refresh period, so a refresh that was still active would show up as a
    // second call.
    HeadlessDriver(world).RunSeconds(20);
    EXPECT_EQ(host.calls.size(), 1u);  // no refresh while the patch is up
    Send("onAdClose", Record("10001"));
    EXPECT_EQ(host.calls.back(), "activity.showBanner(3)");
    EXPECT_TRUE(ads->isRefreshBanner);
    // Without the restart the 20 s already spent would make a refresh due at once. 14.9 s stays
    // short of it and the further 0.2 s passes 15 s.
    HeadlessDriver(world).RunSeconds(14.9f);  // the 15 s count restarted at the close
    EXPECT_EQ(host.calls.size(), 2u);
    HeadlessDriver(world).RunSeconds(0.2f);
    EXPECT_EQ(host.With("activity.showBanner"),
              std::vector<std::string>(2, "activity.showBanner(3)"));
}

// Malformed messages: an error line, no action, nothing cleared, the banner untouched.
TEST_F(AdsCallbacks, MalformedMessagesChangeNothing) {
    // Well-formed JSON with a valid param, so its length is the only ground for refusing it.
    const std::string big = R"({"param":"101","msg":")" + std::string(20000, 'x') + "\"}";
    const struct {
        std::string text;
        const char* error;
    } table[] = {
        {"not json", "unreadable callback record"},
        {"", "unreadable callback record"},
        {"[\"101\"]", "unreadable callback record"},
        {R"({"param":101})", "unreadable callback record"},
        {R"({"param":null})", "unreadable callback record"},
        {R"({"param":"101")", "unreadable callback record"},
        {"{}", "is missing or not a decimal int32"},
        {R"({"param":""})", "is missing or not a decimal int32"},
        {R"({"param":"abc"})", "is missing or not a decimal int32"},
        {R"({"param":"101x"})", "is missing or not a decimal int32"},
        {R"({"param":" 101"})", "is missing or not a decimal int32"},
        {R"({"param":"+101"})", "is missing or not a decimal int32"},
        {R"({"param":"1.0"})", "is missing or not a decimal int32"},
        {R"({"param":"0x65"})", "is missing or not a decimal int32"},
        {R"({"param":"2147483648"})", "is missing or not a decimal int32"},
        {R"({"param":"-2147483649"})", "is missing or not a decimal int32"},
        {big, "is over the limit"},
    };
    // The click handler is left out because it accepts arbitrary text.
    const char* methods[] = {"onAdShow", "onAdClose", "onAdFailed", "onAdComplete", "onAdReady"};
    for (const auto& row : table) {
        for (const char* method : methods) {
            // Everything is filled again for each pair of row and method, so every handler has an
            // action it could wrongly run or clear.
            ads->onAdShowDic[10001] = Act("show");
            ads->RequestRewardVideoAd(Act("reward"));
            ads->RequestNativeInterstitialAd(Act("interstitial"));
            ads->onAdFailedDic[101] = Act("failed");
            ads->onAdCloseDic[101] = Act("close");
            ads->onAdCloseDic[10001] = Act("close patch");
            // Turns the refresh on and restarts its count, so that no refresh falls due in the
            // frame Send runs. The banner call it makes is cleared below.
            ads->OnUpdateBannerPaused(false, 5);
            host.calls.clear();
            log.Clear();
            ran.clear();
            Send(method, row.text);
            // Cut to 40 characters so that a failure on the oversized row stays readable.
            const std::string what = std::string(method) + " " + row.text.substr(0, 40);
            EXPECT_TRUE(ran.empty()) << what;
            // The close table is checked because a valid close clears its entry.
            EXPECT_TRUE(ads->onAdCloseDic[1] && ads->onAdCloseDic[101] && ads->onAdCloseDic[10001])
                << what;
            EXPECT_TRUE(ads->isRefreshBanner) << what;
            EXPECT_TRUE(host.calls.empty()) << what;
            // onAdReady runs no action by key, so no error is demanded of it for a bad number; an
            // unreadable or oversized record must still be reported.
            if (std::string(method) != "onAdReady" ||
                std::string(row.error) != "is missing or not a decimal int32") {
                // Level, method and reason must all be found in the same line, not spread over
                // several.
                bool found = false;
                for (const auto& l : log.Lines())
                    found |= l.level == LogLevel::Error &&
                             l.text.find(std::string("AdsMgr: ") + method) == 0 &&
                             l.text.find(row.error) != std::string::npos;
                EXPECT_TRUE(found) << what;
            }
            // The raw text is traced before it is checked, so even a refused message leaves this
            // line.
            EXPECT_TRUE(log.Contains(std::string("Torvik_") + method + ":", LogLevel::Info))
                << what;
        }
    }
    // A bad param after the "Vabo" lines of onAdComplete.
    log.Clear();
    // The fields are logged before the param is parsed, so "zz" appears there while no parsed key
    // follows.
    Send("onAdComplete", R"({"type":"a","param":"zz","msg":"b"})");
    EXPECT_TRUE(log.Contains("Vabo :zz"));
    EXPECT_FALSE(log.Contains("===>>>"));
}

// The whole text must be an optional minus and ASCII digits. Leading zeros are accepted, so "0101"
// gives 101, while a plus sign, spaces, exponents and digits of other scripts are refused. The
// int32 limits themselves pass; 2147483648, one above the maximum, gives no value instead of
// wrapping.
TEST(AdsParam, DecimalInt32Only) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } table[] = {
        {"101", 101},
        {"0101", 101},
        {"0", 0},
        {"-5", -5},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"", {}},
        {"-", {}},
        {"1e2", {}},
        {"101 ", {}},
        {"٣", {}},
        {"2147483648", {}},
        {"+1", {}},
    };
    for (const auto& row : table) EXPECT_EQ(AdsMgr::ParseParam(row.text), row.value) << row.text;
}

}  // namespace
