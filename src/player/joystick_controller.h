// JoyStickController: the holder on the root of the "joyStickController"
// template that gives the tank its two sticks: the left one drives, the right
// one aims.
#pragma once

#include "platform/game_object.h"
#include "platform/joystick.h"

template <class T>
class Fields;

class JoyStickController : public Component {
public:
    Ref<Joystick> leftJoystick;
    Ref<Joystick> rightJoystick;

    [[nodiscard]] Joystick* LeftJoystick() const { return leftJoystick.get(); }
    [[nodiscard]] Joystick* RightJoystick() const { return rightJoystick.get(); }

    static void Describe(Fields<JoyStickController>& f);
};
