// The Java bridge's checks and the desktop host behind it: what each
// simulated ad reports to "SDKManager", no fill, toasts, and the call record.
#include <gtest/gtest.h>

#include "foundation/host_classes.h"
#include "host/desktop_host.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

using Json = nlohmann::json;

namespace {

// Whether the game saw the back key in its frames.
class BackProbe : public Component {
public:
    std::vector<bool> seen;
    void Update() override { seen.push_back(Input::BackPressed()); }
};

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Java::SetBackend(nullptr);  // the desktop host
        host.Reset();
        saved = host.GetSettings();
        // The simulation on screen, unless a test asks for another kind of ads.
        DesktopHost::Settings live = saved;
        live.ads = DesktopHost::Ads::Live;
        host.Configure(live);
        activity = Java::GetStaticObject(Java::FindClass(kJavaPlayerClass), kJavaActivityField);
        ASSERT_TRUE(activity);
    }
    void TearDown() override {
        host.Configure(saved);
        host.Reset();
    }
    // The host messages sent so far, as "method param msg".
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (auto& m : world.HostMessages().Drain()) {
            EXPECT_EQ(m.object, "SDKManager");
            const Json j = Json::parse(m.text);
            out.push_back(m.method + " " + j["param"].get<std::string>() + " " +
                          j["msg"].get<std::string>());
        }
        return out;
    }
    World world;
    LogCapture log;
    DesktopHost& host = *DesktopHost::Shared();
    DesktopHost::Settings saved;
    JavaObject activity;
};

TEST_F(JavaBridgeTest, FailuresAreFalseOrNoneWithAnErrorLine) {
    EXPECT_FALSE(Java::FindClass("com.example.Missing"));
    EXPECT_FALSE(Java::Call(JavaObject{}, "showBanner", {JavaArg(1)}));
    EXPECT_FALSE(Java::Call(activity, "noSuchMethod"));
    EXPECT_FALSE(Java::Call(activity, "showBanner", {JavaArg("1")}));       // wrong argument kind
    EXPECT_FALSE(Java::CallString(activity, "showToast", {JavaArg("x")}));  // wrong result kind
    EXPECT_FALSE(Java::New("android.widget.Toast"));
    int errors = 0;
    for (const auto& l : log.Lines())
        errors += l.level == LogLevel::Error && l.text.rfind("Java: ", 0) == 0;
    EXPECT_EQ(errors, 6);
    EXPECT_TRUE(host.Calls().empty());  // nothing reached the host
}

TEST_F(JavaBridgeTest, ChannelComesFromTheSetting) {
    DesktopHost::Settings s = saved;
    s.channel = "xiaomi";
    host.Configure(s);
    EXPECT_EQ(Java::CallString(activity, "getChannel"), "xiaomi");
}

TEST_F(JavaBridgeTest, EachAdReportsAsTheHostWould) {
    using Ads = DesktopHost::Ads;
    const struct {
        const char* method;
        int param;
        Ads ads;
        const char* action;  // "finish", "close", "patch" or none
        std::vector<std::string> sent;
        const char* toast = "";
    } table[] = {
        {"showRewardVideo",
         101,
         Ads::Live,
         "finish",
         {"onAdShow 101 show", "onAdComplete 101 complete", "onAdClose 101 close"}},
        {"showRewardVideo",
         101,
         Ads::Live,
         "close",
         {"onAdShow 101 show", "onAdClose 101 closed early"}},
        {"showRewardVideo", 101, Ads::NoFill, nullptr, {"onAdFailed 101 no fill"}},
        {"showRewardVideo",
         101,
         Ads::Quiet,
         nullptr,
         {"onAdComplete 101 not shown: counted as watched", "onAdClose 101 not shown"},
         DesktopHost::kQuietRewardToast},
        {"showNativeInterstitialAd",
         1,
         Ads::Live,
         "close",
         {"onAdShow 1 show", "onAdClose 1 close"}},
        {"showNativeInterstitialAd", 1, Ads::NoFill, nullptr, {"onAdFailed 1 no fill"}},
        {"showNativeInterstitialAd", 1, Ads::Quiet, nullptr, {"onAdClose 1 not shown"}},
        {"showFullVideo", 1001, Ads::Quiet, nullptr, {"onAdClose 1001 not shown"}},
        {"showNativePatch",
         10001,
         Ads::Live,
         "patch",
         {"onAdShow 10001 show", "onAdClose 10001 close"}},
        {"showNativePatch", 10001, Ads::Quiet, nullptr, {}},
        {"showBanner", 0, Ads::Live, nullptr, {"onAdShow 0 show"}},
        {"showBanner", 0, Ads::NoFill, nullptr, {"onAdFailed 0 no fill"}},
        {"showBanner", 0, Ads::Quiet, nullptr, {}},
    };
    for (const auto& row : table) {
        host.Reset();
        DesktopHost::Settings s = saved;
        s.ads = row.ads;
        host.Configure(s);
        ASSERT_TRUE(Java::Call(activity, row.method, {JavaArg(row.param)}));
        const std::string a = row.action ? row.action : "";
        if (a == "finish") {
            EXPECT_TRUE(host.FinishAd());
        } else if (a == "close") {
            EXPECT_TRUE(host.CloseAd());
        } else if (a == "patch") {
            EXPECT_TRUE(Java::Call(activity, "closeNativePatch", {JavaArg(row.param)}));
        }
        EXPECT_EQ(Sent(), row.sent) << row.method << " ads " << int(row.ads) << " " << a;
        EXPECT_FALSE(host.Modal());
        if (row.ads == Ads::Quiet) {
            EXPECT_FALSE(host.GetBanner().shown || host.GetPatch().shown) << "nothing shown";
        }
        EXPECT_EQ(host.CurrentToast(), row.toast);
    }
}

// The splash has no param; quiet, it is not shown either.
TEST_F(JavaBridgeTest, AQuietHostShowsNoSplash) {
    DesktopHost::Settings s = saved;
    s.ads = DesktopHost::Ads::Quiet;
    host.Configure(s);
    ASSERT_TRUE(Java::Call(activity, "showSplashAd"));
    EXPECT_FALSE(host.Modal());
    EXPECT_EQ(Sent(), std::vector<std::string>{"onAdClose 0 not shown"});
}

TEST_F(JavaBridgeTest, VideoEndsByItselfAndASecondAdFails) {
    ASSERT_TRUE(Java::Call(activity, "showRewardVideo", {JavaArg(101)}));
    ASSERT_TRUE(Java::Call(activity, "showNativeInterstitialAd", {JavaArg(1)}));
    host.Advance(host.GetSettings().videoSeconds - 0.1f);
    EXPECT_EQ(host.GetScreenAd().kind, DesktopHost::AdKind::Reward);
    host.Advance(0.2f);
    EXPECT_EQ(host.GetScreenAd().kind, DesktopHost::AdKind::None);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"onAdShow 101 show", "onAdFailed 1 another ad is on screen",
                                        "onAdComplete 101 complete", "onAdClose 101 close"}));
}

TEST_F(JavaBridgeTest, ToastsFromEveryRouteShowInTurn) {
    ASSERT_TRUE(Java::Call(activity, "showToast", {JavaArg("一")}));
    JavaObject plugin = Java::New("com.pelmora.utilslibrary.Utils");
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(Java::Call(plugin, "Toast", {JavaArg("二")}));
    JavaClass toastClass = Java::FindClass("android.widget.Toast");
    JavaObject toast = Java::CallStaticObject(toastClass, "makeText",
                                              {JavaArg(activity), JavaArg("三"), JavaArg(0)});
    ASSERT_TRUE(toast);
    ASSERT_TRUE(Java::Call(toast, "show"));
    for (const char* text : {"一", "二", "三"}) {
        EXPECT_EQ(host.CurrentToast(), text);
        host.Advance(host.GetSettings().toastSeconds);
    }
    EXPECT_EQ(host.CurrentToast(), "");
    EXPECT_EQ(host.Calls().size(), 5u);  // showToast, <init>, Toast, makeText, show
    EXPECT_EQ(host.CallsJson()[3], (Json{{"target", "Toast"},
                                         {"method", "makeText"},
                                         {"args", {{{"object", "activity"}}, "三", 0}}}));
}

TEST_F(JavaBridgeTest, PrivacyDialogAndExit) {
    ASSERT_TRUE(Java::Call(activity, "showPrivacyDialog", {JavaArg(1)}));
    EXPECT_TRUE(host.Modal());
    EXPECT_EQ(host.GetDialog().type, 1);
    EXPECT_TRUE(host.CloseDialog());
    EXPECT_FALSE(host.Modal());
    ASSERT_TRUE(Java::Call(activity, "tdEvent", {JavaArg("evt"), JavaArg("1:1")}));
    EXPECT_TRUE(log.Contains("desktop host: analytics event evt \"1:1\""));
    EXPECT_FALSE(world.QuitRequested());
    ASSERT_TRUE(Java::Call(activity, "onQuitGame"));
    EXPECT_TRUE(world.QuitRequested());
}

// The back key belongs to what covers the game: it closes the dialog, or the
// full-screen ad (a video closed early grants nothing), and the game does not
// see that press. With nothing on screen the press is the game's.
TEST_F(JavaBridgeTest, TheBackKeyClosesWhatCoversTheGame) {
    struct Case {
        const char* method;  // what the game showed, or none
        int arg;
        std::vector<std::string> sent;  // after the frame (it took what came before)
        std::vector<bool> gameSees;     // in each frame the game ran
    } cases[] = {
        {"showPrivacyDialog", 0, {}, {false}},
        // The world stood still under the video in the frame of the press.
        {"showRewardVideo", 101, {"onAdClose 101 closed early"}, {}},
        {nullptr, 0, {}, {true}},
    };
    Screen::SetSize(1280, 720);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method ? c.method : "nothing");
        InputFeed::Reset();
        auto* probe = world.CreateObject("Probe")->AddComponent<BackProbe>();
        if (c.method) {
            ASSERT_TRUE(Java::Call(activity, c.method, {JavaArg(c.arg)}));
        }
        InputFeed::KeyDown(Key::Escape);
        HeadlessDriver(world).Step();
        InputFeed::KeyUp(Key::Escape);
        EXPECT_FALSE(host.Modal());
        EXPECT_EQ(probe->seen, c.gameSees);
        EXPECT_EQ(Sent(), c.sent);
        world.Destroy(probe->gameObject);
    }
    InputFeed::Reset();
}

// The native patch takes the banner's place at the bottom edge, at every
// size of the game view.
TEST_F(JavaBridgeTest, ThePatchSitsAtTheBottomEdge) {
    for (float h : {720.0f, 1080.0f, 360.0f}) {
        const float w = h * 16 / 9;
        const HostOverlayLayout l = HostOverlayLayout::For(w, h);
        EXPECT_LE(l.patch.y + l.patch.h, h) << h;
        EXPECT_GE(l.patch.y, h - 110 * h / 720) << h;
        EXPECT_NEAR(l.patch.x + l.patch.w / 2, w / 2, 0.5f) << h;
    }
}

// The privacy and age dialogs' body lines sit inside the panel's inner box,
// under its title band, one below the other, at every size of the game view.
TEST_F(JavaBridgeTest, TheDialogLinesSitInsideThePanelsInnerBox) {
    for (float h : {720.0f, 1080.0f, 360.0f}) {
        const HostOverlayLayout l = HostOverlayLayout::For(h * 16 / 9, h);
        const RectF& well = l.dialogWell;
        EXPECT_NEAR(well.y - l.dialog.y, 136 * h / 720, 0.01f) << "the art's inner box";
        for (int i = 0; i < HostOverlayLayout::kDialogLines; ++i) {
            const RectF& r = l.dialogLines[i];
            SCOPED_TRACE(testing::Message() << h << " line " << i);
            EXPECT_GT(r.y, well.y);
            EXPECT_LT(r.y + r.h, well.y + well.h);
            EXPECT_GT(r.x, well.x);
            EXPECT_LT(r.x + r.w, well.x + well.w);
            if (i > 0) {
                EXPECT_GE(r.y, l.dialogLines[i - 1].y + l.dialogLines[i - 1].h);
            }
        }
        EXPECT_GT(l.dialogButton.y, well.y + well.h) << "the button under the box";
    }
}

}  // namespace
