// The controls of one upgrade line in the garage: UpgradeButton buys the
// line's next level and shows its price on its child "Text"; SliderController
// shows the bought level on a slider that cannot be dragged.
#pragma once

#include "progression/game_manager.h"

class SliderController : public Component {
public:
    Direction intType = Direction::Damage;
    Ref<GameManager> gameManager;  // looked up at every refresh

    // Reloads the saved progress and shows the line's level.
    void UpdateSlider();

    void Start() override { UpdateSlider(); }
    static void Describe(Fields<SliderController>& f);
};

class UpgradeButton : public Component {
public:
    Direction intType = Direction::Damage;
    Ref<GameManager> gameManager;            // found before the first frame
    Ref<SliderController> sliderController;  // the same line's slider

    // Refreshes the line's slider (and with it the saved progress) and the price label.
    void UpdateUpgradeButton();

    void Start() override;
    static void Describe(Fields<UpgradeButton>& f);
};
