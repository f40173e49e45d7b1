#include "app/quit_signal.h"

#include <signal.h>

#include <atomic>

namespace {
// Lock-free, so that the handler's store is async-signal-safe.
std::atomic<bool> g_raised{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) {
    g_raised.store(true, std::memory_order_relaxed);
}
}  // namespace

namespace QuitSignal {
void Install() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, and the loop looks
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Raised() {
    return g_raised.load(std::memory_order_relaxed);
}
}  // namespace QuitSignal
