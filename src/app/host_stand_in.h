// Where a stand-in for the phone's host plugs into the program's modes. A
// desktop build brings one (src/host) and installs it from its own file; a
// phone's build has none, since its host is the app around the game, reached
// through JNI, and there these calls do nothing.
#pragma once

#include <functional>

struct Options;

namespace HostStandIn {
struct Hooks {
    // Takes the command line's host settings (channel, ad fill, how a web
    // page opens under automation), before the world starts.
    std::function<void(const Options&)> configure;
    // Closes one thing the host shows over the game (an ad, a dialog);
    // false when nothing is shown.
    std::function<bool()> closeOne;
};
// Installs the stand-in; returns true, for a static initialiser.
bool Install(Hooks hooks);
// A stand-in is installed (never in a phone's build).
[[nodiscard]] bool Installed();
void Configure(const Options& opts);
// Closes everything the host shows over the game.
void CloseEverything();
}  // namespace HostStandIn
