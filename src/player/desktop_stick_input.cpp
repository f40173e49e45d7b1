#include "player/desktop_stick_input.h"

#include "platform/input.h"

void DesktopStickInput::Describe(Fields<DesktopStickInput>& f) {
    f("leftStick", &DesktopStickInput::leftStick);
    f("rightStick", &DesktopStickInput::rightStick);
    f("gamepadDeadZone", &DesktopStickInput::gamepadDeadZone);
}

namespace {
void Feed(AimJoystick* stick, Vec2 v, float deadZone) {
    if (!stick) return;
    if (v.Length() > deadZone)
        stick->Deflect(v.Length() > 1 ? v.Normalized() : v);
    else
        stick->Release();
}
}  // namespace

void DesktopStickInput::Update() {
    const float keys = (Input::GetKey(Key::D) || Input::GetKey(Key::Right) ? 1.0f : 0.0f) -
                       (Input::GetKey(Key::A) || Input::GetKey(Key::Left) ? 1.0f : 0.0f);
    const Vec2 drive = keys != 0 ? Vec2{keys, 0} : Input::GamepadLeftStick();
    Feed(leftStick.get(), drive, keys != 0 ? 0 : gamepadDeadZone);
    Feed(rightStick.get(), Input::GamepadRightStick(), gamepadDeadZone);
}

static Registered<DesktopStickInput> kRegInput("DesktopStickInput");
