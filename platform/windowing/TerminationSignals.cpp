// The self-pipe behind TerminationSignals.
#include "platform/windowing/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

namespace mox::platform {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; -1 while no one catches the signals.
volatile std::sig_atomic_t g_writeEnd = -1;

// Runs in signal context, where only async-signal-safe calls such as write are allowed, so the
// callback is left to the event loop. SIGTERM (15) travels as the single byte 15.
void OnSignal(int signal) {
  const int savedErrno = errno;
  const int fd = g_writeEnd;
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal waiting to be read: one more adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
  }
  // The interrupted code may be about to read errno, which write can change.
  errno = savedErrno;
}

}  // namespace

struct TerminationSignals::State {
  std::function<void(int)> onSignal;
  int readEnd = -1;
  int writeEnd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  // Entry i holds the earlier action of kSignals[i], for the destructor to put back.
  std::array<struct sigaction, kSignals.size()> previous{};
};

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal)
    : state_(std::make_unique<State>()) {
  state_->onSignal = std::move(onSignal);
  int ends[2];
  // On failure both ends stay -1 and no handler is installed, so the destructor has nothing to
  // undo. O_NONBLOCK keeps the handler from blocking on a full pipe and lets the read loop end on
  // an empty one.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  state_->readEnd = ends[0];
  state_->writeEnd = ends[1];
  state_->notifier = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
  State* state = state_.get();
  QObject::connect(state->notifier.get(), &QSocketNotifier::activated, [state] {
    unsigned char numbers[64];
    ssize_t n;
    while ((n = ::read(state->readEnd, numbers, sizeof numbers)) > 0 || (n < 0 && errno == EINTR))
      for (ssize_t i = 0; i < n; ++i) state->onSignal(numbers[i]);
  });
  // Set before the handlers are installed, so the first signal already finds the pipe.
  g_writeEnd = state_->writeEnd;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &action, &state_->previous[i]);
}

TerminationSignals::~TerminationSignals() {
  if (state_->writeEnd < 0) return;
  // Handlers go first, while the pipe is still open; the notifier goes before the descriptor it
  // watches is closed.
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &state_->previous[i], nullptr);
  g_writeEnd = -1;
  state_->notifier.reset();
  ::close(state_->readEnd);
  ::close(state_->writeEnd);
}

}  // namespace mox::platform
