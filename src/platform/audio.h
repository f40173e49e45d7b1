// Audio: sound clips (assets/sounds/NAME.wav or .ogg) and sound sources.
//
// In a window the sources play through the sound device; headless (or when
// no device opens) a silent backend tracks every play with its clip length,
// so IsPlaying answers the same on both. Plays are timed on real time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"

template <class T>
class Fields;

// A sound clip asset handle.
class AudioClip {
public:
    struct Data;  // owned by the engine's clip cache
    AudioClip() = default;
    // "Sounds/shot" and "shot" both name assets/sounds/shot.wav (or .ogg). An empty
    // handle and an error line when the name is unsafe or no such file exists.
    [[nodiscard]] static AudioClip Load(const std::string& path);
    // The canonical name ("Sounds/shot").
    [[nodiscard]] const std::string& Path() const;
    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }
    // Length in seconds (0 for an empty handle).
    [[nodiscard]] float Length() const;
    [[nodiscard]] const std::shared_ptr<const Data>& GetData() const { return data_; }

private:
    explicit AudioClip(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    std::shared_ptr<const Data> data_;
};

// Plays clips at its object. Deactivating or removing the object stops its plays.
class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;          // 0..1
    bool playOnAwake = false;  // play `clip` each time the source becomes enabled
    bool loop = false;         // Play() repeats the clip until stopped

    // Plays `clip` from its start, stopping this source's previous Play.
    void Play();
    // Stops every play of this source, one-shots included.
    void Stop();
    // Plays `c` once at volume x `volumeScale`; one-shots overlap each other and Play.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    // True while a play of this source (Play or a one-shot) is still sounding.
    [[nodiscard]] bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(Fields<AudioSource>& f);

private:
    bool warnedNoClip_ = false;
};

// Master switches and the play log of the current world.
namespace Audio {
void SetMuted(bool muted);
[[nodiscard]] bool Muted();
// Holds every sound where it is (the app went to the background) until
// resumed; what starts meanwhile is held too. Any thread may ask Paused.
void SetPaused(bool paused);
[[nodiscard]] bool Paused();
void SetMasterVolume(float volume);  // 0..1
[[nodiscard]] float MasterVolume();
// True when plays go to the silent backend (headless or no sound device).
[[nodiscard]] bool IsSilent();

struct PlayRecord {
    std::string clip;    // the clip's Path()
    std::string source;  // path of the source's object
    float volume = 1;    // source volume x scale (before the master volume)
    bool oneShot = false;
    bool muted = false;   // started while the sound was muted: not heard
    double realTime = 0;  // when it started
};
// Plays started in the current world, oldest first (the last 256 are kept).
[[nodiscard]] std::vector<PlayRecord> PlayLog();
// Plays started in the current world since it began.
[[nodiscard]] int PlayCount();
// Plays of the current world still sounding.
[[nodiscard]] int PlayingCount();
}  // namespace Audio
