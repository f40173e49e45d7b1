// UserSettings and the system that keeps the engine's mute in step with the
// stored sound switch.
#include "foundation/user_settings.h"

#include "foundation/prefs_keys.h"
#include "platform/audio.h"

bool UserSettings::StoredSoundOn() {
    return PrefsKeys::ReadInt(PrefsKeys::kSoundOn) > 0;
}

void UserSettings::ApplySound() {
    Audio::SetMuted(!StoredSoundOn());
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
    void PlatformEvents(World&) override {
        const int stored = UserSettings::StoredSoundOn() ? 1 : 0;
        if (stored == applied_) return;
        applied_ = stored;
        UserSettings::ApplySound();
    }

private:
    int applied_ = -1;
};
const bool kReg = (World::RegisterSystem(0, [] { return std::make_unique<SoundSwitch>(); }), true);
}  // namespace

static Registered<UserSettings> kRegUserSettings("UserSettings");
