#include "progression/reset_prefs.h"

#include "platform/prefs.h"
#include "platform/ui.h"

void ResetPrefs::Start() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Error("ResetPrefs on \"" + transform->Path() + "\" needs a Button");
        return;
    }
    button->onClick.AddListener(this, "DeleteAll", [] { PrefsStore::DeleteAll(); });
}

static Registered<ResetPrefs> kRegResetPrefs("ResetPrefs");
