// The whole run from outside: the skyguard program with the ads demo scene,
// driven through the automation protocol. The player presses the reward
// button; the desktop host shows the rewarded video (or, without fill, the
// "暂无广告资源" toast) and the scene's reward label shows the outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/program.h"

namespace {

using testsupport::Json;
using Session = testsupport::Program;

class AdsDemoRun : public ::testing::Test {
protected:
    static Json Step(Session& s, int frames) {
        return s.Ask({{"cmd", "step"}, {"frames", frames}});
    }
    static std::string RewardLabel(Session& s) {
        Json a = s.Ask({{"cmd", "get"},
                        {"path", "Canvas/Panel/Reward/Text"},
                        {"component", "Text"},
                        {"field", "text"}});
        return a.value("value", std::string("<none>"));
    }
    static Json Screen(Session& s) { return s.Ask({{"cmd", "host"}}).value("screen", Json()); }
    static Json Click(Session& s) {
        return s.Ask({{"cmd", "click"}, {"path", "Canvas/Panel/WatchButton"}});
    }
    testsupport::TempDir data{"skyguard-ads"};
    const std::string dataDir = data.String();
};

TEST_F(AdsDemoRun, WatchedRewardVideoGrantsTheReward) {
    Session s({"--automation", "--scene", "AdsDemo", "--ads", "live", "--data-dir", dataDir});
    ASSERT_TRUE(s.Started());
    Step(s, 10);
    EXPECT_EQ(RewardLabel(s), "奖励: 0");
    ASSERT_EQ(Click(s)["ok"], true);
    Step(s, 2);
    Json screen = Screen(s);
    EXPECT_EQ(screen["ad"], "reward");
    EXPECT_EQ(screen["adParam"], 101);
    EXPECT_EQ(RewardLabel(s), "奖励: 0");  // not before the video ends

    ASSERT_EQ(s.Ask({{"cmd", "ad"}, {"action", "finish"}})["ok"], true);
    Step(s, 1);
    EXPECT_EQ(RewardLabel(s), "奖励: 1");
    EXPECT_TRUE(Screen(s)["ad"].is_null());
    Json calls = s.Ask({{"cmd", "host"}})["calls"];
    EXPECT_NE(
        std::find(calls.begin(), calls.end(),
                  Json{{"target", "activity"}, {"method", "showRewardVideo"}, {"args", {101}}}),
        calls.end());

    // A video closed early grants nothing; the next watched one does.
    Click(s);
    Step(s, 2);
    ASSERT_EQ(s.Ask({{"cmd", "ad"}, {"action", "close"}})["ok"], true);
    Step(s, 1);
    EXPECT_EQ(RewardLabel(s), "奖励: 1");
    Click(s);
    Step(s, 6 * 60 + 2);  // the host's video plays out by itself
    EXPECT_EQ(RewardLabel(s), "奖励: 2");
}

TEST_F(AdsDemoRun, NoFillShowsTheToastAndGrantsNothing) {
    Session s({"--automation", "--scene", "AdsDemo", "--ads", "nofill", "--data-dir", dataDir});
    ASSERT_TRUE(s.Started());
    Step(s, 10);
    ASSERT_EQ(Click(s)["ok"], true);
    Step(s, 2);
    Json screen = Screen(s);
    EXPECT_TRUE(screen["ad"].is_null());
    EXPECT_EQ(screen["toast"], "暂无广告资源");
    Step(s, 60);
    EXPECT_EQ(RewardLabel(s), "奖励: 0");
    Json lines = s.Ask({{"cmd", "log"}})["lines"];
    bool failed = false;
    for (const Json& l : lines)
        failed |= l["text"].get<std::string>().rfind("Torvik_onAdFailed:", 0) == 0;
    EXPECT_TRUE(failed);
    Step(s, 3 * 60);
    EXPECT_EQ(Screen(s)["toast"], "");  // a short toast
}

}  // namespace
