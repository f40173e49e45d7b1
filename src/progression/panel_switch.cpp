/*
 * Binds the button on its own object at wake-up, so that a click sets the panel's active state to
 * the configured `show`; repeated clicks do not toggle it.
 */
#include "progression/panel_switch.h"

#include "foundation/own_button.h"
#include "platform/registry.h"

void PanelSwitch::Awake() {
    Button* button = OwnButton(*this);
    if (!button) return;
    // Taken off first so that a second Awake still leaves one handler.
    button->onClick.RemoveListener(this, "Switch");
    button->onClick.AddListener(this, "Switch", [this] {
        if (panel) panel->SetActive(show);
    });
}

void PanelSwitch::Describe(Fields<PanelSwitch>& f) {
    f("panel", &PanelSwitch::panel);
    f("show", &PanelSwitch::show);
}

static Registered<PanelSwitch> kRegPanelSwitch("PanelSwitch");
