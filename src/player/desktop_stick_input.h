// DesktopStickInput: desktop controls that deflect the same on-screen sticks a
// phone player touches, so the tank's own rules stay the same. A/D and the
// arrow keys push the left stick sideways; a gamepad's two sticks deflect the
// two on-screen sticks. A finger or the mouse on a stick always wins.
#pragma once

#include "player/aim_joystick.h"
#include "platform/registry.h"

class DesktopStickInput : public Component {
public:
    Ref<AimJoystick> leftStick;
    Ref<AimJoystick> rightStick;
    float gamepadDeadZone = 0.15f;  // gamepad axes this close to rest count as released

    void Update() override;
    static void Describe(Fields<DesktopStickInput>& f);
};
