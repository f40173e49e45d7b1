// SlowDown: brings a scenery layer's scrolling animation to a standstill once
// the match controller sets `flag` at the time-out.
#pragma once

#include "platform/animation.h"
#include "platform/game_object.h"

template <class T>
class Fields;

class SlowDown : public Component {
public:
    float speed = 0.005f;  // playback speed taken off per frame
    bool flag = false;     // set at the time-out; cleared when the layer stands still
    Ref<Animator> animator;

    void Start() override;
    void Update() override;
    static void Describe(Fields<SlowDown>& f);
};
