// Progress of moxtally-report on standard error: the directory being read and the running
// file count, rewritten in place on one line at a human pace (ten times a second), cut to the
// terminal's width from the left so the deepest directories stay visible.
#pragma once

#include <chrono>
#include <string>

#include "scan/walk/ScanObservers.h"

namespace mox::cli {

class TerminalProgress final : public ProgressSink {
 public:
  explicit TerminalProgress(int fd);
  void SetPaneText(int pane, std::string_view text) override;
  // Clears the progress line.
  void Finish();

 private:
  void Draw();

  int fd_;
  std::string directory_;
  std::string fileCount_;
  std::chrono::steady_clock::time_point nextDraw_{};
  bool drawn_ = false;
};

}  // namespace mox::cli
