// DesktopStickInput: desktop controls that work the same on-screen sticks a
// phone player touches, so the tank's own rules stay the same. A/D and the
// arrow keys push the left stick sideways and a gamepad's left stick deflects
// it. A gamepad's right stick tilted beyond the dead zone holds a finger of
// its own on the right stick and drags it there, so the turret follows it as
// it follows a thumb on a phone; back at rest the finger is lifted. A finger
// or the mouse already on a stick always wins.
#pragma once

#include "platform/game_object.h"
#include "player/aim_joystick.h"

template <class T>
class Fields;

class DesktopStickInput : public Component {
public:
    // The pointer id of the finger the gamepad's right stick holds.
    static constexpr int kGamepadFinger = 1001;

    Ref<AimJoystick> leftStick;
    Ref<AimJoystick> rightStick;
    float gamepadDeadZone = 0.15f;  // gamepad axes this close to rest count as released

    void Update() override;
    void OnDisable() override;
    static void Describe(Fields<DesktopStickInput>& f);

private:
    void HoldRightStick(Vec2 tilt);
    void LiftFinger();
    bool fingerDown_ = false;
    Vec2 fingerAt_;  // where the finger is, game-view pixels
};
