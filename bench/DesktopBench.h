// What the desktop program's benchmarks share: the program started headless with its settings
// in a temporary folder (never the user's own), the benchmark run from its message loop,
// medians, and the longest gap between two passes of the loop, which a 5 ms timer of the loop
// measures (the interface repaints in those passes).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ScanApp.h"
#include "app/SharedState.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Timers.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

namespace gaps {
inline bool measuring = false;
inline bool ticking = false;
inline Clock::time_point lastTick;
inline double longestMs = 0;
inline void OnTick(mox::platform::HWND, mox::platform::UINT, std::uintptr_t, std::uint32_t) {
  const auto now = Clock::now();
  if (measuring) longestMs = std::max(longestMs, Ms(now - lastTick));
  lastTick = now;
}
}  // namespace gaps

// From now on the longest gap between two ticks of the loop's timer is kept.
inline void StartMeasuringGaps() {
  if (!gaps::ticking) gaps::ticking = mox::platform::SetTimer(nullptr, 0, 5, &gaps::OnTick) != 0;
  gaps::longestMs = 0;
  gaps::lastTick = Clock::now();
  gaps::measuring = true;
}

// The longest gap since StartMeasuringGaps, the time since the last tick included (the loop
// runs again once the caller returns).
inline double StopMeasuringGaps() {
  gaps::measuring = false;
  return std::max(gaps::longestMs, Ms(Clock::now() - gaps::lastTick));
}

// The longest gap of the message loop while it runs for ms milliseconds (a long list lays out
// its rows a batch at a pass meanwhile).
inline double LongestGapWhileRunning(int ms) {
  StartMeasuringGaps();
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (mox::platform::PumpMessages() == mox::platform::PumpResult::Quit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return StopMeasuringGaps();
}

namespace app {
inline void (*run)() = nullptr;
inline void RunOnce(mox::platform::HWND, mox::platform::UINT, std::uintptr_t id, std::uint32_t) {
  mox::platform::KillTimer(nullptr, id);
  run();
}
class BenchApp : public mox::ScanApp {
 public:
  bool InitInstance() override {
    if (!ScanApp::InitInstance()) return false;
    mox::g_settings.SaveOnExit = 0;
    mox::platform::SetTimer(nullptr, 0, 0, &RunOnce);
    return true;
  }
};
}  // namespace app

// Runs the desktop program headless with its settings in a temporary folder, first prepare
// (which may write files into that folder), then, once the program's message loop runs, run,
// which ends the program with PostQuitMessage(status). Returns that status; 1 when the
// folder cannot be made or removed.
inline int RunDesktopBench(char* argv0, const std::function<void(const std::string&)>& prepare,
                           void (*run)()) {
  char folder[] = "/tmp/moxtally-desktop-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  prepare(folder);
  app::run = run;
  int result = 1;
  {
    app::BenchApp program;
    char* argv[] = {argv0, nullptr};
    result = program.Run(1, argv);
  }
  const std::string cleanup = std::string("rm -rf '") + folder + "'";
  if (std::system(cleanup.c_str()) != 0) return 1;
  return result;
}

}  // namespace bench
