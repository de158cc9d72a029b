// Progress of moxtally-report on standard error: the directory being read and the running
// file count. On a terminal, the line is rewritten in place at a human pace (ten times a
// second), cut to the terminal's width from the left so the deepest directories stay
// visible. Elsewhere (a pipe, a file) and on a terminal that cannot erase a line
// (TERM=dumb), it is written as plain lines, once a second, whole, and a last line with the
// count alone once the walk is done.
#pragma once

#include <chrono>
#include <string>

#include "scan/walk/ScanObservers.h"

namespace mox::cli {

class TerminalProgress final : public ProgressSink {
 public:
  explicit TerminalProgress(int fd);
  void SetPaneText(int pane, std::string_view text) override;
  // Ends the progress: clears a line in place; after plain lines, writes the last count.
  void Finish();
  // Whether the line is rewritten in place, so that a message must clear it first.
  bool InPlace() const { return inPlace_; }

 private:
  void Draw();

  int fd_;
  bool inPlace_;
  std::string directory_;
  std::string fileCount_;
  std::chrono::steady_clock::time_point nextDraw_{};
  bool drawn_ = false;
};

}  // namespace mox::cli
