// The time of the current world.
#include "platform/time.h"

#include <cmath>

#include "platform/world.h"

namespace Time {
// Gives access to the clock of the current world, looked up on each call, with no state kept here.
// Without a world the getters return fixed values: 0.02 for the fixed step, 1 for the scale and 0
// for the rest.
float DeltaTime() { return World::Current() ? World::Current()->Timing().deltaTime : 0; }
float UnscaledDeltaTime() { return World::Current() ? World::Current()->Timing().unscaledDeltaTime : 0; }
float FixedDeltaTime() { return World::Current() ? World::Current()->Timing().fixedDeltaTime : 0.02f; }
double GameTime() { return World::Current() ? World::Current()->Timing().time : 0; }
double RealTime() { return World::Current() ? World::Current()->Timing().unscaledTime : 0; }
std::int64_t FrameCount() { return World::Current() ? World::Current()->Timing().frameCount : 0; }
float TimeScale() { return World::Current() ? World::Current()->Timing().timeScale : 1; }
// Ignores negative, infinite and NaN scales and leaves the old one in place; 0 is accepted.
void SetTimeScale(float s) {
    if (World::Current() && s >= 0 && std::isfinite(s)) World::Current()->Timing().timeScale = s;
}
}  // namespace Time
