// SoundManager: plays short sound effects by name. A clip is loaded from the
// asset folder `resourceFolder` ("Sounds") the first time its name is asked
// for, kept, and played once on the manager's own sound source; nothing is
// loaded or played while the sound switch (UserSettings) is off.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/audio.h"

class SoundManager : public Singleton<SoundManager> {
public:
    Ref<AudioSource> sfxAS;  // the source the effects play on
    std::string resourceFolder = "Sounds";
    std::vector<std::string> list;  // not used by the code

    // Plays the clip named `key` once at `volume`; plays overlap.
    void PlaySFX(const std::string& key, float volume);
    // Makes the clip map if there is none yet.
    void Serialize();
    // The clips loaded so far, by name.
    [[nodiscard]] std::map<std::string, AudioClip>& Dict();

    void Awake() override;
    static void Describe(Fields<SoundManager>& f);

private:
    std::optional<std::map<std::string, AudioClip>> dict_;
};

// Plays a sound effect through SoundManager whenever the button on its object
// is clicked: the interface clicks.
class ButtonSound : public Component {
public:
    std::string clip = "click";
    float volume = 1;
    void Awake() override;
    static void Describe(Fields<ButtonSound>& f);
};
