/*
 * Runs the start screen from the notice to the garage scene. Start shows the notice and schedules
 * Hide; a press of the start button only sets `isGameStart` and asks for an ad, and Update then
 * fills the bar and loads the scene. Hide signals to Update through the notice's alpha, which has
 * to be exactly 0 before the bar moves.
 */
#include "progression/main_menu.h"

#include "ads/ads_mgr.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {
constexpr float kNoticeSeconds = 2;
constexpr float kFillPerSecond = 0.5f;  // the bar fills in two seconds
}  // namespace

void MainMenu::Describe(Fields<MainMenu>& f) {
    f("AttentionCanvas", &MainMenu::AttentionCanvas);
    f("fillbar", &MainMenu::fillbar);
    f("Btn", &MainMenu::Btn);
    f("isGameStart", &MainMenu::isGameStart);
    f("fill1amout", &MainMenu::fill1amout);
}

void MainMenu::Start() {
    isGameStart = false;
    if (Btn) Btn->SetActive(true);
    if (AttentionCanvas) AttentionCanvas->alpha = 1;
    Invoke([this] { Hide(); }, kNoticeSeconds);
}

void MainMenu::Hide() {
    if (AttentionCanvas) AttentionCanvas->alpha = 0;
}

void MainMenu::GameStartBtnClick() {
    isGameStart = true;
    // No callback is passed: the start goes ahead whatever becomes of the ad.
    if (AdsMgr::ins) AdsMgr::ins->RequestNativeInterstitialAd(nullptr);
}

// A start press during the notice takes effect once the notice has gone.
void MainMenu::Update() {
    if (!AttentionCanvas || AttentionCanvas->alpha != 0 || !isGameStart) return;
    if (Btn) Btn->SetActive(false);
    // Scaled by frame time, so the frame rate does not matter: a frame of 0.02 s adds 0.01.
    fill1amout += Time::DeltaTime() * kFillPerSecond;
    if (fill1amout <= 1) {
        if (fillbar) fillbar->fillAmount = fill1amout;
    } else {
        Log::Info(std::to_string(fill1amout));
        GetWorld().LoadScene("Garage");
        // Cleared so that a further Update on this screen does not request the scene again.
        isGameStart = false;
    }
}

void MainMenu::ButtonPrivateClicked() {
    if (AdsMgr::ins) AdsMgr::ins->ShowPrivacyDialog(0);
}

void MainMenu::Button8plusClicked() {
    if (AdsMgr::ins) AdsMgr::ins->ShowPrivacyDialog(1);
}

static Registered<MainMenu> kRegMainMenu("MainMenu");
static const UiMethod<MainMenu> kStart("GameStartBtnClick", &MainMenu::GameStartBtnClick);
static const UiMethod<MainMenu> kPrivacy("ButtonPrivateClicked", &MainMenu::ButtonPrivateClicked);
static const UiMethod<MainMenu> kAge("Button8plusClicked", &MainMenu::Button8plusClicked);
