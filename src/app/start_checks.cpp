/*
 * Checks a scene name and a save folder before a run and puts the reason for a refusal in the
 * caller's string. The scene check gathers the names afresh from the asset roots on each call, so
 * its error can list them. The folder check makes the folder if need be, then proves it writable
 * by creating and removing a real file.
 */
#include "app/start_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/assets.h"

namespace fs = std::filesystem;

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const std::string& root : Assets::Roots()) {
        std::error_code ec;
        // A root without a scenes folder sets ec and is skipped; the next root starts with a fresh
        // one.
        for (fs::directory_iterator it(fs::path(root) / "scenes", ec), end; !ec && it != end;
             it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() == ".json" && it->is_regular_file(ec)) names.push_back(p.stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    // Unique drops only neighbours, so the sort must come first; a name found in two roots is
    // listed once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool CheckScene(const std::string& name, std::string& error) {
    const std::vector<std::string> names = SceneNames();
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
    error = "there is no scene \"" + name + "\"; the scenes are:";
    for (std::size_t i = 0; i < names.size(); ++i) error += (i ? ", " : " ") + names[i];
    if (names.empty()) error += " none (no " + Assets::Root() + "/scenes folder)";
    return false;
}

bool CheckDataDir(const std::string& dir, std::string& error) {
    const std::string what = "--data-dir " + dir + ": ";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code statError;
    if (!fs::is_directory(dir, statError)) {
        // The error from making the folder is preferred, as it came first; the later one only
        // fills a gap.
        if (!ec) ec = statError;
        error = what + "cannot make the folder" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    // Saves write a file beside the old one and rename it over: a probe file
    // shows that they will land.
    std::string probe = (fs::path(dir) / ".write-test-XXXXXX").string();
    // The call replaces the X's in probe with the name it made, which the unlink below needs.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        error = what + "cannot save the progress there (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
