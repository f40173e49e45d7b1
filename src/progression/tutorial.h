// The tutorial screen: it shows the controls and moves on to the first level
// after four seconds. ControlTutorial marks the controls picture; it has no
// behaviour.
#pragma once

#include "platform/game_object.h"

class Tutorial : public Component {
public:
    void Start() override;
    void GotoLevel1();
};

class ControlTutorial : public Component {};
