// SIGTERM, SIGINT and SIGHUP ask the program to stop: the frame under way
// ends, the run closes its files as at any other end, and the program then
// ends by that signal, so whoever sent it sees the run was cut short. A
// second such signal before that ends the program at once (everything
// flushed survives a kill; see docs/cli.md).
#pragma once

namespace desktop {

// Installs the handlers (before SDL starts, which then leaves them alone).
void installStopSignals();
// The signal that asked for a stop, or 0.
int stopSignal();
// Ends the process by `signal` with its default action.
[[noreturn]] void endBySignal(int signal);

}  // namespace desktop
