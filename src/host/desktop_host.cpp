// The desktop host stand-in (see desktop_host.h).
#include "host/desktop_host.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// These names are matched exactly. FindClass knows the player, utilities and toast classes; the
// activity is reached through the player's static field instead, and its class name only labels
// the handle.
constexpr const char* kPlayerClass = "com.pelmora.skyguard.GamePlayer";
constexpr const char* kActivityField = "currentActivity";
constexpr const char* kActivityClass = "com.pelmora.skyguard.GameActivity";
constexpr const char* kUtilsClass = "com.pelmora.utilslibrary.Utils";
constexpr const char* kToastClass = "android.widget.Toast";
constexpr std::size_t kMaxToasts = 16;
constexpr std::size_t kMaxCalls = 10000;
constexpr std::size_t kMaxToastBytes = 1024;

using K = JavaArg::Kind;

// The count and the kind at each position must match, with no conversion: {String, Int} rejects a
// lone String as well as {Int, String}. An empty list accepts only a call without arguments.
bool Sig(const JavaArgs& args, std::initializer_list<K> kinds) {
    if (args.size() != kinds.size()) return false;
    std::size_t i = 0;
    for (K k : kinds)
        if (args[i++].GetKind() != k) return false;
    return true;
}

// An unknown name, wrong arguments and a wrong result kind all end here, before Record is called,
// so the call record holds accepted calls only.
JavaResult NoMethod(const std::string& method) {
    JavaResult r;
    r.error = "no method \"" + method + "\" with these arguments and result";
    return r;
}

JavaResult Ok() {
    JavaResult r;
    r.ok = true;
    return r;
}

// These words serve both as the "type" of the messages to the game and as the "ad" value in
// ScreenJson, so changing one changes both outputs.
const char* AdTypeName(DesktopHost::AdKind k) {
    switch (k) {
        case DesktopHost::AdKind::Reward: return "reward";
        case DesktopHost::AdKind::FullVideo: return "fullvideo";
        case DesktopHost::AdKind::Interstitial: return "interstitial";
        case DesktopHost::AdKind::Splash: return "splash";
        case DesktopHost::AdKind::None: break;
    }
    return "none";
}

// Display text is bounded so a runaway caller cannot grow the overlay.
std::string Clip(const std::string& s) {
    if (s.size() <= kMaxToastBytes) return s;
    // The text is longer than the limit here, so s[n] is a valid index. If a three-byte character
    // fills bytes 1023 to 1025, s[1024] is a continuation byte; n steps back to 1023 and the whole
    // character is left out.
    std::size_t n = kMaxToastBytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // keep UTF-8 whole
    return s.substr(0, n);
}
}  // namespace

// What every handle given out by this host points to. Invoke chooses the handler by target, and a
// failed cast to this type shows that a handle did not come from here.
class DesktopHost::HostRef final : public JavaRef {
public:
    HostRef(Target t, std::string className, std::string text)
        : JavaRef(std::move(className)), target(t), text(std::move(text)) {}
    Target target;
    std::string text;  // a toast's message
};

// The host is a function-local static so that it is built on first use, even when that use is the
// static initializer below.
std::shared_ptr<DesktopHost> DesktopHost::Shared() {
    static std::shared_ptr<DesktopHost> host = std::make_shared<DesktopHost>();
    return host;
}

// The desktop host answers the Java bridge wherever nothing else was set:
// the program and the tests alike.
static const bool kInstalled = [] {
    Java::SetDefaultBackend(DesktopHost::Shared());
    return true;
}();

// The class name alone cannot tell a class handle from an instance: UtilsClass and Plugin share
// one name, as do ToastClass and Toast. The target keeps them apart.
std::shared_ptr<JavaRef> DesktopHost::Make(Target t, std::string text) {
    const char* name = kActivityClass;
    switch (t) {
        case Target::PlayerClass: name = kPlayerClass; break;
        case Target::Activity: name = kActivityClass; break;
        case Target::UtilsClass:
        case Target::Plugin: name = kUtilsClass; break;
        case Target::ToastClass:
        case Target::Toast: name = kToastClass; break;
    }
    return std::make_shared<HostRef>(t, name, std::move(text));
}

// Clears the record and everything on screen without sending close messages. The settings and the
// activity handle stay as they are.
void DesktopHost::Reset() {
    calls_.clear();
    screenAd_ = {};
    // Must follow the clearing of screenAd_, since the hold is worked out from it; in the other
    // order a game held by an ad would stay held.
    HoldCurrentGame();
    banner_ = {};
    patch_ = {};
    dialog_ = {};
    toasts_.clear();
    toastElapsed_ = 0;
}

// ------------------------------------------------------------- the record

void DesktopHost::OpenUrl(const std::string& url) {
    Record("app", "openURL", {JavaArg(url)});
}

bool DesktopHost::Back() {
    // The dialog goes first, so with both open one press closes the dialog and the next the ad.
    // The result tells whether anything closed; a banner or patch does not count.
    if (dialog_.shown) return CloseDialog();
    if (screenAd_.kind != AdKind::None) return CloseAd();
    return false;
}

void DesktopHost::Record(const char* target, const std::string& method, const JavaArgs& args) {
    // At 10000 entries the oldest 5000 go in one step, so the costly shift of the vector happens
    // once in thousands of calls. Positions in the record are therefore not stable over a long
    // run.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    Call c{target, method, nlohmann::json::array()};
    for (const JavaArg& a : args) {
        switch (a.GetKind()) {
            case K::Int: c.args.push_back(a.Int()); break;
            case K::String: c.args.push_back(a.String()); break;
            case K::StringArray: c.args.push_back(a.StringArray()); break;
            case K::Object: {
                auto* r = dynamic_cast<const HostRef*>(a.Object().Ref().get());
                // The null test comes first because a null object has no class name worth
                // recording. The activity gets a fixed word, and other objects are recorded by
                // class name.
                std::string who = !a.Object() ? "null" : (r && r->target == Target::Activity ? "activity" : a.Object().ClassName());
                c.args.push_back(nlohmann::json{{"object", who}});
                break;
            }
            case K::Runnable: c.args.push_back("<runnable>"); break;
        }
    }
    calls_.push_back(std::move(c));
}

nlohmann::json DesktopHost::CallsJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Call& c : calls_) out.push_back({{"target", c.target}, {"method", c.method}, {"args", c.args}});
    return out;
}

nlohmann::json DesktopHost::ScreenJson() const {
    nlohmann::json j;
    // Both branches are wrapped in json because the conditional needs one common type; without an
    // ad the key is still present, holding null, while adParam is left out.
    j["ad"] = screenAd_.kind == AdKind::None ? nlohmann::json(nullptr) : nlohmann::json(AdTypeName(screenAd_.kind));
    if (screenAd_.kind != AdKind::None) j["adParam"] = screenAd_.param;
    j["patch"] = patch_.shown;
    j["banner"] = banner_.shown;
    j["toast"] = CurrentToast();
    j["dialog"] = dialog_.shown ? nlohmann::json(dialog_.type) : nlohmann::json(nullptr);
    return j;
}

// ------------------------------------------------------------- messages

void DesktopHost::Send(const char* method, const char* type, int param, const char* msg) {
    // The ordered type keeps the keys as inserted, where plain json would sort them. The number
    // travels as a string: {"type":"reward","param":"3","msg":"complete"}.
    nlohmann::ordered_json j;
    j["type"] = type;
    j["param"] = std::to_string(param);
    j["msg"] = msg;
    const std::string text = j.dump();
    World* w = World::Current();
    // Without a world the message is logged and dropped; it is not kept for a later game.
    if (!w) {
        Log::Error(std::string("desktop host: no game to send ") + method + " to");
        return;
    }
    Log::Info(std::string("desktop host: ") + method + " " + text);
    w->HostMessages().Post("SDKManager", method, text);
}

// ------------------------------------------------------------- screen state

void DesktopHost::HoldGame(World& world) const {
    // Only a full-screen ad holds the game. The banner, patch and dialog leave it running.
    if (screenAd_.kind != AdKind::None)
        world.Hold(this);
    else
        world.ReleaseHold(this);
}

// At once, so that the frame after the one that asked for the ad is held
// already; the overlay's frames keep the hold in step with the running world.
void DesktopHost::HoldCurrentGame() const {
    if (World* w = World::Current()) HoldGame(*w);
}

// Each outcome sends the game at least one message: a refusal sends onAdFailed, quiet mode sends
// the closing messages straight away, and a shown ad sends onAdShow now and its ending later
// through FinishAd or CloseAd.
void DesktopHost::ShowScreenAd(AdKind kind, int param) {
    const char* type = AdTypeName(kind);
    if (settings_.ads == Ads::NoFill) return Send("onAdFailed", type, param, "no fill");
    if (settings_.ads == Ads::Quiet) {
        // Nothing is shown; a rewarded video counts as watched.
        if (kind == AdKind::Reward) {
            ShowToastText(kQuietRewardToast);
            // Completion goes out before the close below, the same order FinishAd uses for a
            // watched video.
            Send("onAdComplete", type, param, "not shown: counted as watched");
        }
        return Send("onAdClose", type, param, "not shown");
    }
    // The refusal carries the new request's type and param; the ad already on screen keeps its own
    // and plays on.
    if (screenAd_.kind != AdKind::None) return Send("onAdFailed", type, param, "another ad is on screen");
    screenAd_ = {kind, param, 0, 0};
    // Negative settings become 0. A length of 0 means no timer, so such an ad, like an
    // interstitial, stays until something closes it.
    if (kind == AdKind::Reward || kind == AdKind::FullVideo) screenAd_.length = std::max(0.0f, settings_.videoSeconds);
    if (kind == AdKind::Splash) screenAd_.length = std::max(0.0f, settings_.splashSeconds);
    HoldCurrentGame();
    Send("onAdShow", type, param, "show");
}

bool DesktopHost::FinishAd() {
    if (screenAd_.kind == AdKind::None) return false;
    // The copy keeps the kind and param for the messages, because the screen is cleared and the
    // hold released before they are sent.
    const ScreenAd ad = screenAd_;
    screenAd_ = {};
    HoldCurrentGame();
    // Videos alone report completion; an interstitial or splash that finishes sends just the
    // close.
    if (ad.kind == AdKind::Reward || ad.kind == AdKind::FullVideo)
        Send("onAdComplete", AdTypeName(ad.kind), ad.param, "complete");
    Send("onAdClose", AdTypeName(ad.kind), ad.param, "close");
    return true;
}

// The way out without a reward: onAdComplete is not sent, whatever the kind. An ad with a running
// length reports "closed early", and one without a length plain "close".
bool DesktopHost::CloseAd() {
    if (screenAd_.kind == AdKind::None) return false;
    const ScreenAd ad = screenAd_;
    screenAd_ = {};
    HoldCurrentGame();
    Send("onAdClose", AdTypeName(ad.kind), ad.param, ad.length > 0 ? "closed early" : "close");
    return true;
}

bool DesktopHost::ClosePatch() {
    if (!patch_.shown) return false;
    // Only the flag is cleared, so param is still there for the message on the next line.
    patch_.shown = false;
    Send("onAdClose", "patch", patch_.param, "close");
    return true;
}

bool DesktopHost::CloseDialog() {
    if (!dialog_.shown) return false;
    dialog_ = {};
    return true;
}

void DesktopHost::ShowToastText(const std::string& text) {
    if (toasts_.size() >= kMaxToasts) return;  // Android drops a flood of toasts too
    // The clock may hold time from an earlier toast; starting at 0 gives the first one in an empty
    // queue its full duration. A toast joining a queue must not disturb the one showing.
    if (toasts_.empty()) toastElapsed_ = 0;
    toasts_.push_back(Clip(text));
}

void DesktopHost::Advance(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps; a NaN
    // would stick in the elapsed sums.
    if (!(dt > 0)) return;
    if (screenAd_.kind != AdKind::None && screenAd_.length > 0) {
        screenAd_.elapsed += dt;
        if (screenAd_.elapsed >= screenAd_.length) FinishAd();
    }
    if (!toasts_.empty()) {
        toastElapsed_ += dt;
        // At most one toast leaves per call, and the surplus is dropped: with toastSeconds 2, 1.9
        // plus a step of 0.5 ends the toast, and the next starts from 0, not 0.4.
        if (toastElapsed_ >= settings_.toastSeconds) {
            toasts_.pop_front();
            toastElapsed_ = 0;
        }
    }
}

// ------------------------------------------------------------- the bridge

JavaClass DesktopHost::FindClass(const std::string& name, std::string& error) {
    // A new handle is made for each lookup, so two lookups of one class give different pointers;
    // compare targets, not addresses.
    if (name == kPlayerClass) return JavaClass(Make(Target::PlayerClass));
    if (name == kUtilsClass) return JavaClass(Make(Target::UtilsClass));
    if (name == kToastClass) return JavaClass(Make(Target::ToastClass));
    error = "class not found (desktop host)";
    return {};
}

JavaResult DesktopHost::GetStaticObject(const JavaClass& cls, const std::string& field) {
    auto* r = dynamic_cast<const HostRef*>(cls.Ref().get());
    JavaResult out;
    if (!r || r->target != Target::PlayerClass || field != kActivityField) {
        out.error = "no static field \"" + field + "\"";
        return out;
    }
    // Made once and then reused, so every caller receives the same activity object.
    if (!activity_) activity_ = Make(Target::Activity);
    out.ok = true;
    out.object = JavaObject(activity_);
    return out;
}

JavaResult DesktopHost::NewObject(const JavaClass& cls, const JavaArgs& args) {
    auto* r = dynamic_cast<const HostRef*>(cls.Ref().get());
    JavaResult out;
    // The utilities class is the one type that can be constructed, and only without arguments.
    // Toasts come from makeText instead.
    if (!r || r->target != Target::UtilsClass || !args.empty()) {
        out.error = "no such constructor";
        return out;
    }
    Record("plugin", "<init>", args);
    out.ok = true;
    out.object = JavaObject(Make(Target::Plugin));
    return out;
}

JavaResult DesktopHost::Invoke(const JavaObject* obj, const JavaClass* cls, const std::string& method,
                               const JavaArgs& args, JavaReturn ret) {
    // An object takes precedence over a class, and with neither the cast yields null and the call
    // fails below.
    const auto* r = dynamic_cast<const HostRef*>(obj ? obj->Ref().get() : cls ? cls->Ref().get() : nullptr);
    if (!r) {
        JavaResult e;
        e.error = "not a desktop host object";
        return e;
    }
    switch (r->target) {
        case Target::Activity:
            // The obj tests separate instance calls from static ones: the activity, plugin and
            // toast need an object, while makeText must come through the class. A mismatch falls
            // out of the switch to NoMethod.
            if (obj) return OnActivity(method, args, ret);
            break;
        case Target::Plugin:
            if (obj) return OnPlugin(method, args, ret);
            break;
        case Target::ToastClass:
            if (!obj) return OnToastClass(method, args, ret);
            break;
        case Target::Toast:
            if (obj) return OnToast(*r, method, args, ret);
            break;
        default: break;
    }
    return NoMethod(method);
}

JavaResult DesktopHost::OnActivity(const std::string& method, const JavaArgs& args, JavaReturn ret) {
    auto voidCall = [&](std::initializer_list<K> sig) { return ret == JavaReturn::Void && Sig(args, sig); };
    if (method == "getChannel") {
        if (ret != JavaReturn::String || !args.empty()) return NoMethod(method);
        Record("activity", method, args);
        JavaResult out = Ok();
        out.text = settings_.channel;
        return out;
    }
    if (method == "initNativeBanner" || method == "initNativeInterstitialAd" || method == "initRewardVideo" ||
        method == "initNativePatch") {
        // The four set-up calls share one signature. They only log the first string as ready; no
        // ad state changes, and showing an ad does not depend on them.
        if (!voidCall({K::String, K::String, K::Int, K::Int})) return NoMethod(method);
        Record("activity", method, args);
        Log::Info("desktop host: " + method + " placement " + args[0].String() + " ready");
        return Ok();
    }
    if (method == "showSplashAd") {
        if (!voidCall({})) return NoMethod(method);
        Record("activity", method, args);
        ShowScreenAd(AdKind::Splash, 0);
        return Ok();
    }
    // Methods that take a single Int and return nothing. A name added here also needs a branch
    // below, or the call is recorded and answered Ok with no effect.
    static const char* const kParamMethods[] = {
        "showBanner", "closeBanner", "showNativeBanner", "closeNativeBanner", "showInterstitialAd",
        "showRewardVideo", "showFullVideo", "showNativeInterstitialAd", "showMultipleNativeInterstitialAd",
        "showNativePatch", "closeNativePatch", "showPrivacyDialog"};
    if (std::find(std::begin(kParamMethods), std::end(kParamMethods), method) != std::end(kParamMethods)) {
        if (!voidCall({K::Int})) return NoMethod(method);
        // Recorded before it acts, so a request that ends in onAdFailed still appears in the
        // record.
        Record("activity", method, args);
        const int p = args[0].Int();
        if (method == "showRewardVideo") {
            ShowScreenAd(AdKind::Reward, p);
        } else if (method == "showFullVideo") {
            ShowScreenAd(AdKind::FullVideo, p);
        } else if (method == "showInterstitialAd" || method == "showNativeInterstitialAd" ||
                   method == "showMultipleNativeInterstitialAd") {
            ShowScreenAd(AdKind::Interstitial, p);
        } else if (method == "showBanner" || method == "showNativeBanner") {
            // Under Ads::Quiet neither branch applies, so a banner request shows nothing and sends
            // no message, unlike a full-screen ad.
            if (settings_.ads == Ads::NoFill) {
                Send("onAdFailed", "banner", p, "no fill");
            } else if (settings_.ads == Ads::Live) {
                banner_ = {true, method == "showNativeBanner", p};
                Send("onAdShow", "banner", p, "show");
            }
        } else if (method == "closeBanner" || method == "closeNativeBanner") {
            // Closing a banner is silent, whereas closing a visible patch sends onAdClose.
            banner_.shown = false;
        } else if (method == "showNativePatch") {
            if (settings_.ads == Ads::NoFill) {
                Send("onAdFailed", "patch", p, "no fill");
            } else if (settings_.ads == Ads::Live) {
                patch_ = {true, p};
                Send("onAdShow", "patch", p, "show");
            }
        } else if (method == "closeNativePatch") {
            if (patch_.shown) {
                // The close message carries the closing call's number: a patch shown with 1 and
                // closed with 2 reports "2". If no patch is showing, nothing is sent.
                patch_.param = p;
                ClosePatch();
            }
        } else if (method == "showPrivacyDialog") {
            // Only 1 selects type 1; any other value, such as 7, becomes 0.
            dialog_ = {true, p == 1 ? 1 : 0};
        }
        return Ok();
    }
    if (method == "showToast") {
        if (!voidCall({K::String})) return NoMethod(method);
        Record("activity", method, args);
        ShowToastText(args[0].String());
        return Ok();
    }
    if (method == "onQuitGame") {
        if (!voidCall({})) return NoMethod(method);
        Record("activity", method, args);
        Log::Info("desktop host: the channel's exit ends the game");
        Application::Quit();
        return Ok();
    }
    if (method == "tdEvent") {
        if (!voidCall({K::String, K::String})) return NoMethod(method);
        Record("activity", method, args);
        Log::Info("desktop host: analytics event " + args[0].String() + " \"" + args[1].String() + "\"");
        return Ok();
    }
    if (method == "runOnUiThread") {
        if (!voidCall({K::Runnable})) return NoMethod(method);
        // Recording comes first so that calls made inside the runnable follow it in the record: a
        // toast reads runOnUiThread, makeText, show.
        Record("activity", method, args);
        // The desktop has one thread: the runnable runs now, on it.
        if (const JavaRunnable& run = args[0].Runnable()) run();
        return Ok();
    }
    return NoMethod(method);
}

JavaResult DesktopHost::OnPlugin(const std::string& method, const JavaArgs& args, JavaReturn ret) {
    if (ret != JavaReturn::Void) return NoMethod(method);
    // The activity is recorded but not stored, as the plugin's toast goes straight to this host's
    // queue.
    if (method == "SetActivity" && Sig(args, {K::Object})) {
        Record("plugin", method, args);
        return Ok();
    }
    if (method == "Toast" && Sig(args, {K::String})) {
        Record("plugin", method, args);
        ShowToastText(args[0].String());
        return Ok();
    }
    return NoMethod(method);
}

JavaResult DesktopHost::OnToastClass(const std::string& method, const JavaArgs& args, JavaReturn ret) {
    if (method != "makeText" || ret != JavaReturn::Object || !Sig(args, {K::Object, K::String, K::Int}))
        return NoMethod(method);
    Record("Toast", method, args);
    JavaResult out = Ok();
    // Making a toast displays nothing; its text waits in the handle until show. The Int argument
    // is recorded only, since toastSeconds sets the duration.
    out.object = JavaObject(Make(Target::Toast, args[1].String()));
    return out;
}

JavaResult DesktopHost::OnToast(const HostRef& toast, const std::string& method, const JavaArgs& args,
                                JavaReturn ret) {
    if (method != "show" || ret != JavaReturn::Void || !args.empty()) return NoMethod(method);
    Record("toast", method, args);
    // The handle keeps its text, so each further show queues the same message again.
    ShowToastText(toast.text);
    return Ok();
}

// ------------------------------------------------------------- layout

HostOverlayLayout HostOverlayLayout::For(float w, float h) {
    HostOverlayLayout l;
    // Scaled as the game's interface is (Canvas::ScaleFactor): the whole
    // 1280 x 720 reference fits in the view.
    const float s = std::min(h / 720.0f, w / 1280.0f);
    // The smaller ratio wins: a 1920 x 1200 view gives min(1.667, 1.5) = 1.5. Rectangles are x, y,
    // width, height with y growing downward; some are placed from the centre and others from the
    // bottom edge.
    l.scale = s;
    const float cx = w * 0.5f, cy = h * 0.5f;
    l.adFrame = {cx - 450 * s, cy - 260 * s, 900 * s, 520 * s};
    // The button straddles the frame's top right corner: at 1280 x 720 the frame ends at x 1090
    // and starts at y 100, while the button spans 1030 to 1094 and starts at 96.
    l.adClose = {l.adFrame.x + l.adFrame.w - 60 * s, l.adFrame.y - 4 * s, 64 * s, 64 * s};
    l.adBar = {l.adFrame.x + 60 * s, l.adFrame.y + l.adFrame.h - 104 * s, l.adFrame.w - 120 * s, 14 * s};
    l.banner = {cx - 320 * s, h - 84 * s, 640 * s, 84 * s};
    // The patch takes the banner's place at the bottom edge (the game pauses
    // the banner while a patch shows), clear of the result panel's buttons.
    l.patch = {cx - 330 * s, h - 102 * s, 660 * s, 96 * s};
    // Placed from the patch's own rectangle, so it moves along with it and sticks out 6 units
    // above and to the right.
    l.patchClose = {l.patch.x + l.patch.w - 46 * s, l.patch.y - 6 * s, 52 * s, 52 * s};
    // Between the bottom corners' buttons and the sticks, below the screens'
    // panels and rows; over the banner's place when a banner shows.
    l.toastArea = {cx - 260 * s, h - 80 * s, 520 * s, 60 * s};
    l.dialog = {cx - 320 * s, cy - 220 * s, 640 * s, 440 * s};
    // At scale 1 in a 720-high view the dialog ends at y 580 and the button spans 470 to 554,
    // leaving 26 units below it.
    l.dialogButton = {cx - 120 * s, l.dialog.y + l.dialog.h - 110 * s, 240 * s, 84 * s};
    // The panel art's title band lies 6 to 110 of its 440 pixels down, its
    // inner box 136 to 312, 40 in from its sides; the body lines share the
    // box evenly.
    l.dialogTitle = {l.dialog.x, l.dialog.y + 6 * s, l.dialog.w, 104 * s};
    l.dialogWell = {l.dialog.x + 40 * s, l.dialog.y + 136 * s, l.dialog.w - 80 * s, 176 * s};
    // Each line is 40 units high after an 8 unit margin; four lines take 8 + 160, which leaves 8
    // of the 176 unit box below them.
    for (int i = 0; i < kDialogLines; ++i)
        l.dialogLines[i] = {l.dialogWell.x + 10 * s, l.dialogWell.y + (8 + 40 * i) * s,
                            l.dialogWell.w - 20 * s, 40 * s};
    return l;
}
