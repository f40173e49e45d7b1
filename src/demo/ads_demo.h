// The reward button of the ads demo scene: asks the ad manager for a
// rewarded video and counts the rewards on a label once a video was watched.
#pragma once

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class AdsDemoReward : public Component {
public:
    Ref<Text> label;  // shows "奖励: N"
    int reward = 0;   // rewards granted so far
    int amount = 1;   // added per watched video

    void Awake() override;
    // The button's click: a rewarded video, whose completion grants the reward.
    void WatchVideo();
    void Grant();
    static void Describe(Fields<AdsDemoReward>& f);

private:
    void ShowReward();
};
