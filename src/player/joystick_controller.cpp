#include "player/joystick_controller.h"

static Registered<JoyStickController> kReg("JoyStickController");
