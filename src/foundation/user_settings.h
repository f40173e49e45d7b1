// UserSettings: the player's settings kept in the preferences store. Today
// that is the sound switch "SoundOn" (on when greater than 0, on when absent).
//
// The switch is the whole game's: while it is off the engine's audio is muted,
// so every sound source is silent, the gun and the star pickups included, not
// only the effects of SoundManager. The mute follows the stored value from the
// first frame of a run and whenever the value changes (a toggle, a reset).
#pragma once

#include "foundation/singleton.h"

class UserSettings : public Singleton<UserSettings> {
public:
    // "SoundOn" read with default 1 is greater than 0.
    [[nodiscard]] bool SoundOn() const { return StoredSoundOn(); }
    // Writes "SoundOn" (1 or 0) and mutes or unmutes the game at once.
    void SetSoundOn(bool on);

    // The stored switch, also when no instance is at hand.
    [[nodiscard]] static bool StoredSoundOn();
    // Mutes the engine's audio when the stored switch is off.
    static void ApplySound();
};
