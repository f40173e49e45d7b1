// AdsMgr: requests, the banner and its refresh, the placements of the
// "xiaomi" channel, and the other host services. The host's ad results are
// handled in ads_callbacks.cpp.
#include "ads/ads_mgr.h"
#include "foundation/host_classes.h"

#include <array>
#include <charconv>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {

// The one channel whose ad placements the game sets up.
constexpr const char* kAdsChannel = "xiaomi";

// One row gives the name used in log lines and the host method that RequestAds calls; a null
// method means there is nothing to send.
struct TypeRow {
    const char* name;
    const char* method;  // none for Null
};
// The position of a row is the numeric value of its AdsType, so rows must stay in the order of the
// enum: value 1 reads "ShowBanner" and calls showBanner. A new type needs its row at the matching
// index and a larger array size; a row left out at the end would have a null name, which TypeName
// cannot turn into a string.
constexpr std::array<TypeRow, 13> kTypes{{
    {"Null", nullptr},
    {"ShowBanner", "showBanner"},
    {"CloseBanner", "closeBanner"},
    {"ShowNativeBanner", "showNativeBanner"},
    {"CloseNativeBanner", "closeNativeBanner"},
    {"ShowInterstitialAd", "showInterstitialAd"},
    {"ShowReward", "showRewardVideo"},
    {"ShowFullScreenVideo", "showFullVideo"},
    {"ShowNativeInterstitialAd", "showNativeInterstitialAd"},
    {"ShowSplashAd", "showSplashAd"},
    {"ShowMultipleNativeInterstitialAd", "showMultipleNativeInterstitialAd"},
    {"ShowNativePatch", "showNativePatch"},
    {"CloseNativePatch", "closeNativePatch"},
}};

// The bounds are tested on the signed value before the cast to size_t, so both -1 and 13 give
// nullptr instead of an index outside the table.
const TypeRow* Row(AdsMgr::AdsType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < static_cast<std::int32_t>(kTypes.size())
               ? &kTypes[static_cast<std::size_t>(i)]
               : nullptr;
}

// A placement id: `prefix` followed by 32 lowercase hexadecimal digits.
bool IsPlacementId(const std::string& id, std::string_view prefix) {
    // The exact length is checked first, so the loop below sees exactly 32 characters. With the
    // prefix "NativePatch1_" (13 characters) an id must be 45 long.
    if (id.size() != prefix.size() + 32 || id.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < id.size(); ++i) {
        const char c = id[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Runs an action if there is one. The action is a copy: whatever it does to
// the callback tables cannot pull it out from under itself.
void Run(const AdsMgr::Action& action) {
    if (!action) return;
    AdsMgr::Action copy = action;
    copy();
}

}  // namespace

// ------------------------------------------------------------------ names

std::string AdsMgr::TypeName(AdsType type) {
    // A value with no row is logged as its number, so 42 gives "42".
    if (const TypeRow* r = Row(type)) return r->name;
    return std::to_string(static_cast<std::int32_t>(type));
}

// Null comes back in two cases, a value outside the table and the Null row itself; RequestAds
// treats both as no request.
const char* AdsMgr::HostMethod(AdsType type) {
    const TypeRow* r = Row(type);
    return r ? r->method : nullptr;
}

std::optional<std::int32_t> AdsMgr::ParseParam(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::int32_t v = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign and no leading space, and reports a value
    // outside int32 as an error. It stops at the first character that is not a digit, so the test
    // against end is what rejects "101x" while "101" gives 101.
    auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// ------------------------------------------------------------- placements

std::optional<AdsPlacements> AdsPlacements::FromText(const std::string& text, std::string& error) {
    std::string why;
    std::optional<AdsPlacements> p = JsonRecord::Read<AdsPlacements>(text, &why);
    if (!p) {
        error = std::string(kAssetPath) + ": " + why;
        return std::nullopt;
    }
    // The rows hold references to the strings inside p, so p must not be moved or reset while the
    // checks run.
    const struct {
        const char* field;
        const std::string& id;
        std::string_view prefix;
    } checks[] = {
        {"nativeBanner", p->nativeBanner, "NativeBanner1_"},
        {"nativeInterstitial", p->nativeInterstitial, "NativeStyle4_"},
        {"rewardVideo", p->rewardVideo, ""},
        {"nativePatch", p->nativePatch, "NativePatch1_"},
    };
    // The first bad id ends the check and is the one named in error. It is all or nothing: one bad
    // id means InitAds sets up none of the placements.
    for (const auto& c : checks) {
        if (!IsPlacementId(c.id, c.prefix)) {
            error = std::string(kAssetPath) + ": \"" + c.field + "\" must be \"" +
                    std::string(c.prefix) + "\" followed by 32 lowercase hexadecimal digits";
            return std::nullopt;
        }
    }
    return p;
}

std::optional<AdsPlacements> AdsPlacements::Load(std::string& error) {
    std::optional<std::string> text = Assets::ReadText(kAssetPath);
    if (!text) {
        error = std::string(kAssetPath) + ": not found or unreadable";
        return std::nullopt;
    }
    return FromText(*text, error);
}

// --------------------------------------------------------------- lifecycle

void AdsMgr::TDDataItem::Describe(Fields<TDDataItem>& f) {
    f("type", &TDDataItem::type);
    f("evtId", &TDDataItem::evtId);
}

// The strings are the keys under which a scene's component data sets these fields, so renaming one
// breaks scenes that use the old key.
void AdsMgr::Describe(Fields<AdsMgr>& f) {
    f("isEditor", &AdsMgr::isEditor);
    f("isUpdateToQuit", &AdsMgr::isUpdateToQuit);
    f("isQuitByPlatform", &AdsMgr::isQuitByPlatform);
    f("isNativeBanner", &AdsMgr::isNativeBanner);
    f("m_BannerAdParam", &AdsMgr::m_BannerAdParam);
    f("tdDataItems", &AdsMgr::tdDataItems);
}

void AdsMgr::Awake() {
    // A second manager registers no host messages and leaves ins alone. Start and Update test the
    // duplicate_ flag, so it stays idle if they still run on it.
    if (ins && ins.get() != this) {
        // The ad manager of an earlier scene serves the whole run.
        duplicate_ = true;
        GetWorld().Destroy(gameObject);
        return;
    }
    ins = this;
    // The host addresses its ad results to an object of this name, so the object takes it whatever
    // the scene called it.
    gameObject->name = "SDKManager";
    GetWorld().DontDestroyOnLoad(gameObject);
    OnHostMessage("onAdReady", [this](const std::string& t) { onAdReady(t); });
    OnHostMessage("onAdShow", [this](const std::string& t) { onAdShow(t); });
    OnHostMessage("onAdClick", [this](const std::string& t) { onAdClick(t); });
    OnHostMessage("onAdClose", [this](const std::string& t) { onAdClose(t); });
    OnHostMessage("onAdFailed", [this](const std::string& t) { onAdFailed(t); });
    OnHostMessage("onAdComplete", [this](const std::string& t) { onAdComplete(t); });
}

void AdsMgr::Start() {
    if (duplicate_) return;
    // Initialization has to come first: InitAds decides by the channel and calls through the
    // activity handle, and both are set there.
    Initialization();
    InitAds();
}

void AdsMgr::Update() {
    if (duplicate_) return;
    if (isUpdateToQuit && Input::BackPressed()) Quit();
    if (isRefreshBanner) {
        bannerRefreshCurTime += Time::DeltaTime();
        // The refresh asks for the banner again with the last param and leaves isRefreshBanner
        // set, so it repeats each interval until the banner is paused.
        if (bannerRefreshCurTime >= bannerRefreshMaxTime) {
            bannerRefreshCurTime = 0;
            OnUpdateBannerPaused(false, m_BannerAdParam);
        }
    }
}

void AdsMgr::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the manager that stays.
    if (ins.get() == this) ins.reset();
}

void AdsMgr::Initialization() {
    ac = Java::FindClass(kJavaPlayerClass);
    // When the class is not found, ao stays an empty handle. Host calls test ao first, so they are
    // skipped rather than made on nothing.
    ao = ac ? Java::GetStaticObject(ac, kJavaActivityField) : JavaObject{};
    channel = GetChannel();
}

std::string AdsMgr::GetChannel() {
    if (!ao) {
        Log::Error("AdsMgr: no host activity to ask for the channel");
        return {};
    }
    // A call without a result gives the same empty channel as a missing activity, and InitAds then
    // sets nothing up.
    return Java::CallString(ao, "getChannel").value_or(std::string());
}

void AdsMgr::InitAds() {
    // Returning here also skips the delayed first banner below.
    if (isEditor || channel != kAdsChannel) return;
    std::string error;
    std::optional<AdsPlacements> ids = AdsPlacements::Load(error);
    if (!ids) {
        Log::Error("AdsMgr: no ad placements set up: " + error);
        return;
    }
    // The param passed with each placement is the number its requests use later: 0 here matches
    // the first banner request below, and m_RewardVideoAdParam is also the key
    // RequestRewardVideoAd stores its action under.
    InitializeAds("initNativeBanner", ids->nativeBanner, "16120", 0, -1);
    InitializeAds("initNativeInterstitialAd", ids->nativeInterstitial, "16122",
                  m_InterstitialAdParam, -1);
    InitializeAds("initRewardVideo", ids->rewardVideo, "16123", m_RewardVideoAdParam, -1);
    InitializeAds("initNativePatch", ids->nativePatch, "16121   ", m_PatchAdParam, -1);
    // The first banner comes a moment after the placements are ready.
    StartRoutine(CorAction([this] { OnUpdateBannerPaused(false, 0); }, 1.5f));
}

void AdsMgr::InitializeAds(const std::string& Method, const std::string& adId,
                           const std::string& openId, std::int32_t param, std::int32_t limit) {
    if (!ao) {
        Log::Error("AdsMgr: no host activity for " + Method);
        return;
    }
    Java::Call(ao, Method, {JavaArg(adId), JavaArg(openId), JavaArg(param), JavaArg(limit)});
}

void AdsMgr::InitializeAds(const std::string& Method, const std::vector<std::string>& adIds,
                           const std::string& openId, std::int32_t param, std::int32_t limit) {
    if (!ao) {
        Log::Error("AdsMgr: no host activity for " + Method);
        return;
    }
    Java::Call(ao, Method, {JavaArg(adIds), JavaArg(openId), JavaArg(param), JavaArg(limit)});
}

// The action is taken by value because the coroutine outlives the call: its frame keeps the copy
// across the wait, where a reference to the caller's temporary would dangle.
Routine AdsMgr::CorAction(Action action, float time) {
    co_await WaitForSeconds(time);
    if (action) action();
}

// ---------------------------------------------------------------- requests

void AdsMgr::RequestAds(AdsType Type, std::int32_t param) {
    // Logged before any check, so requests that are then dropped still show up in the log.
    Log::Error("OnAdRequest------Type: " + TypeName(Type) + " Param: " + std::to_string(param));
    if (isEditor || !ao) return;
    const char* method = HostMethod(Type);
    if (!method) return;
    // showSplashAd is called without arguments; the other methods take the param.
    if (Type == AdsType::ShowSplashAd)
        Java::Call(ao, method);
    else
        Java::Call(ao, method, {JavaArg(param)});
}

void AdsMgr::RequestRewardVideoAd(Action onCompleteCallBack) {
    // There is no ad in the editor, so the action runs at once, as if the video had been watched.
    if (isEditor) {
        Run(onCompleteCallBack);
        return;
    }
    // Stored before the request goes out, so a result that arrives early finds it. onAdComplete
    // leaves the entry in place; the next request replaces it.
    onAdCompleteDic[m_RewardVideoAdParam] = std::move(onCompleteCallBack);
    RequestAds(AdsType::ShowReward, m_RewardVideoAdParam);
}

void AdsMgr::RequestNativeInterstitialAd(Action onCloseCallBack) {
    if (isEditor) {
        Run(onCloseCallBack);
        return;
    }
    // The same action goes under failure and close, so the caller carries on whether the ad was
    // closed or could not be shown. The copy must come before the move, which would leave nothing
    // to copy.
    onAdFailedDic[m_InterstitialAdParam] = onCloseCallBack;
    onAdCloseDic[m_InterstitialAdParam] = std::move(onCloseCallBack);
    RequestAds(AdsType::ShowNativeInterstitialAd, m_InterstitialAdParam);
}

void AdsMgr::OnUpdateBannerPaused(bool pause, std::int32_t param) {
    // Remembered for the refresh in Update and for the pause and resume around the native patch,
    // which pass this value back in.
    m_BannerAdParam = param;
    if (pause) {
        RequestAds(isNativeBanner ? AdsType::CloseNativeBanner : AdsType::CloseBanner, param);
        isRefreshBanner = false;
    } else {
        RequestAds(isNativeBanner ? AdsType::ShowNativeBanner : AdsType::ShowBanner, param);
        isRefreshBanner = true;
    }
    // Reset on pause and on resume, so a banner that comes back gets a full interval before its
    // next refresh.
    bannerRefreshCurTime = 0;
}

// ----------------------------------------------------------- host services

void AdsMgr::Quit() {
    if (isEditor)
        Log::Error(std::string("onQuitGame===>>>") + (isQuitByPlatform ? "True" : "False"));
    // With isQuitByPlatform set, the application is not ended here; the host is told and the
    // decision is left to it.
    if (!isQuitByPlatform) {
        Application::Quit();
        return;
    }
    if (!ao) {
        Log::Error("AdsMgr: no host activity for onQuitGame");
        return;
    }
    Java::Call(ao, "onQuitGame");
}

void AdsMgr::ShowPrivacyDialog(std::int32_t type) {
    if (isEditor) return;
    if (!ao) {
        Log::Error("AdsMgr: no host activity for showPrivacyDialog");
        return;
    }
    Java::Call(ao, "showPrivacyDialog", {JavaArg(type)});
}

void AdsMgr::ShowToast(const std::string& str) {
    if (!ao) {
        Log::Error("AdsMgr: no host activity for showToast");
        return;
    }
    Java::Call(ao, "showToast", {JavaArg(str)});
}

void AdsMgr::ReportTalkingDataEvent(TDDataType type, const std::string& desc) {
    // The first item with a matching type is reported and later ones are ignored. A type with no
    // item sends nothing and logs nothing, even without a host activity.
    for (const TDDataItem& item : tdDataItems) {
        if (item.type != type) continue;
        if (!ao) {
            Log::Error("AdsMgr: no host activity for tdEvent");
            return;
        }
        Java::Call(ao, "tdEvent", {JavaArg(item.evtId), JavaArg(desc)});
        return;
    }
}

void AdsMgr::ReportTalkingDataEvent(TDDataType type) {
    ReportTalkingDataEvent(type, "1:1");
}

// Constructed during static initialization, which makes the class known under the name that scene
// data gives as a component's type.
static Registered<AdsMgr> kRegAdsMgr("AdsMgr");
