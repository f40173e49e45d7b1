// UIController: menu button handlers. The go-to-level button plays the
// first level on its first press ever and opens the level list afterwards;
// another button shows an interstitial; another opens the store page.
#pragma once

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class UIController : public Component {
public:
    Ref<GameObject> ratePanel;  // shown only while "showRate" >= 1 and "rateShowed" < 0

    void GoToLevel();
    void ShowAds();
    void Rate();

    void Start() override;
    static void Describe(Fields<UIController>& f);
};
