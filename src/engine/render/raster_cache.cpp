// Raster cache files:
//   "SGRASTER" (8 bytes), format version, width, height (u32 each),
//   content hash, pixel checksum (u64 each), then width*height ARGB words,
// all little-endian as the pixels are in memory.
#include "engine/render/raster_cache.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/regular_file.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {
constexpr char kRasterMagic[8] = {'S', 'G', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr std::uint32_t kRasterVersion = 1;
constexpr std::size_t kRasterHeaderBytes = 8 + 4 * 3 + 8 * 2;
constexpr int kMaxRasterSideOnDisk = 8192;

struct RasterCacheState {
    std::mutex mutex;
    std::string folder;
    std::uint64_t bound = RasterCache::kMaxFolderBytes;
    bool warned = false;  // one line per run when the folder cannot be written
    bool pruned = false;  // the folder is trimmed once per run, at its first new entry
};
RasterCacheState& TheRasterCacheState() {
    static RasterCacheState s;
    return s;
}

template <class T>
void PutWord(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}
template <class T>
T GetWord(const std::string& in, std::size_t at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof(T));
    return v;
}

std::string EntryHeader(std::uint64_t content, int w, int h, std::uint64_t checksum) {
    std::string out(kRasterMagic, sizeof kRasterMagic);
    PutWord<std::uint32_t>(out, kRasterVersion);
    PutWord<std::uint32_t>(out, static_cast<std::uint32_t>(w));
    PutWord<std::uint32_t>(out, static_cast<std::uint32_t>(h));
    PutWord<std::uint64_t>(out, content);
    PutWord<std::uint64_t>(out, checksum);
    return out;
}

// Store's temporary files: "<entry>.tmp-<pid>-XXXXXX", where <pid> is the
// writing process's ("<entry>.tmp-XXXXXX" from before the pid was named).
constexpr const char* kTempMark = ".raster.tmp-";
// A temporary file this old is left over from a kill or a crash, whoever wrote it.
constexpr auto kStaleTempAge = std::chrono::minutes(10);

// Whether a temporary file is no longer being written: its writer is gone,
// or it is older than any write takes.
bool StaleTemp(const std::string& name, fs::file_time_type written) {
    const std::size_t at = name.find(kTempMark);
    if (at == std::string::npos) return false;
    if (fs::file_time_type::clock::now() - written > kStaleTempAge) return true;
    const char* p = name.c_str() + at + std::strlen(kTempMark);
    char* end = nullptr;
    const long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || pid <= 0 || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Keeps the folder under `bound`: every file in it counts, stale temporary
// files go first, then the oldest entries. Links are never followed (and
// never removed); nothing outside the folder is touched.
void PruneFolder(const std::string& folder, std::uint64_t bound) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> entries;
    std::uint64_t total = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        const fs::file_status st = it->symlink_status(sec);
        if (sec || !fs::is_regular_file(st)) continue;
        const auto size = it->file_size(sec);
        if (sec) continue;
        const auto written = it->last_write_time(sec);
        if (sec) continue;
        const std::string name = it->path().filename().string();
        if (StaleTemp(name, written)) {
            if (fs::remove(it->path(), sec)) continue;
        }
        total += size;
        if (it->path().extension() == ".raster") entries.push_back({written, it->path()});
    }
    if (total <= bound) return;
    std::sort(entries.begin(), entries.end());
    for (auto& [when, path] : entries) {
        if (total <= bound * 3 / 4) break;
        std::error_code sec;
        const auto size = fs::file_size(path, sec);
        if (!sec && fs::remove(path, sec)) total -= size;
    }
}
}  // namespace

namespace RasterCache {
void SetFolder(std::string folder, std::uint64_t maxBytes) {
    RasterCacheState& s = TheRasterCacheState();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
    s.bound = maxBytes;
    s.warned = false;
    s.pruned = false;
    // What a kill left behind goes now, and the folder starts within its bound.
    if (!s.folder.empty()) PruneFolder(s.folder, s.bound);
}

const std::string& Folder() {
    return TheRasterCacheState().folder;
}

std::uint64_t Hash(std::string_view bytes) {
    // 64-bit multiply-mix over 8-byte words, then the tail and the length.
    std::uint64_t h = 0x243f6a8885a308d3ull ^ bytes.size();
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    auto mix = [&h](std::uint64_t v) {
        v *= 0x9e3779b97f4a7c15ull;
        v ^= v >> 32;
        h = (h ^ v) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    };
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        mix(v);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    mix(tail ^ (static_cast<std::uint64_t>(n) << 56));
    return h;
}

std::string EntryPath(std::uint64_t content, int w, int h) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster",
                  static_cast<unsigned long long>(content), w, h);
    return (fs::path(Folder()) / name).string();
}

SDL_Surface* Load(std::uint64_t content, int w, int h) {
    if (Folder().empty() || w < 1 || h < 1 || w > kMaxRasterSideOnDisk || h > kMaxRasterSideOnDisk)
        return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(w) * h * 4;
    const std::string path = EntryPath(content, w, h);
    FileText file = ReadRegularFile(path, kRasterHeaderBytes + pixels);
    if (file.notFound) return nullptr;
    const std::string* bytes = file.text ? &*file.text : nullptr;
    const char* why = nullptr;
    if (!bytes)
        why = "unreadable";
    else if (bytes->size() != kRasterHeaderBytes + pixels)
        why = "the wrong size";
    else if (std::memcmp(bytes->data(), kRasterMagic, sizeof kRasterMagic) != 0 ||
             GetWord<std::uint32_t>(*bytes, 8) != kRasterVersion)
        why = "not a raster of this version";
    else if (GetWord<std::uint32_t>(*bytes, 12) != static_cast<std::uint32_t>(w) ||
             GetWord<std::uint32_t>(*bytes, 16) != static_cast<std::uint32_t>(h) ||
             GetWord<std::uint64_t>(*bytes, 20) != content)
        why = "for other art";
    else if (GetWord<std::uint64_t>(*bytes, 28) !=
             Hash(std::string_view(bytes->data() + kRasterHeaderBytes, pixels)))
        why = "damaged";
    if (why) {
        Log::Warning("raster cache: " + path + " is " + why + "; rasterising again");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const char* src = bytes->data() + kRasterHeaderBytes;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    src + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
    return s;
}

bool Store(std::uint64_t content, const SDL_Surface* raster) {
    RasterCacheState& st = TheRasterCacheState();
    if (Folder().empty() || !raster || raster->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    const int w = raster->w, h = raster->h;
    std::string pixels;
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(
            pixels.data() + static_cast<std::size_t>(y) * w * 4,
            static_cast<const char*>(raster->pixels) + static_cast<std::size_t>(y) * raster->pitch,
            static_cast<std::size_t>(w) * 4);
    const std::string header = EntryHeader(content, w, h, Hash(pixels));
    const std::string path = EntryPath(content, w, h);
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    // Written under a unique name and renamed into place: a reader sees the
    // old entry, none, or the whole new one.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    bool ok = fd >= 0;
    auto writeAll = [fd](const std::string& b) {
        std::size_t done = 0;
        while (done < b.size()) {
            const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    if (ok) ok = writeAll(header) && writeAll(pixels);
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        if (fd >= 0) ::unlink(tmp.c_str());
        std::lock_guard lock(st.mutex);
        if (!st.warned)
            Log::Warning("raster cache: cannot write " + path + "; going on without it");
        st.warned = true;
        return false;
    }
    std::lock_guard lock(st.mutex);
    if (!st.pruned) PruneFolder(Folder(), st.bound);
    st.pruned = true;
    return true;
}
}  // namespace RasterCache
