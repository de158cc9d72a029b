// SIGTERM, SIGINT and SIGHUP as events of the user-interface thread. The signal handler only
// writes the signal's number into a pipe (all a handler may safely do); a socket notifier on
// the pipe's other end reads it in whatever loop is running (the main loop, a modal loop,
// the pump of a scan) and calls the callback there, where windows may be touched.
// Caller: the application object (Application.h). Relies on POSIX signals and Qt's notifier.
#pragma once

#include <functional>
#include <memory>

namespace mox::platform {

class TerminationSignals {
 public:
  // Catches the three signals until destroyed; their previous handling then comes back.
  explicit TerminationSignals(std::function<void(int signal)> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mox::platform
