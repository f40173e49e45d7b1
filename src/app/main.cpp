// skyguard: the game in a window, headless, offscreen, or under automation.
#include <cstdio>

#include "app/options.h"
#include "app/run.h"

namespace {
int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = ParseOptions(args, error);
    if (!opts) {
        if (!error.empty()) std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        std::fputs(UsageText(), error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    return RunProgram(*opts);
}
}  // namespace

#ifdef __ANDROID__
// SDL's Android activity loads libmain.so and starts the game on a thread of
// its own through SDL_main, with the arguments of the activity's getArguments().
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return Main(argc, argv);
}
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
