// PanelSwitch: the button on its object opens (show) or closes a panel, such
// as a dialog of the screen.
#pragma once

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class PanelSwitch : public Component {
public:
    Ref<GameObject> panel;
    bool show = true;
    void Awake() override;
    static void Describe(Fields<PanelSwitch>& f);
};
