// Shared pieces of the benchmarks that play levels as a player would: the
// process's resident memory, a measurement run in a process of its own (so
// that its peak is its own), and the strong bot playing with every upgrade.
#pragma once

#include <sys/wait.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/replay.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/world.h"

namespace benchsupport {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when unreadable.
inline long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return 0;
}
inline double RssMb() {
    return static_cast<double>(StatusKb("VmRSS")) / 1024.0;
}
inline double PeakRssMb() {
    return static_cast<double>(StatusKb("VmHWM")) / 1024.0;
}
// Bytes the allocator holds free in its heaps (glibc; 0 elsewhere): freed
// blocks it keeps for the next ones, resident though nothing uses them.
inline double HeapFreeMb() {
#ifdef __GLIBC__
    return static_cast<double>(mallinfo2().fordblks) / (1 << 20);
#else
    return 0;
#endif
}
// Starts the peak (VmHWM) again from the present resident size.
inline void ResetPeakRss() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// Runs `work` in a child process and hands back what it returned (a plain
// record): each measured run starts from a process as fresh as the game's,
// and its resident memory is its own. False when the child failed.
template <class Result, class Work>
bool InChild(Result& result, Work&& work) {
    static_assert(std::is_trivially_copyable_v<Result>);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        const Result r = work();
        const char* p = reinterpret_cast<const char*>(&r);
        std::size_t left = sizeof r;
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(left == 0 ? 0 : 1);
    }
    ::close(fds[1]);
    char* p = reinterpret_cast<char*>(&result);
    std::size_t got = 0;
    while (got < sizeof result) {
        const ssize_t n = ::read(fds[0], p + got, sizeof result - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got == sizeof result && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The saved progress of a player who bought every upgrade (the strong bot
// then wins its levels and their boss fights are played), sound off.
inline void UpgradedProfile() {
    PrefsStore::SetInt("SoundOn", 0);
    PrefsStore::SetInt("damage", 9);
    PrefsStore::SetInt("guns", 2);
    PrefsStore::SetInt("hp", 9);
    PrefsStore::SetInt("laser", 5);
    PrefsStore::SetInt("missiles", 7);
}

// The same run every time: the generator and the clock it reseeds from.
inline void Seed(std::uint64_t seed) {
    Random::InitState(seed);
    Random::SetClock([seed] { return seed; });
}

[[nodiscard]] inline bool LevelOver(World& world) {
    return Replay::OutcomeOf(world).result != "none";
}

// Sorted frame times in ms: the share p (0..1) of them at or below the result.
inline double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace benchsupport
