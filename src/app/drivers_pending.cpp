// Placeholder until the SDL drivers land: the window and offscreen modes fall
// back to headless with a clear message.
#include "app/run.h"
#include "platform/engine.h"

int RunWindow(World& world, const Options& opts) {
    Log::Error("this build has no window support yet; running headless");
    return RunHeadless(world, opts);
}
int RunOffscreen(World& world, const Options& opts) {
    Log::Error("this build has no offscreen rendering yet; running headless");
    return RunHeadless(world, opts);
}
