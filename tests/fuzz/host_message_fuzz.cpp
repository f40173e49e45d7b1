// The host's messages to "SDKManager": a method (chosen by the first byte, or
// any name) with a callback record as its text, delivered in one frame, with
// ad requests waiting in the callback tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ads_mgr.h"
#include "fuzz_support.h"
#include "host/desktop_host.h"
#include "platform/world.h"

namespace {
const char* const kMethods[] = {"onAdReady", "onAdShow",   "onAdClick",   "onAdClose",
                                "onAdFailed", "onAdComplete", "onNoSuchThing"};
constexpr std::size_t kMethodCount = sizeof kMethods / sizeof kMethods[0];

World& Level() {
    static World* world = [] {
        fuzz::Init();
        auto* w = new World;
        AdsMgr* ads = w->CreateObject("Ads")->AddComponent<AdsMgr>();
        ads->isEditor = false;  // results go through the callback tables, as from a real host
        HeadlessDriver(*w).Step();
        return w;
    }();
    return *world;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = Level();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (AdsMgr* ads = AdsMgr::ins.get()) {
        ads->RequestRewardVideoAd([] {});
        ads->RequestNativeInterstitialAd([] {});
    }
    world.HostMessages().Post("SDKManager", kMethods[data[0] % kMethodCount], text);
    HeadlessDriver(world).Step();
    DesktopHost::Shared()->ClearCalls();  // the host's record of calls would grow with every input
    return 0;
}
