// BackKey: what the Escape / Android back key does on a screen. It closes the
// first open panel of `panels` (the last listed first); otherwise it clicks
// `backButton` when that button can be clicked (the result panel's way out);
// otherwise it opens `openPanel` when there is one (a level's pause panel);
// otherwise it goes back to `backScene` (or to the scene the screen was opened
// from, when that is one of `returnTo`), or, on the start screen (no
// `backScene`), leaves the game through the ad manager's exit.
#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class BackKey : public Component {
public:
    std::vector<Ref<GameObject>> panels;
    Ref<Button> backButton;
    Ref<GameObject> openPanel;
    std::string backScene;  // empty: quit
    // Scenes the key goes back to instead of backScene, when the screen was opened from one of
    // them.
    std::vector<std::string> returnTo;

    // One press of the back key.
    void Back();

    void Update() override;
    static void Describe(Fields<BackKey>& f);
};
