// The desktop host: a C++ stand-in for the Android host activity, the host's
// utility plugin com.pelmora.utilslibrary.Utils and android.widget.Toast,
// reached through the Java bridge like the real ones.
//
// It answers every host method the game calls. The channel comes from a
// setting; the ads follow one of three settings and report their results to
// "SDKManager" as host messages, with the request's param, exactly as the
// Android host does:
//   quiet (the default: nobody wants ads on a desktop)
//     rewarded video              onAdComplete then onAdClose at once, as if
//                                 watched, and a short toast that says so
//     interstitials, full-screen  onAdClose at once: not shown
//     video, splash
//     banner, native patch        not shown, no message
//   live (a simulation on screen, HostOverlaySystem draws it)
//     rewarded / full-screen video  onAdShow; onAdComplete then onAdClose
//                                 when watched to its end, onAdClose alone
//                                 when closed early
//     interstitials, splash       onAdShow; onAdClose when closed
//     native patch                onAdShow; onAdClose on closeNativePatch or its X
//     banner                      onAdShow
//   no fill                       onAdFailed for every ad
// While a live full-screen ad is up the game's world is held still
// (World::Hold), as an ad's activity pauses a phone's game; the host's
// messages still arrive. The back key closes the dialog or full-screen ad on
// screen, as it would on a phone, and the game does not see that press.
// Message text: {"type":"reward","param":"101","msg":"complete"}.
// Every call made on the host is recorded (target, method, arguments) for
// tests and the automation protocol. Main thread only.
#pragma once

// A phone's host is the app around the game, reached through JNI: the
// stand-in must never become the bridge's backend there.
#ifdef __ANDROID__
#error "the desktop host is desktop-only: the Android build leaves src/host out (cmake/sources.cmake)"
#endif

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/painter.h"
#include "platform/java.h"

class World;

class DesktopHost final : public JavaBackend {
public:
    enum class Ads { Quiet, Live, NoFill };
    // The toast a quiet rewarded video shows.
    static constexpr const char* kQuietRewardToast = "已跳过广告视频，奖励照常发放";
    struct Settings {
        std::string channel = "desktop";  // what "getChannel" answers
        Ads ads = Ads::Quiet;
        float videoSeconds = 5;           // length of a rewarded / full-screen video
        float splashSeconds = 3;
        float toastSeconds = 2;
    };
    struct Call {
        std::string target;  // "activity", "plugin", "Toast" (the class), "toast"
        std::string method;
        nlohmann::json args;  // ints, strings, string arrays; {"object": target}; "<runnable>"
    };
    // What is on screen.
    enum class AdKind { None, Reward, FullVideo, Interstitial, Splash };
    struct ScreenAd {
        AdKind kind = AdKind::None;
        int param = 0;
        float elapsed = 0;  // real seconds on screen
        float length = 0;   // 0: stays until closed
    };
    struct Banner {
        bool shown = false;
        bool native = false;
        int param = 0;
    };
    struct Patch {
        bool shown = false;
        int param = 0;
    };
    struct Dialog {
        bool shown = false;
        int type = 0;  // 0 privacy policy, 1 age notice
    };

    [[nodiscard]] static std::shared_ptr<DesktopHost> Shared();

    void Configure(const Settings& s) { settings_ = s; }
    [[nodiscard]] const Settings& GetSettings() const { return settings_; }
    // Clears what is on screen and the call record; keeps the settings.
    void Reset();

    [[nodiscard]] const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    [[nodiscard]] nlohmann::json CallsJson() const;
    // What is on screen, for the automation protocol.
    [[nodiscard]] nlohmann::json ScreenJson() const;

    [[nodiscard]] const ScreenAd& GetScreenAd() const { return screenAd_; }
    [[nodiscard]] const Banner& GetBanner() const { return banner_; }
    [[nodiscard]] const Patch& GetPatch() const { return patch_; }
    [[nodiscard]] const Dialog& GetDialog() const { return dialog_; }
    // The toast on screen, or empty.
    [[nodiscard]] std::string CurrentToast() const { return toasts_.empty() ? std::string() : toasts_.front(); }
    [[nodiscard]] float ToastElapsed() const { return toastElapsed_; }
    // Something covers the game and takes its pointers (a full-screen ad, a dialog).
    [[nodiscard]] bool Modal() const { return screenAd_.kind != AdKind::None || dialog_.shown; }

    // The ad on screen watched to its end (videos complete) / closed now.
    // False when no full-screen ad is shown.
    bool FinishAd();
    bool CloseAd();
    bool ClosePatch();
    bool CloseDialog();
    // Runs the host's clocks: video countdowns, splash and toast times.
    void Advance(float realSeconds);
    // Holds `world` still while a full-screen ad covers it, lets go otherwise.
    void HoldGame(World& world) const;
    // The back key while something covers the game: closes the dialog, or the
    // full-screen ad (a video closed early grants nothing). False when nothing
    // covers the game, so the press is the game's.
    bool Back();
    // A web page the game asked to open, recorded instead of opened (runs
    // without a display): {"target": "app", "method": "openURL", "args": [url]}.
    void OpenUrl(const std::string& url);

    // JavaBackend
    JavaClass FindClass(const std::string& name, std::string& error) override;
    JavaResult GetStaticObject(const JavaClass& cls, const std::string& field) override;
    JavaResult NewObject(const JavaClass& cls, const JavaArgs& args) override;
    JavaResult Invoke(const JavaObject* obj, const JavaClass* cls, const std::string& method,
                      const JavaArgs& args, JavaReturn ret) override;

private:
    enum class Target { PlayerClass, Activity, UtilsClass, Plugin, ToastClass, Toast };
    class HostRef;
    JavaResult OnActivity(const std::string& method, const JavaArgs& args, JavaReturn ret);
    JavaResult OnPlugin(const std::string& method, const JavaArgs& args, JavaReturn ret);
    JavaResult OnToastClass(const std::string& method, const JavaArgs& args, JavaReturn ret);
    JavaResult OnToast(const HostRef& toast, const std::string& method, const JavaArgs& args, JavaReturn ret);
    void Record(const char* target, const std::string& method, const JavaArgs& args);
    void ShowScreenAd(AdKind kind, int param);
    void HoldCurrentGame() const;
    void ShowToastText(const std::string& text);
    void Send(const char* method, const char* type, int param, const char* msg);
    std::shared_ptr<JavaRef> Make(Target t, std::string text = {});
    std::shared_ptr<JavaRef> activity_;

    Settings settings_;
    std::vector<Call> calls_;
    ScreenAd screenAd_;
    Banner banner_;
    Patch patch_;
    Dialog dialog_;
    std::deque<std::string> toasts_;
    float toastElapsed_ = 0;
};

// Where the host's overlays sit, in painter pixels (top left, y down), for a
// game view of w x h. Shared by drawing and pointer hits.
struct HostOverlayLayout {
    float scale = 1;
    RectF adFrame, adClose, adBar;
    RectF patch, patchClose;
    RectF banner;
    // The widest a toast's pill gets, low in the screen as a phone shows it,
    // clear of the game's buttons and rows; a shorter pill is centred in it.
    RectF toastArea;
    RectF dialog, dialogButton;
    static constexpr int kDialogLines = 4;
    RectF dialogTitle;  // the panel's title band (the title is centred in it)
    RectF dialogWell;   // the panel's inner box, under its title band
    RectF dialogLines[kDialogLines];
    static HostOverlayLayout For(float w, float h);
};
