/*
 * Adds placement and fading to Joystick, which still handles the press, the drag and the input
 * itself. Two flags tell who is using the stick: held_ is set from pointer down to pointer up,
 * deflected_ once Deflect has driven it without a pointer, and Deflect and Release both give way
 * while held_ is set.
 */
#include "player/aim_joystick.h"
#include "platform/registry.h"

#include <cmath>

void AimJoystick::Describe(Fields<AimJoystick>& f) {
    f.Inherit<Joystick>();
    f("moveThreshold", &AimJoystick::moveThreshold);
    f("joystickType", &AimJoystick::joystickType);
    f("canvasGroup", &AimJoystick::canvasGroup);
    f("fixedPosition", &AimJoystick::fixedPosition);
}

void AimJoystick::SetMoveThreshold(float v) { moveThreshold = std::fabs(v); }

void AimJoystick::SetOpacity(float a) {
    if (canvasGroup) canvasGroup->alpha = a;
}

void AimJoystick::Start() {
    Joystick::Start();
    // Recorded before SetMode, because SetMode writes fixedPosition back to the base in Fixed
    // mode.
    if (background) fixedPosition = background->anchoredPosition;
    SetMode(joystickType);
}

void AimJoystick::SetMode(JoystickType mode) {
    joystickType = mode;
    if (mode == JoystickType::Fixed) {
        if (background) background->anchoredPosition = fixedPosition;
        SetOpacity(1);
    } else {
        SetOpacity(0.5f);
    }
}

void AimJoystick::OnPointerDown(const PointerEventData& e) {
    held_ = true;
    if (joystickType != JoystickType::Fixed && background) {
        // The base moves before Joystick handles the press, so the base class already finds it
        // under the finger.
        background->anchoredPosition = ScreenPointToAnchoredPosition(e.position);
        SetOpacity(1);
    }
    Joystick::OnPointerDown(e);
}

void AimJoystick::OnPointerUp(const PointerEventData& e) {
    held_ = false;
    deflected_ = false;
    if (joystickType != JoystickType::Fixed) SetOpacity(0.5f);
    Joystick::OnPointerUp(e);
}

void AimJoystick::HandleInput(float magnitude, Vec2 normalised, Vec2 radius, Camera* cam) {
    // A dynamic base is pulled along behind a finger that drags past the threshold.
    if (joystickType == JoystickType::Dynamic && magnitude > moveThreshold && background) {
        // With moveThreshold 1 and magnitude 1.5, over is 0.5, so the base moves half a radius
        // along the drag.
        const float over = magnitude - moveThreshold;
        background->anchoredPosition += Vec2{radius.x * normalised.x * over, radius.y * normalised.y * over};
    }
    Joystick::HandleInput(magnitude, normalised, radius, cam);
}

void AimJoystick::Deflect(Vec2 v) {
    if (held_ || !IsUsable()) return;  // a finger on the stick wins
    SetInput(v);
    if (!deflected_ && joystickType != JoystickType::Fixed) SetOpacity(1);
    deflected_ = true;
}

void AimJoystick::Release() {
    // Only a deflection made by Deflect is undone, so calling this every frame at rest is
    // harmless.
    if (held_ || !deflected_) return;
    deflected_ = false;
    // No pointer event ends a deflection, so the input and the knob are reset here.
    input = {};
    if (handle) handle->anchoredPosition = {};
    if (joystickType != JoystickType::Fixed) SetOpacity(0.5f);
}

static Registered<AimJoystick> kRegAimJoystick("AimJoystick");
