// Time: the frame's clocks and the time of the current world.
#pragma once

#include <cstdint>

struct FrameTiming {
    double time = 0;          // game time since start (scaled)
    double unscaledTime = 0;  // real time since start
    float deltaTime = 0;      // this frame (scaled)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 0.1f;  // a long frame runs at most this much game time
    std::int64_t frameCount = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

// Time of the current world. Inside a physics step DeltaTime is the fixed step.
namespace Time {
[[nodiscard]] float DeltaTime();
[[nodiscard]] float UnscaledDeltaTime();
[[nodiscard]] float FixedDeltaTime();
[[nodiscard]] double GameTime();
[[nodiscard]] double RealTime();
[[nodiscard]] std::int64_t FrameCount();
[[nodiscard]] float TimeScale();
void SetTimeScale(float s);
}  // namespace Time
