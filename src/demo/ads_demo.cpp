/*
 * Pays out a reward when a requested video completes: the click starts the request, and the
 * completion raises the total and redraws the label.
 */
#include "demo/ads_demo.h"

#include "ads/ads_mgr.h"
#include "platform/log.h"
#include "platform/registry.h"

static Registered<AdsDemoReward> kRegAdsDemoReward("AdsDemoReward");

void AdsDemoReward::Describe(Fields<AdsDemoReward>& f) {
    f("label", &AdsDemoReward::label);
    f("reward", &AdsDemoReward::reward);
    f("amount", &AdsDemoReward::amount);
}

void AdsDemoReward::Awake() {
    // Without a Button on the same object nothing listens for a click, but the label still shows
    // the starting total.
    if (auto* button = GetComponent<Button>())
        button->onClick.AddListener(this, "WatchVideo", [this] { WatchVideo(); });
    ShowReward();
}

void AdsDemoReward::WatchVideo() {
    if (!AdsMgr::ins) {
        Log::Error("AdsDemoReward: no ad manager in the scene");
        return;
    }
    // The video may end after this button is gone (a scene load): the
    // completion then finds nothing to reward.
    Ref<AdsDemoReward> self(this);
    AdsMgr::ins->RequestRewardVideoAd([self] {
        if (self) self->Grant();
    });
}

void AdsDemoReward::Grant() {
    reward += amount;
    ShowReward();
}

void AdsDemoReward::ShowReward() {
    // The label is optional; without one the total still counts up.
    if (label) label->text = "奖励: " + std::to_string(reward);
}
