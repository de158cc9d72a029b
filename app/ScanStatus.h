// What the message bar says of a scan beyond the walk's own progress: the time it has taken,
// in pane 3 while it runs and when it ends ("2.7 s"), and pane 1's text at its end, which
// counts the directories that could not be read ("Finished. 2 directories could not be
// read."). The scan run starts a ScanClock when the walk starts, shows it at every pass of the
// message loop it makes and once more at the end. Relies on the shared message bar.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace mox {

// An elapsed time as pane 3 shows it: tenths of a second below a minute ("2.7 s", the tenths
// cut, not rounded, so a running clock never shows a second it has not reached), then whole
// seconds ("1 min 05 s"), then whole minutes ("2 h 03 min").
std::string ElapsedText(std::chrono::steady_clock::duration elapsed);

// Pane 1 at the end of a scan: "Finished.", followed by the number of directories whose
// listing could not be read when there were any.
std::string FinishedText(std::uint64_t unreadableDirectories);

// The time since the scan started, shown in pane 3 when its text changes.
class ScanClock {
 public:
  ScanClock() : start_(std::chrono::steady_clock::now()) {}
  void Show();

 private:
  std::chrono::steady_clock::time_point start_;
  std::string shown_;
};

}  // namespace mox
