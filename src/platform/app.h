// Application services: frame rate, package identifier, URLs, quitting, and
// the headless frame driver shared by the program and the tests.
#pragma once

#include <functional>
#include <string>

class World;

namespace Application {
void SetTargetFrameRate(int fps);
[[nodiscard]] int TargetFrameRate();  // -1: as fast as the display allows
// The app's package identifier (a setting; "--package" on the command line).
[[nodiscard]] const std::string& Identifier();
void SetIdentifier(std::string id);
// Opens an http(s) address in the user's browser or store app through SDL's
// URL opener, without a shell. False for any other scheme, a malformed
// address, or when no opener could be started.
bool OpenURL(const std::string& url);
// Replaces the opener (tests and headless runs record instead of opening).
void SetUrlOpener(std::function<bool(const std::string&)> opener);
// Ends the run after the current frame.
void Quit();
// True when running without a display (tests, --headless, --automation).
[[nodiscard]] bool IsHeadless();
void SetHeadless(bool on);
}  // namespace Application

// Runs frames of a fixed length with no display.
class HeadlessDriver {
public:
    explicit HeadlessDriver(World& world, float frameTime = 1.0f / 60.0f) : world_(world), frameTime_(frameTime) {}
    // Runs `frames` frames, or fewer if the game quits; returns the frames run.
    int Run(int frames);
    // Runs one frame.
    void Step();
    // Runs until `done` answers true or `maxFrames` have run; true if done.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Runs frames covering `seconds` of time.
    int RunSeconds(float seconds) { return Run(static_cast<int>(seconds / frameTime_ + 0.5f)); }
    [[nodiscard]] float FrameTime() const { return frameTime_; }

private:
    World& world_;
    float frameTime_;
};
