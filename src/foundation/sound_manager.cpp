// SoundManager and the interface click sound.
#include "foundation/sound_manager.h"

#include "foundation/own_button.h"
#include "foundation/user_settings.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"

// Plays named effects through one audio source and ties button clicks to them. ButtonSound::Awake
// adds a click listener that fetches the SoundManager and calls PlaySFX, which checks the sound
// switch, looks in the clip map, loads on a miss and plays on the source that SoundManager::Awake
// kept or added.
void SoundManager::Describe(Fields<SoundManager>& f) {
    f("sfxAS", &SoundManager::sfxAS);
    f("resourceFolder", &SoundManager::resourceFolder);
    f("list", &SoundManager::list);
}

void SoundManager::Awake() {
    if (sfxAS) return;
    sfxAS = GetComponent<AudioSource>();
    if (!sfxAS) sfxAS = gameObject->AddComponent<AudioSource>();
}

void SoundManager::Serialize() {
    if (!dict_) dict_.emplace();
}

std::map<std::string, AudioClip>& SoundManager::Dict() {
    if (!dict_) Serialize();
    return *dict_;
}

void SoundManager::PlaySFX(const std::string& key, float volume) {
    // Instance() gives null once the run is shutting down; the static read then answers from the
    // same stored switch.
    UserSettings* settings = UserSettings::Instance();
    if (settings ? !settings->SoundOn() : !UserSettings::StoredSoundOn()) return;
    auto& clips = Dict();
    auto it = clips.find(key);
    if (it == clips.end()) {
        AudioClip clip = AudioClip::Load(resourceFolder + "/" + key);
        if (!clip) {
            // Nothing is kept for a missing clip, so every call says so again.
            Log::Error(resourceFolder + "/" + key + " not exist");
            return;
        }
        it = clips.emplace(key, std::move(clip)).first;
    }
    if (sfxAS) sfxAS->PlayOneShot(it->second, volume);
}

void ButtonSound::Describe(Fields<ButtonSound>& f) {
    f("clip", &ButtonSound::clip);
    f("volume", &ButtonSound::volume);
}

void ButtonSound::Awake() {
    Button* button = OwnButton(*this);
    if (!button) return;
    // Removing the same owner and name first keeps a repeated Awake from leaving two listeners,
    // which would double the sound.
    button->onClick.RemoveListener(this, "Play");
    button->onClick.AddListener(this, "Play", [this] {
        // The clip and volume are read at the click, so later changes to either field take effect.
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(clip, volume);
    });
}

static Registered<SoundManager> kRegSoundManager("SoundManager");
static Registered<ButtonSound> kRegButtonSound("ButtonSound");
