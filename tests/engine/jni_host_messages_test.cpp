// The host's way back into the game, against the embedded JVM under checked
// JNI: Java threads post through GameMessages while the game runs frames;
// what is refused and how the Java caller learns it; and the game's own calls
// into the host, a hundred thousand of them, leaving no JNI reference behind.
#ifdef SKYGUARD_JNI

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_mgr.h"
#include "engine/java/jni_backend.h"
#include "engine/java/jni_host_messages.h"
#include "foundation/utils.h"
#include "jni_test_vm.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"
#include "test_components.h"

namespace {

constexpr const char* kMessagesClass = "com.pelmora.skyguard.GameMessages";
constexpr const char* kPosterClass = "com.pelmora.skyguard.MessagePoster";

class JniHostMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jnitest::TestVm(), nullptr) << "the embedded JVM did not start";
        backend->SetVm(jnitest::TestVm());
        Java::SetBackend(backend);
        const JavaClass messages = Java::FindClass(kMessagesClass);
        ASSERT_TRUE(messages);
        ASSERT_TRUE(JniHostMessages::Register(jnitest::Env(), JniBackend::Handle(messages)));
        poster = Java::FindClass(kPosterClass);
        ASSERT_TRUE(poster);
        world.emplace();
        auto* receiver = world->CreateObject("Receiver")->AddComponent<TestRecorder>();
        receiver->recordFrames = false;
        receiver->OnHostMessage("onMessage", [this](const std::string& text) {
            received.push_back(text);
            threads.push_back(std::this_thread::get_id());
        });
        jnitest::ClearVmOutput();
    }
    void TearDown() override {
        EXPECT_EQ(jnitest::JniWarnings(), std::vector<std::string>{});
        vornak::Utils::Reset();
        world.reset();
        Java::CallStatic(Java::FindClass("com.pelmora.skyguard.GamePlayer"), "reset");
        Java::SetBackend(nullptr);
        coretest::ClearEvents();
    }
    // A static method of the poster with a text result.
    std::string PosterCall(const char* method, const JavaArgs& args) {
        JavaResult r = backend->Invoke(nullptr, &poster, method, args, JavaReturn::String);
        EXPECT_TRUE(r.ok) << method << ": " << r.error;
        return r.text;
    }
    void Frame() { HeadlessDriver(*world).Step(); }

    std::shared_ptr<JniBackend> backend = JniBackend::Shared();
    JavaClass poster;
    std::optional<World> world;
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
};

TEST_F(JniHostMessagesTest, JavaThreadsPostAHundredThousandMessagesWhileTheGameRunsFrames) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25'000;
    LogCapture log;
    Log::SetEcho(false);  // a refusal's error line per retry stays out of the output
    const JavaObject posters = Java::New(kPosterClass, {JavaArg(kThreads), JavaArg(kPerThread),
                                                        JavaArg("Receiver"), JavaArg("onMessage")});
    ASSERT_TRUE(posters);
    ASSERT_TRUE(Java::Call(posters, "start"));
    HeadlessDriver driver(*world);
    int frames = 0;
    std::string state = "running";
    // Only a guard against a hang: the run takes a fraction of this.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (state == "running" && std::chrono::steady_clock::now() < giveUp) {
        driver.Step();
        ++frames;
        state = Java::CallString(posters, "state").value_or("no state");
    }
    driver.Step();  // what was posted after the last frame
    Log::SetEcho(true);
    ASSERT_EQ(state, "done");

    // Every message arrived once, on the game's thread, in order per thread.
    std::vector<int> next(kThreads, 0);
    int outOfOrder = 0, offThread = 0;
    for (std::size_t i = 0; i < received.size(); ++i) {
        int t = -1, n = -1;
        if (std::sscanf(received[i].c_str(), "%d %d", &t, &n) != 2 || t < 0 || t >= kThreads ||
            n != next[static_cast<std::size_t>(t)]++)
            ++outOfOrder;
        if (threads[i] != std::this_thread::get_id()) ++offThread;
    }
    EXPECT_EQ(received.size(), std::size_t{kThreads * kPerThread});
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(offThread, 0);
    EXPECT_GT(frames, 1);
    // Each refusal was a full queue, told to Java as false and to the log as an error line.
    const int refusals = std::stoi(Java::CallString(posters, "refusals").value_or("-1"));
    EXPECT_EQ(log.Count("host message onMessage to Receiver dropped: queue full"), refusals);
    EXPECT_EQ(static_cast<int>(log.Lines().size()), refusals);
    std::printf(
        "%d messages from %d Java threads delivered over %d frames, %d posts refused and posted "
        "again\n",
        kThreads * kPerThread, kThreads, frames, refusals);
}

TEST_F(JniHostMessagesTest, RefusedMessagesAreFalseForJavaWithAnErrorLine) {
    const std::string longest(HostMessageQueue::kMaxTextBytes, 'x');
    std::string wide;  // fewer UTF-16 units than the limit, more UTF-8 bytes
    while (wide.size() <= HostMessageQueue::kMaxTextBytes) wide += "中";
    const JavaObject null;
    const struct {
        JavaArg object, method, text;
        const char* answer;
        const char* error;  // part of the error line, or none
    } table[] = {
        {"Receiver", "onMessage", "暂无广告资源😀", "true", nullptr},
        {null, "onMessage", "x", "false",
         "host message onMessage to  dropped: the object name is null"},
        {"Receiver", null, "x", "false",
         "host message  to Receiver dropped: the method name is null"},
        {"Receiver", "onMessage", null, "false", "dropped: the text is null"},
        {"Receiver", "onMessage", longest, "true", nullptr},
        {"Receiver", "onMessage", longest + "x", "false",
         "dropped: the text is oversized (65537 UTF-16 units)"},
        {"Receiver", "onMessage", wide, "false", "dropped: oversized (65538 bytes)"},
        {std::string(257, 'o'), "onMessage", "x", "false",
         "the object name is oversized (257 UTF-16 units)"},
        {"Receiver", std::string(257, 'm'), "x", "false",
         "the method name is oversized (257 UTF-16 units)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.answer + std::string(" ") + (row.error ? row.error : ""));
        LogCapture log;
        EXPECT_EQ(PosterCall("postOnce", {row.object, row.method, row.text}), row.answer);
        if (row.error) {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.Lines()[0].text.find(row.error), std::string::npos)
                << log.Lines()[0].text;
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    EXPECT_TRUE(received.empty());  // nothing before the next frame
    Frame();
    EXPECT_EQ(received, (std::vector<std::string>{"暂无广告资源😀", longest}));

    // A full queue takes no more until the game's next frame drains it.
    received.clear();
    LogCapture log;
    const std::size_t room = HostMessageQueue::kMaxPending;
    EXPECT_EQ(
        PosterCall("postMany", {"Receiver", "onMessage", JavaArg(static_cast<int>(room) + 2)}),
        std::to_string(room));
    EXPECT_EQ(log.Count("host message onMessage to Receiver dropped: queue full"), 2);
    Frame();
    ASSERT_EQ(received.size(), room);
    EXPECT_EQ(received.front(), "0");
    EXPECT_EQ(received.back(), std::to_string(room - 1));
    EXPECT_EQ(PosterCall("postOnce", {"Receiver", "onMessage", "room again"}), "true");

    // The game ends before its next frame: what it took is counted, not lost
    // without a word. Then there is no game: refused.
    world.reset();
    EXPECT_EQ(log.Count("1 host message taken but never delivered: the game ended before its next "
                        "frame (onMessage to Receiver)"),
              1);
    EXPECT_EQ(PosterCall("postOnce", {"Receiver", "onMessage", "late"}), "false");
    EXPECT_TRUE(log.Contains("host message onMessage to Receiver dropped: no game is running",
                             LogLevel::Error));
}

TEST_F(JniHostMessagesTest, RegisteringOnAClassWithoutThePostMethodIsAnError) {
    LogCapture log;
    EXPECT_FALSE(JniHostMessages::Register(jnitest::Env(), JniBackend::Handle(poster)));
    EXPECT_FALSE(JniHostMessages::Register(jnitest::Env(), "com.example.NoMessages"));
    EXPECT_FALSE(JniHostMessages::Register(jnitest::Env(), static_cast<jclass>(nullptr)));
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text,
              "Java: the host's messages cannot come in: the class has no static native boolean "
              "post(String, "
              "String, String)");
    EXPECT_EQ(log.Lines()[1].text,
              "Java: the host's messages cannot come in: no class com.example.NoMessages");
    EXPECT_FALSE(jnitest::Env()->ExceptionCheck());
    EXPECT_TRUE(JniHostMessages::Register(jnitest::Env(), kMessagesClass));
}

// One round of every call the game makes into its host: the ad manager's
// requests, dialogs, analytics and exit, the toast, and an ad result that
// the game answers with a toast of the host's own.
constexpr int kHostCallsPerRound = 21;

TEST_F(JniHostMessagesTest, AHundredThousandHostCallsLeaveNoJniReferenceBehind) {
    const JavaClass proxy = Java::FindClass("com.pelmora.skyguard.HostProxy");
    ASSERT_TRUE(Java::CallStatic(proxy, "install"));
    auto hostCalls = [&] {
        JavaResult r = backend->Invoke(nullptr, &proxy, "total", {}, JavaReturn::String);
        return r.ok ? std::stol(r.text) : -1L;
    };
    const JavaClass activityClass = Java::FindClass("com.pelmora.skyguard.TestActivity");
    int bridgeErrors = 0;
    const int sink = Log::AddSink([&bridgeErrors](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error && text.rfind("Java:", 0) == 0) ++bridgeErrors;
    });
    Log::SetEcho(false);  // each request writes its trace line

    auto* ads = world->CreateObject("Ads")->AddComponent<AdsMgr>();
    ads->isEditor = false;
    ads->isQuitByPlatform = true;  // the exit is the host's "onQuitGame"
    ads->tdDataItems = {{AdsMgr::TDDataType{1}, "evt_one"}};
    HeadlessDriver driver(*world);
    driver.RunSeconds(2);  // the channel, the four placements, the first banner
    auto round = [&] {
        for (int type = 1; type <= 12; ++type) ads->RequestAds(AdsMgr::AdsType{type}, 7);
        ads->RequestRewardVideoAd([] {});
        ads->RequestNativeInterstitialAd(nullptr);
        ads->OnUpdateBannerPaused(false, 0);
        ads->OnUpdateBannerPaused(true, 0);  // paused, so no refresh adds a call
        ads->ShowPrivacyDialog(1);
        ads->ReportTalkingDataEvent(AdsMgr::TDDataType{1});
        ads->Quit();
        vornak::Utils::Toast("你好");
        world->HostMessages().Post("SDKManager", "onAdFailed", R"({"param":"101"})");
        driver.Step();                            // the game answers with the host's toast
        Java::CallStatic(activityClass, "take");  // the stand-in toast's record
    };
    for (int i = 0; i < 2; ++i) round();  // everything the bridge keeps is looked up now
    ASSERT_TRUE(Java::CallStatic(activityClass, "collect"));
    const jnitest::JniReferences before = jnitest::CountJniReferences();
    const long callsBefore = hostCalls();

    const int rounds = (100'000 + kHostCallsPerRound - 1) / kHostCallsPerRound;
    for (int i = 0; i < rounds; ++i) round();
    ASSERT_TRUE(Java::CallStatic(activityClass, "collect"));
    const jnitest::JniReferences after = jnitest::CountJniReferences();
    const long calls = hostCalls() - callsBefore;
    Log::SetEcho(true);
    Log::RemoveSink(sink);

    EXPECT_EQ(calls, long{rounds} * kHostCallsPerRound);
    EXPECT_GE(calls, 100'000);
    EXPECT_EQ(bridgeErrors, 0);  // every call found its method on the bare interface
    ASSERT_GE(before.globals, 0) << "the JNI references could not be counted";
    EXPECT_EQ(after.globals, before.globals);
    EXPECT_EQ(after.locals, before.locals);
    std::printf(
        "%ld host calls; JNI references before: %ld global, %ld local; after: %ld global, %ld "
        "local\n",
        calls, before.globals, before.locals, after.globals, after.locals);
    JavaResult byMethod = backend->Invoke(nullptr, &proxy, "calls", {}, JavaReturn::String);
    std::printf("host calls by method: %s\n", byMethod.text.c_str());
}

}  // namespace

#endif  // SKYGUARD_JNI
