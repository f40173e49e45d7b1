/*
 * Names the two stick references as fields and registers the component under the name
 * "JoyStickController".
 */
#include "player/joystick_controller.h"
#include "platform/registry.h"

void JoyStickController::Describe(Fields<JoyStickController>& f) {
    f("leftJoystick", &JoyStickController::leftJoystick);
    f("rightJoystick", &JoyStickController::rightJoystick);
}

static Registered<JoyStickController> kRegJoyStickController("JoyStickController");
