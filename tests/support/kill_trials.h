// Kill trials: a writer child is started again and again and killed with
// SIGKILL at a random moment, while it makes change after change to the saved
// data; after each kill the parent reads what the child left and checks it.
//
//   testsupport::KillTrials trials(100, seed);
//   trials.Run(
//       [&](const testsupport::KillTrials::Report& done) {  // in the child
//           for (std::uint32_t n = 1;; ++n) { MakeChange(n); done(n); }
//       },
//       [&](std::uint32_t acked) {  // in the parent, after each kill
//           EXPECT_...(what the child left, acked);
//       });
//
// The child reports each change it has finished; `acked` is the last one it
// reported before the kill (0 when none), so every change up to it must be
// on disk and at most the next one may be. Every other trial lets the child
// finish one change before the kill, so that changes complete however slow
// the machine is; the others kill it 0.2 to 3 ms after it started.
//
// The number of trials of a test may be raised for a longer run with
// SKYGUARD_KILL_TRIALS=N (scripts/kill-test).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace testsupport {

class KillTrials {
public:
    using Report = std::function<void(std::uint32_t)>;

    KillTrials(int trials, std::uint32_t seed) : trials_(trials), rng_(seed) {
        if (const char* n = std::getenv("SKYGUARD_KILL_TRIALS"); n && std::atoi(n) > 0)
            trials_ = std::atoi(n);
    }
    [[nodiscard]] int Trials() const { return trials_; }

    // `before` runs in the parent before each trial's child is started (it
    // may set up what the child works on); `child` runs in the child until it
    // is killed; `check` runs in the parent after each kill.
    void Run(const std::function<void(int trial)>& before,
             const std::function<void(const Report&)>& child,
             const std::function<void(std::uint32_t acked)>& check) {
        std::uniform_int_distribution<int> delayMicros(200, 3000);
        for (int trial = 0; trial < trials_ && !::testing::Test::HasFatalFailure(); ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            if (before) before(trial);
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) RunChild(fds, child);
            ::close(fds[1]);
            char ready = 0;
            const ssize_t got = ::read(fds[0], &ready, 1);
            std::string acks(trial % 2 ? sizeof(std::uint32_t) : 0, '\0');
            if (got == 1 && !acks.empty() &&
                ::read(fds[0], acks.data(), acks.size()) != static_cast<ssize_t>(acks.size()))
                acks.clear();
            if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng_)));
            ::kill(pid, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_EQ(got, 1) << "the writer did not start, status " << status;
            ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
                << "the writer failed with " << WEXITSTATUS(status);
            char buf[4096];
            for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
                acks.append(buf, static_cast<std::size_t>(n));
            ::close(fds[0]);
            std::uint32_t acked = 0;
            if (acks.size() >= 4)
                std::memcpy(&acked, acks.data() + (acks.size() / 4 - 1) * 4, sizeof acked);
            check(acked);
        }
    }

private:
    [[noreturn]] static void RunChild(int fds[2], const std::function<void(const Report&)>& child) {
        ::close(fds[0]);
        const int fd = fds[1];
        // A safety net: a child that is never killed ends on its own.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        char ready = 'r';
        if (::write(fd, &ready, 1) != 1) ::_exit(4);
        try {
            child([fd, until](std::uint32_t n) {
                if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(5);
                if (std::chrono::steady_clock::now() > until) ::_exit(0);
            });
        } catch (...) {
            ::_exit(6);
        }
        // Nothing more to change: wait for the kill.
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::_exit(0);
    }

    int trials_;
    std::mt19937 rng_;
};

}  // namespace testsupport
