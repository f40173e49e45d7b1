// UserSettings and the system that keeps the engine's mute in step with the
// stored sound switch.
#include "foundation/user_settings.h"

#include "foundation/prefs_keys.h"
#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// The switch the mute was last set from: 1 on, 0 off, -1 not yet in this run.
int g_applied = -1;
}  // namespace

bool UserSettings::StoredSoundOn() {
    return PrefsKeys::ReadInt(PrefsKeys::kSoundOn) > 0;
}

void UserSettings::ApplySound() {
    const bool on = StoredSoundOn();
    g_applied = on ? 1 : 0;
    Audio::SetMuted(!on);
}

void UserSettings::SetSoundOn(bool on) {
    PrefsStore::SetInt(PrefsKeys::kSoundOn, on ? 1 : 0);
    ApplySound();
}

namespace {
// At the start of each frame: when the stored switch differs from what was
// last applied (the first frame of a run, a reset of the saved data), the
// mute follows it. Between changes the engine's mute is left alone.
class SoundSwitch final : public EngineSystem {
public:
    SoundSwitch() { g_applied = -1; }  // a new run applies the switch in its first frame
    void PlatformEvents(World&) override {
        if ((UserSettings::StoredSoundOn() ? 1 : 0) != g_applied) UserSettings::ApplySound();
    }
};
const bool kRegSoundSwitch = (World::RegisterSystem(0, [] { return std::make_unique<SoundSwitch>(); }), true);
}  // namespace

static Registered<UserSettings> kRegUserSettings("UserSettings");
