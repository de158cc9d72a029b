// What the desktop program's benchmarks share: the program started headless with its settings,
// Qt's run-time files and whatever the benchmark writes in a private temporary folder (never
// the user's own), the benchmark run from its message loop, the command line, the figures of
// several runs (the median and the slowest run beside it), and the longest gap between two
// passes of the loop, which a 5 ms timer of the loop measures (the interface repaints in those
// passes). The program runs in a child process; the parent removes the folder once the child
// has ended, however it ended (finished, failed, interrupted by Ctrl+C or a signal, crashed), so
// nothing is left behind.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/ScanApp.h"
#include "app/SharedState.h"
#include "platform/dialogs/OwnerDrawListBox.h"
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

// One figure over the runs: its median and its slowest (largest) run.
struct Figure {
  std::vector<double> runs;

  void Add(double value) { runs.push_back(value); }
  double Median() const { return bench::Median(runs); }
  double Slowest() const { return *std::max_element(runs.begin(), runs.end()); }
};

namespace gaps {
inline bool measuring = false;
inline bool ticking = false;
inline Clock::time_point start, lastTick;
inline double longestMs = 0;
// The gaps longer than MOXTALLY_BENCH_TICKS milliseconds: when each began, and how long.
inline std::vector<std::pair<double, double>> shown;
inline void Close(Clock::time_point now) {
  const double gap = Ms(now - lastTick);
  longestMs = std::max(longestMs, gap);
  if (const char* ticks = std::getenv("MOXTALLY_BENCH_TICKS")) {
    const double threshold = std::atof(ticks) > 0 ? std::atof(ticks) : 16;
    if (gap > threshold) shown.emplace_back(Ms(lastTick - start), gap);
  }
  lastTick = now;
}
inline void OnTick(mox::platform::HWND, mox::platform::UINT, std::uintptr_t, std::uint32_t) {
  if (measuring) Close(Clock::now());
}
}  // namespace gaps

// From now on the longest gap between two ticks of the loop's timer is kept.
inline void StartMeasuringGaps() {
  if (!gaps::ticking) gaps::ticking = mox::platform::SetTimer(nullptr, 0, 5, &gaps::OnTick) != 0;
  gaps::longestMs = 0;
  gaps::shown.clear();
  gaps::start = gaps::lastTick = Clock::now();
  gaps::measuring = true;
}

// The longest gap since StartMeasuringGaps, the time since the last tick included (the loop
// runs again once the caller returns). With MOXTALLY_BENCH_TICKS=MS set, every gap longer than
// MS (16 if not a number) is shown on stderr with the time it began.
inline double StopMeasuringGaps() {
  gaps::Close(Clock::now());
  gaps::measuring = false;
  if (std::getenv("MOXTALLY_BENCH_TICKS") != nullptr) {
    for (const auto& [began, gap] : gaps::shown)
      std::fprintf(stderr, "gap %.1f ms at %.1f ms\n", gap, began);
    std::fprintf(stderr, "measured %.1f ms\n", Ms(gaps::lastTick - gaps::start));
  }
  return gaps::longestMs;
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

// The longest of the scrolling steps of a list, in ms: 200 jumps to places spread over it,
// then 200 pages down, each drawn at once. The steps go through LB_SETTOPINDEX, whose first
// call lays out every row in one go (the user's scrolling, through the view's own scroll bar
// and keys, never does): that call is made before the steps are timed.
inline double LongestScrollMs(mox::platform::OwnerDrawListBox& list) {
  const int count = list.GetCount();
  if (count == 0) return 0;
  list.SetTopIndex(0);
  double longest = 0;
  for (int step = 0; step < 400; ++step) {
    const int top =
        step < 200 ? static_cast<int>((static_cast<long long>(step) * 7919 % 200) * count / 200)
                   : list.GetTopIndex() + 40;
    const auto start = Clock::now();
    list.SetTopIndex(std::min(top, count - 1));
    list.UpdateWindow();
    longest = std::max(longest, Ms(Clock::now() - start));
  }
  return longest;
}

// A figure of /proc/self/status, in MiB: VmRSS (held now) or VmHWM (the most ever held).
inline double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  return 0;
}

// An option of the command line: its name, and where its value goes.
struct Option {
  std::string_view name;
  std::string* value;
};

// Reads the command line: options (each with a value), then up to operands.size() operands,
// "--" ending the options. --help prints the usage and ends the program with 0; an unknown
// option, a missing value or an operand too many prints the error and the usage and ends it
// with 2; both before anything runs.
inline void ParseCommandLine(int argc, char** argv, const char* usage,
                             std::initializer_list<Option> options,
                             std::initializer_list<std::string*> operands) {
  const char* program = argc > 0 ? argv[0] : "benchmark";
  const auto fail = [&](const std::string& error) {
    std::fprintf(stderr, "%s: %s\nusage: %s\n", program, error.c_str(), usage);
    std::exit(2);
  };
  auto operand = operands.begin();
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      std::printf("usage: %s\n", usage);
      std::exit(0);
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      const auto option = std::find_if(options.begin(), options.end(),
                                       [&](const Option& o) { return o.name == argument; });
      if (option == options.end()) fail("unknown option '" + std::string(argument) + "'");
      if (i + 1 == argc) fail("option '" + std::string(argument) + "' needs a value");
      *option->value = argv[++i];
    } else {
      if (operand == operands.end()) fail("unexpected '" + std::string(argument) + "'");
      **operand++ = argument;
    }
  }
}

// A whole number from 1 to most, or the end of the program as for a usage error.
inline int NumberFromOne(const std::string& text, const char* what, int most, const char* usage) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < 1 || number > most) {
    std::fprintf(stderr, "%s must be a whole number from 1 to %d: '%s'\nusage: %s\n", what, most,
                 text.c_str(), usage);
    std::exit(2);
  }
  return static_cast<int>(number);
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
inline bool (*step)() = nullptr;
inline void Step(mox::platform::HWND, mox::platform::UINT, std::uintptr_t id, std::uint32_t) {
  mox::platform::KillTimer(nullptr, id);
  if (step()) mox::platform::SetTimer(nullptr, 0, 0, &Step);
}
inline pid_t child = 0;
inline void PassOn(int signal) {
  if (child > 0) kill(child, signal);
}
}  // namespace app

// Runs step from the program's message loop again and again until it returns false, the loop
// having control between two steps: the widgets of the windows a step closed, which the loop
// deletes only when control is back with it, are gone before the next step begins.
inline void RunFromTheLoop(bool (*step)()) {
  app::step = step;
  mox::platform::SetTimer(nullptr, 0, 0, &app::Step);
}

// Runs the desktop program headless in a child process with its settings and Qt's run-time
// files in a private folder (mkdtemp in $TMPDIR, or /tmp): first prepare (which may write files
// into that folder), then, once the program's message loop runs, run, which ends the program
// with PostQuitMessage(status). Removes the folder once the child has ended and returns its
// status (128 and the signal that ended it, if one did); 1 when the folder cannot be made.
inline int RunDesktopBench(char* argv0, const std::function<void(const std::string&)>& prepare,
                           void (*run)()) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/moxtally-desktop-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::fflush(nullptr);
  app::child = fork();
  if (app::child == 0) {
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    prepare(folder);
    app::run = run;
    int result = 1;
    {
      app::BenchApp program;
      char* argv[] = {argv0, nullptr};
      result = program.Run(1, argv);
    }
    std::fflush(nullptr);
    _exit(result);
  }
  int status = 1;
  if (app::child > 0) {
    // Ctrl+C reaches the child as well; a signal sent to this process alone is passed on.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, app::PassOn);
    while (waitpid(app::child, &status, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    std::perror("fork");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}

}  // namespace bench
