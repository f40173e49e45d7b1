/*
 * Holds one process-wide set of hooks, replaced whole by each Install, and forwards calls to them;
 * an unset hook makes its call do nothing.
 */
#include "app/host_stand_in.h"

#include <utility>

namespace {
HostStandIn::Hooks& Current() {
    static HostStandIn::Hooks hooks;
    return hooks;
}
}  // namespace

namespace HostStandIn {
bool Install(Hooks hooks) {
    Current() = std::move(hooks);
    return true;
}

bool Installed() {
    return Current().configure || Current().closeOne;
}

void Configure(const Options& opts) {
    if (Current().configure) Current().configure(opts);
}

void CloseEverything() {
    if (!Current().closeOne) return;
    // Ends only when closeOne returns false.
    while (Current().closeOne()) {
    }
}
}  // namespace HostStandIn
