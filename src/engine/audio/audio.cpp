// Sound clips, sound sources and the two backends: SDL2_mixer in a window,
// a silent one headless. Both track each play with its clip's length on the
// world's real time, so IsPlaying answers alike; the mixer also asks the
// device whether the channel still plays.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <map>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

// Turns clip names into cached sound data and tracks each play as a voice on the world's unscaled
// clock. Loading finds the file and reads its length from the headers; the mixer chunk is decoded
// later, on the first play with an open mixer. An AudioSource starts voices in its world's
// AudioSystem, which asks for a mixer channel and writes the voice id into the device's
// channelOwner table. A voice may touch its channel only while that id still matches. LateFrame
// drops voices that are over. Mute, master volume and pause sit in one process-wide Device, so
// they outlast a world.
struct AudioClip::Data {
    std::string path;  // "Sounds/shot"
    std::string file;  // absolute file path
    float length = 0;
    // Clips are shared as pointers to const Data, so Start can fill this in late only because it
    // is mutable.
    mutable Mix_Chunk* chunk = nullptr;  // loaded on first play through the mixer
    // Set when decoding fails, so later plays skip the file and the error is logged once; those
    // plays are still tracked, without a channel.
    mutable bool chunkFailed = false;
    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    // The decoded sound goes with the clip (the mixer stops any channel still playing it).
    ~Data() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

// Sizes both the mixer's channel set and channelOwner, so a channel number below it is a valid
// index into that array.
constexpr int kChannels = 32;
constexpr std::size_t kLogSize = 256;

// ------------------------------------------------------------ clip files

std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Seconds of sound in a RIFF/WAVE file; negative when it is not one.
double WavLength(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        // The byte rate lies 8 bytes into the chunk's body, and the body starts after the 8 bytes
        // of id and size. The bound asks for the 16 body bytes of the basic format.
        if (id == "fmt " && at + 8 + 16 <= b.size()) byteRate = U32(b, at + 8 + 8);
        if (id == "data") {
            if (byteRate == 0) return -1;
            const std::size_t avail = b.size() - (at + 8);
            // The size field may claim more than the file holds, so a cut-off file is measured by
            // the bytes that are there.
            return static_cast<double>(std::min<std::size_t>(size, avail)) / byteRate;
        }
        // RIFF pads chunks to an even size: a chunk of 5 bytes moves the position by 8 + 5 + 1 =
        // 14.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return -1;
}

// Seconds of sound in an Ogg Vorbis file (last granule position / sample rate).
double OggLength(const std::string& b) {
    const auto ident = b.find("\x01vorbis");
    // The sample rate follows the packet type (1 byte), "vorbis" (6), the version (4) and the
    // channel count (1), so it starts at ident + 12 and needs the string to reach ident + 16.
    if (b.compare(0, 4, "OggS") != 0 || ident == std::string::npos || ident + 16 > b.size())
        return -1;
    const std::uint32_t rate = U32(b, ident + 12);
    const auto last = b.rfind("OggS");
    if (rate == 0 || last == std::string::npos || last + 14 > b.size()) return -1;
    // The last page's granule position counts the samples up to its end, as 64 bits in two
    // little-endian halves. 441000 at a rate of 44100 gives 10 seconds.
    std::uint64_t granule = U32(b, last + 6) | static_cast<std::uint64_t>(U32(b, last + 10)) << 32;
    return static_cast<double>(granule) / rate;
}

// Dots are not in the accepted set, so "shot.wav" fails here; Load has to take the extension off
// first.
bool IsValidClipName(const std::string& n) {
    if (n.empty() || n.size() > 128) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/'))
            return false;
    return Assets::IsSafeRelativePath("sounds/" + n);
}

// Entries are not evicted, so a loaded clip and its decoded chunk stay in memory until the program
// ends, even when no source holds them.
std::map<std::string, std::shared_ptr<const AudioClip::Data>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<const AudioClip::Data>> cache;
    return cache;
}

// ---------------------------------------------------------------- device

struct Device {
    // Set before the first attempt to open the device, so a failure is warned about once and not
    // tried again.
    bool tried = false;
    bool open = false;
    bool muted = false;
    std::atomic<bool> paused{false};  // read by any thread (a phone's host asks)
    float master = 1;
    // 0 marks a channel without an owner, which is why voice ids start at 1.
    std::array<std::uint64_t, kChannels> channelOwner{};  // voice id per mixer channel
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // The sound device is given back when the program ends, its mixing
    // thread stopped and its buffers freed.
    ~Device() {
        // open is set only after both the audio subsystem and the mixer came up. They are closed
        // in reverse, the mixer before the subsystem it runs on.
        if (!open) return;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

Device& Dev() {
    static Device d;
    return d;
}

// The mixer, opened on first use when there is a display; false means silent.
bool MixerOpen() {
    Device& d = Dev();
    // Tested before tried, so asking while headless does not use up the single attempt.
    if (Application::IsHeadless()) return false;
    if (d.tried) return d.open;
    d.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound device (") + SDL_GetError() +
                     "), playing silently");
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() +
                     "), playing silently");
        // open stays false on this path and ~Device will do nothing, so the subsystem started
        // above is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    d.open = true;
    return true;
}

// Combines a voice's volume with the master: 0.5 at a master of 0.5 gives 0.25 * 128 = 32. Muting
// gives 0 without changing the stored volumes, so unmuting brings them back.
int MixVolume(float v) {
    const Device& d = Dev();
    if (d.muted) return 0;
    return static_cast<int>(std::lround(std::clamp(v * d.master, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// ----------------------------------------------------------------- system

class AudioSystem final : public EngineSystem {
public:
    struct Voice {
        std::uint64_t id = 0;
        const AudioSource* owner = nullptr;  // a key only; sources stop their voices before they go
        // Keeps the clip's data, and so the chunk the mixer is reading, alive for as long as the
        // voice exists.
        std::shared_ptr<const AudioClip::Data> clip;
        double endsAt = 0;  // real time; infinity while looping
        int channel = -1;   // mixer channel, -1 when silent
        float volume = 1;
        bool oneShot = false;
    };

    ~AudioSystem() override {
        // The device outlives the world, so channels still playing for this world are stopped
        // here.
        for (auto& v : voices_) Halt(v);
    }

    void Count(WorldCensus& c) const override { c.sounds += ClipCache().size() + voices_.size(); }

    void LateFrame(World& w, float, float) override {
        // The same clock Start used for endsAt; the two cannot be compared if one of them changes.
        const double now = w.Timing().unscaledTime;
        std::erase_if(voices_, [&](Voice& v) {
            if (Alive(v, now)) return false;
            // The clock may end a voice slightly before the mixer does, so the channel is stopped
            // and its owner slot cleared before the voice is erased.
            Halt(v);
            return true;
        });
    }

    // Registers one play and returns its id. The clip must not be empty, because its data is
    // dereferenced; Play and PlayOneShot check that first. Without a mixer, a decoded chunk or a
    // free channel the voice still runs on the clock alone.
    std::uint64_t Start(const AudioSource& src, const AudioClip& clip, float volume, bool oneShot,
                        bool loop) {
        World& w = src.GetWorld();
        Voice v;
        v.id = nextId_++;
        v.owner = &src;
        v.clip = clip.GetData();
        v.volume = volume;
        v.oneShot = oneShot;
        const double now = w.Timing().unscaledTime;
        // A clip of 1.5 seconds started at 10.0 ends at 11.5. A loop gets infinity, which the
        // clock cannot reach, so it ends by being stopped.
        v.endsAt = loop ? std::numeric_limits<double>::infinity() : now + clip.Length();
        if (MixerOpen()) {
            const AudioClip::Data& d = *v.clip;
            if (!d.chunk && !d.chunkFailed) {
                d.chunk = Mix_LoadWAV(d.file.c_str());
                if (!d.chunk) {
                    d.chunkFailed = true;
                    Log::Error(d.path + ": cannot decode (" + Mix_GetError() + ")");
                }
            }
            if (d.chunk) {
                // The first -1 asks for a free channel. The last argument counts repeats: 0 plays
                // once, -1 repeats without end.
                v.channel = Mix_PlayChannel(-1, d.chunk, loop ? -1 : 0);
                if (v.channel >= 0 && v.channel < kChannels) {
                    // Replaces the id of whichever voice used the channel before, so that voice
                    // can no longer halt or re-level this sound.
                    Dev().channelOwner[v.channel] = v.id;
                    // The mixer keeps a volume per channel, so the value left by the previous
                    // sound has to be replaced.
                    Mix_Volume(v.channel, MixVolume(volume));
                    if (Dev().paused) Mix_Pause(v.channel);  // held with the others
                } else {
                    v.channel = -1;  // every channel busy: the play is tracked but not heard
                }
            }
        }
        ++playCount_;
        // Reads v.clip, so it has to come before v is moved into voices_.
        log_.push_back({v.clip->path, src.transform->Path(), volume, oneShot, Dev().muted, now});
        if (log_.size() > kLogSize) log_.pop_front();
        voices_.push_back(std::move(v));
        return voices_.back().id;
    }

    // Stops the voices of `src`: all of them, or only its Play (not one-shots).
    void StopOf(const AudioSource* src, bool oneShotsToo) {
        std::erase_if(voices_, [&](Voice& v) {
            // Lets Play replace its own earlier voice while the source's one-shots ring on.
            if (v.owner != src || (v.oneShot && !oneShotsToo)) return false;
            Halt(v);
            return true;
        });
    }

    // Asks Alive instead of just looking for an entry, because a finished voice stays in the list
    // until the next LateFrame.
    [[nodiscard]] bool PlayingOf(const AudioSource* src, double now) const {
        return std::any_of(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.owner == src && Alive(v, now); });
    }

    [[nodiscard]] int PlayingCount(double now) const {
        return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                              [&](const Voice& v) { return Alive(v, now); }));
    }

    void RefreshVolumes() {
        for (auto& v : voices_)
            if (v.channel >= 0 && Dev().channelOwner[v.channel] == v.id)
                Mix_Volume(v.channel, MixVolume(v.volume));
    }

    [[nodiscard]] std::vector<Audio::PlayRecord> PlayLog() const {
        return {log_.begin(), log_.end()};
    }
    [[nodiscard]] int PlayCount() const { return playCount_; }

private:
    static bool Alive(const Voice& v, double now) {
        // The margin absorbs rounding in the time sums: with endsAt at 2.0, a clock of 1.9999995
        // already counts as over.
        if (now + 1e-6 >= v.endsAt) return false;
        if (v.channel >= 0) return Dev().channelOwner[v.channel] == v.id && Mix_Playing(v.channel);
        return true;
    }
    // Does nothing for a voice without a channel or one whose channel has passed on. Clearing the
    // slot makes a second Halt harmless. The voice stays in the list; erasing it is the caller's
    // part.
    static void Halt(const Voice& v) {
        if (v.channel >= 0 && Dev().open && Dev().channelOwner[v.channel] == v.id) {
            Mix_HaltChannel(v.channel);
            Dev().channelOwner[v.channel] = 0;
        }
    }

    std::vector<Voice> voices_;
    std::deque<Audio::PlayRecord> log_;
    int playCount_ = 0;
    std::uint64_t nextId_ = 1;
};

// The comma expression turns the registering call into a bool initializer, so it runs during
// static initialization.
static const bool kAudioReg =
    (World::RegisterSystem(500, [] { return std::make_unique<AudioSystem>(); }), true);

namespace {
AudioSystem* SystemOf(const Component& c) {
    return c.gameObject ? c.GetWorld().GetSystem<AudioSystem>() : nullptr;
}
AudioSystem* CurrentSystem() {
    World* w = World::Current();
    return w ? w->GetSystem<AudioSystem>() : nullptr;
}
}  // namespace

// ------------------------------------------------------------------- clips

AudioClip AudioClip::Load(const std::string& pathIn) {
    std::string name = pathIn;
    for (const char* prefix : {"Sounds/", "sounds/"})
        if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
    std::vector<std::string> exts = {".wav", ".ogg"};
    for (const std::string& e : {std::string(".wav"), std::string(".ogg")})
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
            name.resize(name.size() - e.size());
            // An extension in the name narrows the search: "Sounds/shot.wav" looks for shot.wav
            // alone, while "shot" tries .wav and then .ogg.
            exts = {e};
        }
    if (!IsValidClipName(name)) {
        Log::Error("sound clip \"" + pathIn.substr(0, 128) + "\": not a valid asset name");
        return {};
    }
    auto& cache = ClipCache();
    // The asset roots may change (tests): the clip is cached per root list.
    std::string key = name;
    // A newline cannot occur in a valid clip name, so the name and the roots cannot run together
    // into another key.
    for (const std::string& root : Assets::Roots()) key += "\n" + root;
    if (auto it = cache.find(key); it != cache.end()) return AudioClip(it->second);
    for (const std::string& ext : exts) {
        const std::optional<std::string> file = Assets::Find("sounds/" + name + ext);
        if (!file) continue;
        // Bounded, and only a regular file: a FIFO in its place is never waited on.
        std::optional<std::string> read = Assets::ReadText("sounds/" + name + ext);
        if (!read) continue;
        const std::string& bytes = *read;
        const double len = ext == ".wav" ? WavLength(bytes) : OggLength(bytes);
        // Written as a negation so that NaN is refused along with the -1 of the length readers.
        if (!(len >= 0) || !std::isfinite(len)) {
            Log::Error("Sounds/" + name + ": sound clip " + name + ext + " is not a readable " +
                       (ext == ".wav" ? "WAVE" : "Ogg Vorbis") + " file");
            return {};
        }
        auto d = std::make_shared<Data>();
        d->path = "Sounds/" + name;
        d->file = *file;
        d->length = static_cast<float>(len);
        cache[key] = d;
        return AudioClip(d);
    }
    Log::Error("Sounds/" + name + ": sound clip not found (assets/sounds/" + name +
               ".wav or .ogg)");
    return {};
}

const std::string& AudioClip::Path() const {
    // Gives the returned reference something lasting to refer to when the clip is empty.
    static const std::string empty;
    return data_ ? data_->path : empty;
}

float AudioClip::Length() const {
    return data_ ? data_->length : 0;
}

// ----------------------------------------------------------------- sources

void AudioSource::Describe(Fields<AudioSource>& f) {
    f("clip", &AudioSource::clip);
    f("volume", &AudioSource::volume);
    f("playOnAwake", &AudioSource::playOnAwake);
    f("loop", &AudioSource::loop);
}

static Registered<AudioSource> regAudioSource("AudioSource");

void AudioSource::Play() {
    AudioSystem* sys = SystemOf(*this);
    if (!sys || !IsActiveAndEnabled()) return;
    if (!clip) {
        // One warning per source, so a Play called every frame does not flood the log.
        if (!warnedNoClip_) {
            warnedNoClip_ = true;
            Log::Warning("AudioSource on \"" + transform->Path() + "\": Play without a clip");
        }
        return;
    }
    sys->StopOf(this, false);
    sys->Start(*this, clip, std::clamp(volume, 0.0f, 1.0f), false, loop);
}

// Ends one-shots too. Voices know their source by address alone, so this has to run before the
// source is gone, or a new source at that address would appear to own them.
void AudioSource::Stop() {
    if (AudioSystem* sys = SystemOf(*this)) sys->StopOf(this, true);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    AudioSystem* sys = SystemOf(*this);
    if (!sys || !IsActiveAndEnabled()) return;
    if (!c) {
        Log::Warning("AudioSource on \"" + transform->Path() + "\": PlayOneShot without a clip");
        return;
    }
    // A non-finite scale becomes 0, a tracked but inaudible play. Otherwise a volume of 0.5 with a
    // scale of 3 gives 1.5, which is then clamped to 1.
    const float v = std::isfinite(volumeScale) ? volume * volumeScale : 0.0f;
    sys->Start(*this, c, std::clamp(v, 0.0f, 1.0f), true, false);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* sys = SystemOf(*this);
    return sys && sys->PlayingOf(this, GetWorld().Timing().unscaledTime);
}

void AudioSource::OnEnable() {
    // Testing the clip here keeps a source without one from logging Play's warning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

// ------------------------------------------------------------------ Audio::

namespace Audio {

void SetMuted(bool muted) {
    Dev().muted = muted;
    if (AudioSystem* s = CurrentSystem()) s->RefreshVolumes();
}
bool Muted() {
    return Dev().muted;
}

void SetPaused(bool paused) {
    Device& d = Dev();
    // The exchange lets only a call that really changes the state go on to the mixer. The flag is
    // kept even when no device is open, and Start holds new channels by it.
    if (d.paused.exchange(paused) == paused) return;
    if (!d.open) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}
bool Paused() {
    return Dev().paused;
}

void SetMasterVolume(float volume) {
    // A non-finite value falls back to full volume, since clamp would let NaN through.
    Dev().master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (AudioSystem* s = CurrentSystem()) s->RefreshVolumes();
}
float MasterVolume() {
    return Dev().master;
}

bool IsSilent() {
    // This may itself make the first attempt to open the device.
    return !MixerOpen();
}

std::vector<PlayRecord> PlayLog() {
    AudioSystem* s = CurrentSystem();
    return s ? s->PlayLog() : std::vector<PlayRecord>{};
}

int PlayCount() {
    AudioSystem* s = CurrentSystem();
    return s ? s->PlayCount() : 0;
}

int PlayingCount() {
    AudioSystem* s = CurrentSystem();
    return s ? s->PlayingCount(World::Current()->Timing().unscaledTime) : 0;
}

}  // namespace Audio
