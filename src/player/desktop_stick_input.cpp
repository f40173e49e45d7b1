#include "player/desktop_stick_input.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/registry.h"

void DesktopStickInput::Describe(Fields<DesktopStickInput>& f) {
    f("leftStick", &DesktopStickInput::leftStick);
    f("rightStick", &DesktopStickInput::rightStick);
    f("gamepadDeadZone", &DesktopStickInput::gamepadDeadZone);
}

namespace {
Vec2 Unit(Vec2 v) {
    return v.Length() > 1 ? v.Normalized() : v;
}

void Feed(AimJoystick* stick, Vec2 v, float deadZone) {
    if (!stick) return;
    if (v.Length() > deadZone)
        stick->Deflect(Unit(v));
    else
        stick->Release();
}

bool PointerHeld(int id) {
    const auto& pointers = Input::Pointers();
    return std::any_of(pointers.begin(), pointers.end(),
                       [id](const Input::Pointer& p) { return p.id == id && p.down; });
}
}  // namespace

void DesktopStickInput::Update() {
    const float keys = (Input::GetKey(Key::D) || Input::GetKey(Key::Right) ? 1.0f : 0.0f) -
                       (Input::GetKey(Key::A) || Input::GetKey(Key::Left) ? 1.0f : 0.0f);
    const Vec2 drive = keys != 0 ? Vec2{keys, 0} : Input::GamepadLeftStick();
    Feed(leftStick.get(), drive, keys != 0 ? 0 : gamepadDeadZone);
    HoldRightStick(Input::GamepadRightStick());
}

void DesktopStickInput::OnDisable() {
    LiftFinger();
}

// The finger goes down on the centre of the stick's base, and from the next
// frame on, once the stick has taken the press, it is dragged to the tilt:
// a floating stick keeps its base where it is.
void DesktopStickInput::HoldRightStick(Vec2 tilt) {
    if (fingerDown_ && !PointerHeld(kGamepadFinger)) fingerDown_ = false;  // input was reset
    AimJoystick* stick = rightStick.get();
    if (!stick || !stick->IsUsable() || !(tilt.Length() > gamepadDeadZone)) {
        LiftFinger();
        return;
    }
    const Rect base = stick->background->GetScreenRect();
    if (!fingerDown_) {
        if (stick->Held()) return;  // a finger or the mouse is on it
        fingerAt_ = base.Center();
        fingerDown_ = true;
        InputFeed::PointerDown(kGamepadFinger, fingerAt_);
        return;
    }
    const Vec2 at = base.Center() + Unit(tilt) * (base.width * 0.5f);
    if (at == fingerAt_) return;
    fingerAt_ = at;
    InputFeed::PointerMove(kGamepadFinger, at);
}

void DesktopStickInput::LiftFinger() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    InputFeed::PointerUp(kGamepadFinger, fingerAt_);
}

static Registered<DesktopStickInput> kRegInput("DesktopStickInput");
