// WheelControl: on the tank's body; once the match controller sets `flag` at
// the time-out, the wheels' idle speed runs down to a standstill.
#pragma once

#include "platform/game_object.h"

template <class T>
class Fields;

class PlayerController;

class WheelControl : public Component {
public:
    float speed = 1;    // idle speed taken off per frame
    bool flag = false;  // set at the time-out; cleared when the wheels stand still
    Ref<PlayerController> playerController;

    void Start() override;
    void Update() override;
    static void Describe(Fields<WheelControl>& f);
};
