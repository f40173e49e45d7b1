// skyguard: the game in a window, headless, offscreen, or under automation.
#include <cstdio>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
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
