// ResetPrefs: the button on its object erases every saved preference, the
// profile and shop records included.
#pragma once

#include "platform/game_object.h"

class ResetPrefs : public Component {
public:
    void Start() override;
};
