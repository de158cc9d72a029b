// The termination handler of moxtally-report; see Interruption.h.
#include "Interruption.h"

#include <unistd.h>

#include <csignal>
#include <string_view>

#include "files/SaveInterruption.h"

namespace mox::cli {
namespace {

volatile std::sig_atomic_t g_progressLineShown = 0;

void WriteText(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Only async-signal-safe calls: the signal may come in the middle of anything.
void OnTerminationSignal(int signal) {
  if (!files::AbandonSaves(signal)) return;
  if (g_progressLineShown) WriteText("\r\x1b[K");
  WriteText("moxtally-report: interrupted; nothing written\n");
  ::_exit(130);
}

}  // namespace

void EndOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  // A signal handed on to a committing thread returns to whatever the others were waiting
  // for: they go on waiting.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void SetProgressLineShown(bool shown) {
  g_progressLineShown = shown ? 1 : 0;
}

}  // namespace mox::cli
