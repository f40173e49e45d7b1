// SIGTERM and SIGINT end a run the way a window close does: the handler
// only sets a flag, which is all a signal handler may safely do, and the
// running mode sees it and leaves through the application's quit step (the
// profile's last save among what that runs). A blocking read of the
// automation's input is interrupted by the signal, so that it sees it too.
#pragma once

namespace QuitSignal {
// Installs the handlers; a program does this once, at its start.
void Install();
// A signal to end has arrived since the start.
[[nodiscard]] bool Raised();
}  // namespace QuitSignal
