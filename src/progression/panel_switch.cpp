#include "progression/panel_switch.h"

void PanelSwitch::Awake() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Error("PanelSwitch on \"" + transform->Path() + "\" needs a Button");
        return;
    }
    button->onClick.RemoveListener(this, "Switch");
    button->onClick.AddListener(this, "Switch", [this] {
        if (panel) panel->SetActive(show);
    });
}

static Registered<PanelSwitch> kRegPanelSwitch("PanelSwitch");
