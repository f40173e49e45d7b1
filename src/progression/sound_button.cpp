/*
 * Keeps the two sound icons in step with the stored setting. Clicks go through Toggle, while
 * Update polls for changes made elsewhere; both redraw through Show, which records what is
 * displayed.
 */
#include "progression/sound_button.h"

#include "foundation/user_settings.h"
#include "platform/registry.h"

void SoundButton::Describe(Fields<SoundButton>& f) {
    f("onIcon", &SoundButton::onIcon);
    f("offIcon", &SoundButton::offIcon);
}

void SoundButton::Start() {
    if (auto* button = GetComponent<Button>())
        button->onClick.AddListener(this, "Toggle", [this] { Toggle(); });
    Show(UserSettings::StoredSoundOn());
}

void SoundButton::Update() {
    const bool on = UserSettings::StoredSoundOn();
    // `shown_` is 1, 0, or -1 before the first draw, so the icons are touched only when the
    // setting differs from them.
    if (static_cast<int>(on) != shown_) Show(on);
}

void SoundButton::Toggle() {
    UserSettings* settings = UserSettings::Instance();
    if (!settings) return;
    settings->SetSoundOn(!settings->SoundOn());
    Show(settings->SoundOn());
}

void SoundButton::Show(bool on) {
    shown_ = on ? 1 : 0;
    if (onIcon) onIcon->SetActive(on);
    if (offIcon) offIcon->SetActive(!on);
}

static Registered<SoundButton> kRegSoundButton("SoundButton");
