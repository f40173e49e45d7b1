// Where assets live and how they are read.
#include <filesystem>

#include "engine/regular_file.h"
#include "platform/assets.h"

#ifndef SKYGUARD_ASSET_DIR
#define SKYGUARD_ASSET_DIR "assets"
#endif

namespace {
std::string& RootDir() {
    static std::string root = [] {
        if (const char* env = std::getenv("SKYGUARD_ASSETS")) return std::string(env);
        return std::string(SKYGUARD_ASSET_DIR);
    }();
    return root;
}
constexpr std::size_t kMaxAssetBytes = 16 * 1024 * 1024;
}  // namespace

namespace Assets {
const std::string& Root() { return RootDir(); }
void SetRoot(std::string dir) { RootDir() = std::move(dir); }

bool IsSafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    if (p.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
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
    if (!IsSafeRelativePath(relativePath)) return std::nullopt;
    return ReadRegularFile(Root() + "/" + relativePath, kMaxAssetBytes).text;
}

bool Exists(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Root() + "/" + relativePath, ec);
}
}  // namespace Assets
