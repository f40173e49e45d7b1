// PausePanel: the level's pause panel, on the panel's own object. While it is
// open the world stands still: game time runs at scale 0, so nothing moves,
// fires, falls or counts, while the panel's buttons (continue, back to the
// garage, the sound switch) and the back key still answer. Closing the panel
// (its continue button, the back key) or leaving the scene lets the world go
// on at the scale it had.
#pragma once

#include "platform/game_object.h"

class PausePanel : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    float resumeScale_ = 1;
    bool holding_ = false;
};
