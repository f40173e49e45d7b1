// Replays: a run made repeatable. A recording holds what the run started from
// (the scene, the random seed, the clock value the wave spawner reseeds from,
// the saved progress) and everything fed from outside the game between two
// frames (fingers, mouse, keys, gamepad, a bot's thumbs alike), each with the
// frame it reached; and after every frame its length and a digest of the
// scene, so that playing it back checks itself frame by frame. A playback
// that no longer matches (another build, an edited file) says at which frame
// it diverged and stops there; it never goes on silently.
//
// The file is JSON lines:
//   {"replay":1,"scene":"Scene_1","seed":7,"clock":7,"prefs":{"stars":0,...}}
//   {"f":12,"e":"down","id":2001,"x":200.5,"y":180}     an input event
//   {"f":12,"dt":0.0166667,"h":"9f0c..."}               frame 12 ran, its digest
//   {"end":{"frames":900,"score":1200,"stars":14,"result":"won","x":1.25,"y":-2.6}}
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/input.h"

class World;

namespace Replay {
inline constexpr int kFormat = 1;
inline constexpr std::size_t kMaxFileBytes = 256u << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;

// What a run started from.
struct Header {
    std::string scene;
    std::uint64_t seed = 0;
    std::uint64_t clock = 0;                    // the reseed clock's value, in milliseconds
    std::map<std::string, std::int32_t> prefs;  // the saved progress
};

// How a run stands: at its end, or wherever it was stopped.
struct Outcome {
    std::int64_t frames = 0;
    std::int32_t score = 0, stars = 0;
    std::string result = "none";  // won, lost or none (still playing)
    float x = 0, y = 0;           // the tank
    bool operator==(const Outcome&) const = default;
};

// The digest of the scene after a frame: every object's name, active flag and
// transform, the tank's hit points and the level's score, stars, time and end.
[[nodiscard]] std::uint64_t Digest(World& world);
[[nodiscard]] Outcome OutcomeOf(World& world);
[[nodiscard]] std::string Describe(const Outcome& o);
// The saved progress a run starts from, from the preferences store.
[[nodiscard]] std::map<std::string, std::int32_t> SavedProgress();
// Puts a run's start back: the shared generator at the seed, the reseed
// clock standing still at the recorded value, the saved progress written to
// the (fresh) preferences store.
void ApplyStart(const Header& header);

// Writes a recording while the world runs. A write that fails (a full disk)
// is said at once, with the reason; the rest of the run is not written, and
// Finish reports the recording as failed.
class Recorder {
public:
    ~Recorder();
    // Opens `path` and writes the header; false with an error if it cannot.
    bool Open(const std::string& path, const Header& header, std::string& error);
    void Attach(World& world);
    // Writes the last frame's line and the outcome, and lets go of the world.
    // True when the whole recording is on disk (written, synced and closed).
    bool Finish(World& world);

private:
    void OnInput(const InputEvent& e);
    // Writes the line of the frame that ran last, once: before the first
    // input that comes in after it, or at the next frame's start.
    void Flush(World& world);
    [[nodiscard]] std::int64_t Ran(const World& world) const;
    // Lines are gathered and written in large pieces.
    void Line(const std::string& line);
    bool WriteOut();
    void Failed(const char* step, int err);
    std::string path_;
    int fd_ = -1;
    std::string pending_;
    bool failed_ = false;
    World* world_ = nullptr;
    int source_ = -1;
    std::int64_t base_ = 0;     // the world's frame count when the recording began
    std::int64_t written_ = 0;  // frames whose line is written
};

// Plays a recording back into a world.
class Player {
public:
    ~Player();
    // Reads and checks the whole file; false with an error naming the line.
    bool Load(const std::string& path, std::string& error);
    [[nodiscard]] const Header& GetHeader() const { return header_; }
    [[nodiscard]] std::int64_t Frames() const { return static_cast<std::int64_t>(frames_.size()); }
    // The recorded length of frame `n` (from 1).
    [[nodiscard]] float FrameTime(std::int64_t n) const {
        return frames_[static_cast<std::size_t>(n - 1)].dt;
    }
    void Attach(World& world);
    // Checks the last frame's digest; then the outcome against the recorded
    // end. True when the whole run matched; else Diverged() says where.
    bool Finish(World& world);
    // The first frame whose digest differed, or 0.
    [[nodiscard]] std::int64_t Diverged() const { return diverged_; }
    [[nodiscard]] const Outcome& RecordedEnd() const { return end_; }

private:
    struct Frame {
        float dt = 0;
        std::uint64_t digest = 0;
        std::vector<InputEvent> events;  // fed before the frame
    };
    void FrameStart(World& world);
    void Check(World& world, std::int64_t frame);
    Header header_;
    std::vector<Frame> frames_;
    Outcome end_;
    World* world_ = nullptr;
    int source_ = -1;
    std::int64_t next_ = 1;
    std::int64_t diverged_ = 0;
};
}  // namespace Replay
