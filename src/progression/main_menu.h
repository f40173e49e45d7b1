// The start screen. MainMenu shows the notice panel for the first two
// seconds; the start button asks for an interstitial and, once the notice has
// gone, the loading bar fills in two seconds and the garage opens. Two more
// buttons open the host's privacy policy and age notice.
#pragma once

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class MainMenu : public Component {
public:
    Ref<CanvasGroup> AttentionCanvas;  // the notice panel
    Ref<Image> fillbar;                // the loading bar
    Ref<GameObject> Btn;               // the start button
    bool isGameStart = false;          // the start button was pressed
    float fill1amout = 0;              // loading progress, 0 to a little above 1

    void GameStartBtnClick();
    void ButtonPrivateClicked();
    void Button8plusClicked();

    void Start() override;
    void Update() override;
    static void Describe(Fields<MainMenu>& f);

private:
    void Hide();
};
