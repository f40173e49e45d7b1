/*
 * Handles the menu buttons and decides at start whether the rate panel must be hidden. The
 * handlers are registered by name through the UiMethod objects at the end, so renaming one means
 * changing its string and whatever refers to it.
 */
#include "progression/ui_controller.h"

#include "ads/ads_mgr.h"
#include "foundation/prefs_keys.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "progression/store_page.h"

void UIController::Start() {
    using namespace PrefsKeys;
    const std::int32_t showRate = ReadInt(kShowRate);
    const std::int32_t rateShowed = ReadInt(kRateShowed);
    // This only hides: with showRate 1 and rateShowed -1 the panel keeps the state it already has.
    if (ratePanel && (showRate < 1 || rateShowed >= 0)) ratePanel->SetActive(false);
}

void UIController::GoToLevel() {
    const std::int32_t firstOpen = PrefsKeys::ReadInt(PrefsKeys::kFirstOpen);
    // The flag is read before it is set below; the other order would send the first press to
    // "Level".
    GetWorld().LoadScene(firstOpen < 1 ? "Scene_1" : "Level");
    PrefsStore::SetInt(PrefsKeys::kFirstOpen, 1);
}

void UIController::ShowAds() {
    if (AdsMgr::ins) AdsMgr::ins->RequestNativeInterstitialAd(nullptr);
}

void UIController::Rate() {
    StorePage::Open();
}

void UIController::Describe(Fields<UIController>& f) { f("ratePanel", &UIController::ratePanel); }

static Registered<UIController> kRegUIController("UIController");
static const UiMethod<UIController> kGoToLevel("GoToLevel", &UIController::GoToLevel);
static const UiMethod<UIController> kShowAds("ShowAds", &UIController::ShowAds);
static const UiMethod<UIController> kRate("Rate", &UIController::Rate);
