/*
 * Binds the button on its own object to a wipe of the whole preference store, run at once with no
 * confirmation step.
 */
#include "progression/reset_prefs.h"

#include "foundation/own_button.h"
#include "platform/prefs.h"
#include "platform/registry.h"

void ResetPrefs::Start() {
    Button* button = OwnButton(*this);
    if (!button) return;
    button->onClick.AddListener(this, "DeleteAll", [] { PrefsStore::DeleteAll(); });
}

static Registered<ResetPrefs> kRegResetPrefs("ResetPrefs");
