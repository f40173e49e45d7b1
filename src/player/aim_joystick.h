// AimJoystick: the game's on-screen stick. On top of the engine's joystick it
// has three placement modes, a move threshold for the dynamic mode, and fades
// to half opacity while a floating or dynamic stick is not held.
//   fixed     the base stays where the layout put it
//   floating  the base jumps under the finger that touches the stick's area
//   dynamic   as floating, and the base follows a finger dragged past
//             moveThreshold radii
#pragma once

#include "platform/game_object.h"
#include "platform/joystick.h"

template <class T>
class Fields;

class AimJoystick : public Joystick {
public:
    enum class JoystickType { Fixed = 0, Floating = 1, Dynamic = 2 };

    float moveThreshold = 1;  // in stick radii
    JoystickType joystickType = JoystickType::Fixed;
    Ref<CanvasGroup> canvasGroup;
    Vec2 fixedPosition;  // the base's anchored position at start

    [[nodiscard]] float MoveThreshold() const { return moveThreshold; }
    void SetMoveThreshold(float v);  // stores the absolute value
    void SetMode(JoystickType mode);

    // A finger (or the desktop controls) is holding the stick.
    [[nodiscard]] bool Held() const { return held_; }
    // Deflects the stick without a pointer (keyboard, gamepad): the same axis
    // rule, input handler and knob placement as a drag. Release() lets go.
    void Deflect(Vec2 v);
    void Release();

    void Start() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    static void Describe(Fields<AimJoystick>& f);

protected:
    void HandleInput(float magnitude, Vec2 normalised, Vec2 radius, Camera* cam) override;

private:
    void SetOpacity(float a);
    bool held_ = false;
    bool deflected_ = false;
};
