// Shared set-up of the fuzz targets: headless, quiet, the saved progress in a
// scratch folder of its own, and a check that stops the run on a broken rule.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fuzz {

// A fresh scratch folder, removed when the process ends.
inline std::filesystem::path ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skyguard-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    static std::filesystem::path dir;
    dir = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    return dir;
}

// Once per process: no window, no sound, no log echo, prefs in a scratch folder.
inline void Init() {
    static const bool done = [] {
        Application::SetHeadless(true);
        Log::SetEcho(false);
        PrefsStore::Open(ScratchDir().string());
        return true;
    }();
    (void)done;
}

// After Init, a scratch folder of the target's own, the same for every input.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        Init();
        return ScratchDir();
    }();
    return dir;
}

// The whole content of a file.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A rule every input must keep; a broken one ends the run as a crash.
inline void Require(bool ok, const char* rule) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken rule: %s\n", rule);
    std::abort();
}

}  // namespace fuzz
