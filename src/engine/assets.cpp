// Where assets live and how they are read.
#include "platform/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/regular_file.h"

#ifndef SKYGUARD_ASSET_DIR
#define SKYGUARD_ASSET_DIR "assets"
#endif

namespace {
// The roots in search order; the first is the game's own. SKYGUARD_ASSETS
// names them as a ':'-separated list, as PATH does.
std::vector<std::string>& RootDirs() {
    // Runs once, at the first use of any function here, so changing the environment variable later
    // has no effect.
    static std::vector<std::string> roots = [] {
        std::vector<std::string> dirs;
        if (const char* env = std::getenv("SKYGUARD_ASSETS")) {
            std::string_view list(env);
            while (!list.empty()) {
                // Without another ':' find gives npos, which min cuts to the end of the list.
                // "a::b" yields "a" and "b", as empty pieces are skipped.
                const std::size_t end = std::min(list.find(':'), list.size());
                if (end > 0) dirs.emplace_back(list.substr(0, end));
                // Steps over the ':' too. After the last piece there is none, and removing more
                // than the view holds would be undefined.
                list.remove_prefix(std::min(end + 1, list.size()));
            }
        }
        // Keeps the list from being empty, which Root, SetRoot and RemoveRoot count on.
        if (dirs.empty()) dirs.emplace_back(SKYGUARD_ASSET_DIR);
        return dirs;
    }();
    return roots;
}
constexpr std::size_t kMaxAssetBytes = 16 * 1024 * 1024;
}  // namespace

namespace Assets {
// Refers into the list, so copy it if AddRoot may run while it is in use.
const std::string& Root() { return RootDirs().front(); }
void SetRoot(std::string dir) { RootDirs().front() = std::move(dir); }

void AddRoot(std::string dir) {
    auto& roots = RootDirs();
    // A root already listed keeps its place. A new one goes last and supplies only files that no
    // earlier root has.
    if (std::find(roots.begin(), roots.end(), dir) == roots.end()) roots.push_back(std::move(dir));
}

void RemoveRoot(const std::string& dir) {
    auto& roots = RootDirs();
    // The game's own root stays; only added ones go.
    auto it = std::find(roots.begin() + 1, roots.end(), dir);
    if (it != roots.end()) roots.erase(it);
}

std::vector<std::string> Roots() { return RootDirs(); }

std::optional<std::string> Find(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath)) return std::nullopt;
    for (const std::string& root : RootDirs()) {
        std::string file = root + "/" + relativePath;
        std::error_code ec;
        // The error_code form does not throw: a root that cannot be examined counts as not having
        // the file.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

bool IsSafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    if (p.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // `<=` lets a trailing slash yield one last, empty segment, so "a/" is refused like "a//b".
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view seg = p.substr(start, end - start);
        if (seg == ".." || seg == "." || seg.empty()) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ReadText(const std::string& relativePath) {
    return ReadText(relativePath, nullptr);
}

// `error` and `missing` are written only on failure. `missing` tells an absent file from one that
// is there but cannot be used, or a path that is refused.
std::optional<std::string> ReadText(const std::string& relativePath, std::string* error,
                                    bool* missing) {
    auto fail = [&](std::string why, bool nothing) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        if (missing) *missing = nothing;
        return std::nullopt;
    };
    if (!IsSafeRelativePath(relativePath)) return fail("not a valid asset path", false);
    // The first root with a regular file gives it, as Find says; without one,
    // what the first root with anything under the path holds is the reason.
    std::optional<std::string> file = Find(relativePath);
    if (!file) {
        for (const std::string& root : RootDirs()) {
            const std::string path = root + "/" + relativePath;
            std::error_code ec;
            // symlink_status does not follow links, so a dangling link counts as something present
            // and the read below gives the reason.
            if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
            file = path;
            break;
        }
    }
    if (!file) return fail("not found", true);
    FileText read = ReadRegularFile(*file, kMaxAssetBytes);
    if (read.text) return std::move(read.text);
    // The file may have gone since Find saw it; that counts as missing as well.
    if (read.notFound) return fail("not found", true);
    return fail(read.error, false);
}

bool Exists(const std::string& relativePath) { return Find(relativePath).has_value(); }
}  // namespace Assets
