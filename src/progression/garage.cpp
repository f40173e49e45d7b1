/*
 * Offers stars for a rewarded video and shows short messages. Awake fixes the reward from the
 * saved level, and RewardStars hands the ad manager a callback that updates the saved total by
 * itself. ShowMessage and HideLater work as a pair, with `delay` naming the latest hide routine.
 */
#include "progression/garage.h"

#include "ads/ads_mgr.h"
#include "foundation/prefs_keys.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "progression/game_manager.h"

namespace {
constexpr float kMessageSeconds = 2;
}  // namespace

void Garage::Describe(Fields<Garage>& f) {
    f("rewardStarsText", &Garage::rewardStarsText);
    f("starsText", &Garage::starsText);
    f("messageText", &Garage::messageText);
    f("rewardStars", &Garage::rewardStars);
}

void Garage::Awake() {
    Instance = this;
    // Multiplied in 64 bits, so a large level cannot overflow before Saturated narrows the result;
    // level 7 gives 700.
    rewardStars = PrefsKeys::Saturated(std::int64_t{PrefsKeys::ReadLevel()} * 100);
    if (rewardStarsText) rewardStarsText->text = "+ " + std::to_string(rewardStars);
}

void Garage::RewardStars() {
    if (!AdsMgr::ins) {
        Log::Error("Garage: no ad manager, the reward video cannot be asked for");
        return;
    }
    // The video may end after the garage is gone; the stars are saved anyway.
    Ref<Garage> self(this);
    const std::int32_t reward = rewardStars;
    AdsMgr::ins->RequestRewardVideoAd([self, reward] {
        // Read when the callback runs, not at the request, so changes to the total in between are
        // kept.
        const std::int32_t total = PrefsKeys::SaturatingAdd(
            PrefsKeys::StarsInRange(PrefsKeys::ReadInt(PrefsKeys::kStars, 0)), reward);
        PrefsStore::SetInt(PrefsKeys::kStars, total);
        if (self && self->starsText) self->starsText->text = "星星 " + std::to_string(total);
        // Upgrade pays from this copy and saves it, so a stale one would wipe out the reward at
        // the next purchase.
        if (GameManager::Instance) GameManager::Instance->stars = total;
    });
}

void Garage::ShowMessage(const std::string& message) {
    if (!messageText) return;
    messageText->text = message;
    // Otherwise the older routine would hide the newer text early: after messages at 0 s and 1.5
    // s, the second would vanish at 2 s.
    if (delay) StopRoutine(delay);
    delay = StartRoutine(HideLater(messageText->gameObject));
}

Routine Garage::HideLater(Ref<GameObject> label) {
    if (label) label->SetActive(true);
    co_await WaitForSeconds(kMessageSeconds);
    if (label) label->SetActive(false);
}

static Registered<Garage> kRegGarage("Garage");
static const UiMethod<Garage> kRewardStars("RewardStars", &Garage::RewardStars);
