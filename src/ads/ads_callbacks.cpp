// The host's ad results: host messages to "SDKManager", each with one JSON
// callback record {"type":..., "param":"101", "msg":...}. They run the
// actions the requests stored under the record's param, clear the close
// action once it ran, pause the banner while the native patch is on screen,
// and toast when a rewarded video cannot be shown.
//
// Text that cannot be read (not a JSON object, a param that is missing or not
// decimal int32 text, an oversized message) ends the callback with an error
// line: no action runs, no entry is cleared, the banner is left as it was.
#include <string_view>

#include "ads/ads_mgr.h"
#include "platform/json.h"
#include "platform/log.h"

namespace {

// A callback record is a few dozen bytes; anything near the host-message
// limit is not one.
constexpr std::size_t kMaxCallbackBytes = 16 * 1024;
// How much of a bad text goes into a log line.
constexpr std::size_t kLogClip = 200;

std::string Clip(std::string_view s) {
    if (s.size() <= kLogClip) return std::string(s);
    std::size_t n = kLogClip;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // keep UTF-8 whole
    return std::string(s.substr(0, n)) + "...";
}

// Runs the action stored under `key`, if any; the entry stays.
void RunEntry(const std::map<std::int32_t, AdsMgr::Action>& table, std::int32_t key) {
    auto it = table.find(key);
    if (it == table.end() || !it->second) return;
    AdsMgr::Action action = it->second;  // the action may replace its own entry
    action();
}

}  // namespace

std::optional<AdsMgr::CallBackJson> AdsMgr::ReadCallback(const char* name,
                                                         const std::string& text) {
    if (text.size() > kMaxCallbackBytes) {
        Log::Info(std::string("Torvik_") + name + ":" + Clip(text));
        Log::Error(std::string("AdsMgr: ") + name + ": callback text of " +
                   std::to_string(text.size()) + " bytes is over the limit of " +
                   std::to_string(kMaxCallbackBytes) + "; ignored");
        return std::nullopt;
    }
    Log::Info(std::string("Torvik_") + name + ":" + text);
    std::string error;
    std::optional<CallBackJson> rec = JsonRecord::Read<CallBackJson>(text, &error);
    if (!rec)
        Log::Error(std::string("AdsMgr: ") + name + ": unreadable callback record: " + error +
                   "; ignored");
    return rec;
}

std::optional<std::int32_t> AdsMgr::Key(const char* name, const CallBackJson& rec) {
    std::optional<std::int32_t> key = ParseParam(rec.param);
    if (!key)
        Log::Error(std::string("AdsMgr: ") + name + ": param \"" + Clip(rec.param) +
                   "\" is missing or not a decimal int32; ignored");
    return key;
}

void AdsMgr::onAdReady(const std::string& text) {
    (void)ReadCallback("onAdReady", text);
}

void AdsMgr::onAdShow(const std::string& text) {
    std::optional<CallBackJson> rec = ReadCallback("onAdShow", text);
    if (!rec) return;
    std::optional<std::int32_t> key = Key("onAdShow", *rec);
    if (!key) return;
    RunEntry(onAdShowDic, *key);
    // The native patch is on screen: the banner makes way for it.
    if (*key == m_PatchAdParam) OnUpdateBannerPaused(true, m_BannerAdParam);
}

void AdsMgr::onAdClick(const std::string& text) {
    if (text.size() > kMaxCallbackBytes) {
        Log::Info("Torvik_onAdClick:" + Clip(text));
        return;
    }
    Log::Info("Torvik_onAdClick:" + text);
}

void AdsMgr::onAdClose(const std::string& text) {
    std::optional<CallBackJson> rec = ReadCallback("onAdClose", text);
    if (!rec) return;
    std::optional<std::int32_t> key = Key("onAdClose", *rec);
    if (!key) return;
    auto it = onAdCloseDic.find(*key);
    if (it != onAdCloseDic.end() && it->second) {
        // Cleared before it runs, so that a request the action makes keeps its own entry.
        Action action = std::move(it->second);
        it->second = nullptr;
        action();
    }
    // The native patch is gone: the banner comes back.
    if (*key == m_PatchAdParam) OnUpdateBannerPaused(false, m_BannerAdParam);
}

void AdsMgr::onAdFailed(const std::string& text) {
    std::optional<CallBackJson> rec = ReadCallback("onAdFailed", text);
    if (!rec) return;
    if (rec->param == std::to_string(m_RewardVideoAdParam)) ShowToast("暂无广告资源");
    std::optional<std::int32_t> key = Key("onAdFailed", *rec);
    if (!key) return;
    RunEntry(onAdFailedDic, *key);
}

void AdsMgr::onAdComplete(const std::string& text) {
    std::optional<CallBackJson> rec = ReadCallback("onAdComplete", text);
    if (!rec) return;
    Log::Info("Vabo :" + rec->type);
    Log::Info("Vabo :" + rec->param);
    Log::Info("Vabo :" + rec->msg);
    std::optional<std::int32_t> key = Key("onAdComplete", *rec);
    if (!key) return;
    Log::Error("===>>>" + std::to_string(*key));
    auto it = onAdCompleteDic.find(*key);
    if (it == onAdCompleteDic.end()) return;
    Log::Error("===>>>1");
    Action action = it->second;
    Log::Error("===>>>2");
    if (action) {
        action();
        Log::Error("===>>>3");
    }
}
