// BillboardObject: keeps its object turned as the main camera is, so that a
// health bar or a label stays level on an enemy that tilts or spins.
#pragma once

#include "platform/game_object.h"

class BillboardObject : public Component {
public:
    void Update() override;
};
