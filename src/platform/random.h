// The shared random generator with the game's draw rules.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math.h"

// The shared random generator. Float draws take both bounds; integer draws
// exclude the upper bound and give a when a equals b.
namespace Random {
[[nodiscard]] float Range(float a, float b);
[[nodiscard]] int Range(int a, int b);
[[nodiscard]] float Value();  // [0, 1]
[[nodiscard]] Vec2 InsideUnitCircle();
[[nodiscard]] Vec3 InsideUnitSphere();
void InitState(std::uint64_t seed);
// The clock the generator is reseeded from, in milliseconds: the system
// clock's time since the epoch unless a test or a repeatable run injects its own.
[[nodiscard]] std::uint64_t ClockMilliseconds();
// Reseeds from the clock's reading.
void Reseed();
void SetClock(std::function<std::uint64_t()> clock);
}  // namespace Random
