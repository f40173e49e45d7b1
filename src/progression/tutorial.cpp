/*
 * Schedules a single load of "Scene_1" when the screen starts; a direct call to GotoLevel1 skips
 * the wait.
 */
#include "progression/tutorial.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
constexpr float kTutorialSeconds = 4;
}

void Tutorial::Start() {
    Invoke([this] { GotoLevel1(); }, kTutorialSeconds);
}

void Tutorial::GotoLevel1() {
    GetWorld().LoadScene("Scene_1");
}

static Registered<Tutorial> kRegTutorial("Tutorial");
static Registered<ControlTutorial> kRegControlTutorial("ControlTutorial");
