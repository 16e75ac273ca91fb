#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP (a logout, a service manager, Ctrl+C, kill) reach the event loop:
// the handler only writes the signal's number into a pipe, and a socket notifier on its other end
// calls the program's ending on the main thread. A signal that comes while the ending runs, or
// before the event loop turns, waits in the pipe; once the ending has been called, a later one
// ends the process at once.
namespace kolta {
namespace shell {

// Installs the handlers; end(signal) is called on the thread that calls this, from its event
// loop, once. False when the pipe or a handler cannot be set up.
bool InstallTerminationSignals(std::function<void(int)> end);
// Restores the default actions and closes the pipe.
void RemoveTerminationSignals();

}  // namespace shell
}  // namespace kolta
