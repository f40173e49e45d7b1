// The app's life cycle as a phone drives it, through SDL's own events into
// the window driver (on SDL's dummy video driver): the phone's UI thread
// sends the app to the background and brings it back while the game's
// thread runs the window. In the background the world's time stands still,
// its sound is held and what was pending is saved, the profile's deferred
// save among it; back in front the game goes on; terminating runs the
// application's quit step.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/audio.h"
#include "platform/time.h"
#include "shop/profile.h"
#include "support/game_fixture.h"
#include "window_run.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using testsupport::PushSdlEvent;

// Made after the profile, so that its per-frame step runs after the
// profile's: a change it makes waits for the profile's next frame.
class LifecycleProbe : public Component {
public:
    std::function<void(int)> onFrame;
    std::vector<bool>* pauses = nullptr;  // the world's pause notifications
    int frame = 0;
    void Update() override {
        if (onFrame) onFrame(++frame);
    }
    void OnApplicationPause(bool paused) override {
        if (pauses) pauses->push_back(paused);
    }
};

// Waits up to 20 s for `done`.
template <class F>
bool WaitFor(F&& done) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(WindowLifecycle, TheBackgroundPausesSilencesAndSavesAndTerminatingQuits) {
    constexpr int kBackgroundFrame = 3;
    constexpr int kCoins = 77;
    testsupport::TempDir dir;
    std::vector<bool> pauses;
    std::atomic<int> frames{0};
    std::atomic<bool> sentToBackground{false};
    // What the phone's UI thread saw while the app was in the background.
    Json savedInBackground;
    bool soundHeld = false;
    int framesWhileAway = -1;
    double awaySeconds = 0;
    // What the game saw.
    double timeBefore = 0, timeAfter = 0;
    bool soundAfter = true;

    std::thread phone([&] {
        if (!WaitFor([&] { return sentToBackground.load(); })) return;
        const auto away = Clock::now();
        // The game's thread answers the background on its own time.
        WaitFor([&] {
            const Json p = testsupport::SavedProfile(dir.Path());
            return p.is_object() && p["coins"] == kCoins && Audio::Paused();
        });
        savedInBackground = testsupport::SavedProfile(dir.Path());
        soundHeld = Audio::Paused();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        framesWhileAway = frames.load() - kBackgroundFrame;
        awaySeconds = std::chrono::duration<double>(Clock::now() - away).count();
        PushSdlEvent(SDL_APP_WILLENTERFOREGROUND);
        PushSdlEvent(SDL_APP_DIDENTERFOREGROUND);
    });
    const int code = testsupport::RunWindowHere(
        dir.String(), "Shop",
        [&](World& w) {
            Profile* profile = Profile::Instance();
            ASSERT_NE(profile, nullptr);
            GameObject* o = w.CreateObject("LifecycleProbe");
            w.DontDestroyOnLoad(o);
            auto* probe = o->AddComponent<LifecycleProbe>();
            probe->pauses = &pauses;
            probe->onFrame = [&](int frame) {
                frames = frame;
                if (frame == kBackgroundFrame) {
                    // A change the profile saves at its next frame, and then
                    // the phone's home button, as SDL reports it.
                    Profile::Instance()->SetCoins(kCoins);
                    timeBefore = Time::RealTime();
                    PushSdlEvent(SDL_APP_WILLENTERBACKGROUND);
                    PushSdlEvent(SDL_APP_DIDENTERBACKGROUND);
                    sentToBackground = true;
                } else if (frame == kBackgroundFrame + 1) {
                    timeAfter = Time::RealTime();
                    soundAfter = Audio::Paused();
                } else if (frame == kBackgroundFrame + 3) {
                    PushSdlEvent(SDL_APP_TERMINATING);
                }
            };
        },
        [](World&, int) {});
    sentToBackground = true;  // the phone gives up waiting if the game never got there
    phone.join();

    EXPECT_EQ(code, 0);
    // In the background: the profile's pending change was saved, the sound
    // held, and no frame ran.
    ASSERT_TRUE(savedInBackground.is_object()) << "nothing was saved in the background";
    EXPECT_EQ(savedInBackground["coins"], kCoins);
    EXPECT_TRUE(soundHeld);
    EXPECT_EQ(framesWhileAway, 0);
    // The world's time stood still: the first frame back is at most one
    // frame long, not the time spent away.
    EXPECT_GE(awaySeconds, 0.3);
    EXPECT_GE(timeAfter, timeBefore);
    EXPECT_LE(timeAfter - timeBefore, 0.1 + 1e-4);
    EXPECT_FALSE(soundAfter);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    // Terminating ran the quit step.
    const Json last = testsupport::SavedProfile(dir.Path());
    ASSERT_TRUE(last.is_object());
    EXPECT_EQ(last["firstOpen"], false);
    EXPECT_EQ(last["coins"], kCoins);
    EXPECT_FALSE(Audio::Paused());
}

}  // namespace
