// AdsMgr: the one component through which the game talks to the Android
// host about ads and a few other host services (privacy dialogs, toasts,
// analytics, the exit). It lives on the scene object "SDKManager", which
// survives scene loads and receives the host's ad results as host messages
// (see ads_callbacks.cpp). Other code reaches it through AdsMgr::ins.
//
// Test mode (isEditor, on by default): requests are only logged and the
// completion actions of rewarded videos and interstitials run at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/java.h"

template <class T>
class Fields;

class AdsMgr : public Component {
public:
    using Action = std::function<void()>;

    // The kinds of request and the host method of each (see RequestAds).
    enum class AdsType : std::int32_t {
        Null = 0,
        ShowBanner = 1,
        CloseBanner = 2,
        ShowNativeBanner = 3,
        CloseNativeBanner = 4,
        ShowInterstitialAd = 5,
        ShowReward = 6,
        ShowFullScreenVideo = 7,
        ShowNativeInterstitialAd = 8,
        ShowSplashAd = 9,
        ShowMultipleNativeInterstitialAd = 10,
        ShowNativePatch = 11,
        CloseNativePatch = 12,
    };
    // Analytics event types: the scene's table names them by number.
    enum class TDDataType : std::int32_t {};
    struct TDDataItem {
        TDDataType type{};
        std::string evtId;  // the host's event id for that type
        static void Describe(Fields<TDDataItem>& f);
    };
    // The host's callback record.
    struct CallBackJson {
        std::string type;
        std::string param;  // decimal text of the request's param
        std::string msg;
        template <class V>
        static void Fields(V& v) {
            v("type", &CallBackJson::type);
            v("param", &CallBackJson::param);
            v("msg", &CallBackJson::msg);
        }
    };

    // The live ad manager, or none.
    static inline Ref<AdsMgr> ins;

    JavaClass ac;    // the game's Java player class
    JavaObject ao;   // the host activity
    bool isEditor = true;  // 是否为编辑器环境
    std::string channel;
    bool isRefreshBanner = true;
    float bannerRefreshMaxTime = 15;
    float bannerRefreshCurTime = 0;
    bool isUpdateToQuit = false;    // 是否全局响应安卓Esc返回按键
    bool isQuitByPlatform = false;  // 是否调用渠道方的退出
    bool isNativeBanner = false;    // 当前使用的banner广告是否是原生广告
    std::map<std::int32_t, Action> onAdCompleteDic, onAdFailedDic, onAdShowDic, onAdCloseDic;
    std::int32_t m_BannerAdParam = 0;
    static constexpr std::int32_t m_InterstitialAdParam = 1;
    static constexpr std::int32_t m_RewardVideoAdParam = 101;
    static constexpr std::int32_t m_FullScreenAdParam = 1001;
    static constexpr std::int32_t m_PatchAdParam = 10001;
    std::vector<TDDataItem> tdDataItems;

    // Requests.
    void RequestAds(AdsType Type, std::int32_t param);
    void RequestRewardVideoAd(Action onCompleteCallBack);
    void RequestNativeInterstitialAd(Action onCloseCallBack);
    void OnUpdateBannerPaused(bool pause, std::int32_t param);
    void Quit();
    void ShowPrivacyDialog(std::int32_t type);
    void ReportTalkingDataEvent(TDDataType type, const std::string& desc);
    void ReportTalkingDataEvent(TDDataType type);

    // Host results (host messages to "SDKManager", one JSON text each).
    void onAdReady(const std::string& text);
    void onAdShow(const std::string& text);
    void onAdClick(const std::string& text);
    void onAdClose(const std::string& text);
    void onAdFailed(const std::string& text);
    void onAdComplete(const std::string& text);

    // The name of a request kind ("ShowReward"), or its number when it has none.
    [[nodiscard]] static std::string TypeName(AdsType type);
    // The host method of a request kind; empty for Null and unknown values.
    [[nodiscard]] static const char* HostMethod(AdsType type);
    // A param as the host sends it: decimal int32 text, nothing else.
    [[nodiscard]] static std::optional<std::int32_t> ParseParam(const std::string& text);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(Fields<AdsMgr>& f);

private:
    void Initialization();
    void InitAds();
    [[nodiscard]] std::string GetChannel();
    void InitializeAds(const std::string& Method, const std::string& adId, const std::string& openId,
                       std::int32_t param, std::int32_t limit);
    void InitializeAds(const std::string& Method, const std::vector<std::string>& adIds, const std::string& openId,
                       std::int32_t param, std::int32_t limit);
    void ShowToast(const std::string& str);
    Routine CorAction(Action action, float time);
    // Logs the callback line and reads the record; none (after an error line) if unreadable.
    std::optional<CallBackJson> ReadCallback(const char* name, const std::string& text);
    std::optional<std::int32_t> Key(const char* name, const CallBackJson& rec);

    bool duplicate_ = false;  // a second copy, removing itself
};

// The four placement ids of the build, read from assets/data/ads_placements.json.
struct AdsPlacements {
    std::string nativeBanner;        // "NativeBanner1_" + 32 lowercase hex digits
    std::string nativeInterstitial;  // "NativeStyle4_" + 32 lowercase hex digits
    std::string rewardVideo;         // 32 lowercase hex digits
    std::string nativePatch;         // "NativePatch1_" + 32 lowercase hex digits
    template <class V>
    static void Fields(V& v) {
        v("nativeBanner", &AdsPlacements::nativeBanner);
        v("nativeInterstitial", &AdsPlacements::nativeInterstitial);
        v("rewardVideo", &AdsPlacements::rewardVideo);
        v("nativePatch", &AdsPlacements::nativePatch);
    }
    static constexpr const char* kAssetPath = "data/ads_placements.json";
    // Reads and checks the file; none with the reason in `error`.
    [[nodiscard]] static std::optional<AdsPlacements> Load(std::string& error);
    [[nodiscard]] static std::optional<AdsPlacements> FromText(const std::string& text, std::string& error);
};
