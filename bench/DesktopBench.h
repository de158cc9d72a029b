// What the desktop program's benchmarks share (desktop_scan_bench, desktop_open_bench): the
// figures of several runs (the median and the slowest beside it), the longest gap between two
// passes of the message loop, the command line, and a private temporary folder for the
// settings, Qt's run-time files and whatever else a benchmark writes. The benchmark runs in a
// child process; the parent removes the folder once the child has ended, however it ended
// (finished, failed, interrupted by Ctrl+C or a signal, crashed), so nothing is left behind.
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
#include <vector>

#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/windowing/Timers.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One figure over the runs.
struct Figure {
  std::vector<double> runs;

  void Add(double value) { runs.push_back(value); }
  double Median() const {
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Slowest() const { return *std::max_element(runs.begin(), runs.end()); }
};

// The longest gap between two passes of the message loop while measuring: a timer of the loop
// fires every 5 ms, and each firing closes the gap since the one before. With
// MOXTALLY_BENCH_TICKS=MS set, each gap longer than MS (16 if not a number) is shown on
// stderr when the measuring ends, with the time it began.
class LoopGaps {
 public:
  static void Install() { mox::platform::SetTimer(nullptr, 0, 5, &OnTick); }
  // Starts measuring from now.
  static void Start() {
    measuring_ = true;
    longest_ = 0;
    start_ = last_ = Clock::now();
    long_.clear();
  }
  // Ends measuring, the time since the loop's last pass included; returns the longest gap.
  static double Stop() {
    Close(Clock::now());
    measuring_ = false;
    if (std::getenv("MOXTALLY_BENCH_TICKS") != nullptr) {
      for (const auto& [begin, gap] : long_)
        std::fprintf(stderr, "gap %.1f ms at %.1f ms\n", gap, begin);
      std::fprintf(stderr, "measured %.1f ms\n", Ms(Clock::now() - start_));
    }
    return longest_;
  }

 private:
  static void OnTick(mox::platform::HWND, mox::platform::UINT, std::uintptr_t, std::uint32_t) {
    if (measuring_) Close(Clock::now());
  }
  static void Close(Clock::time_point now) {
    const double gap = Ms(now - last_);
    longest_ = std::max(longest_, gap);
    if (const char* shown = std::getenv("MOXTALLY_BENCH_TICKS")) {
      const double threshold = std::atof(shown) > 0 ? std::atof(shown) : 16;
      if (gap > threshold) long_.emplace_back(Ms(last_ - start_), gap);
    }
    last_ = now;
  }
  static inline bool measuring_ = false;
  static inline double longest_ = 0;
  static inline Clock::time_point start_, last_;
  static inline std::vector<std::pair<double, double>> long_;
};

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

// The command line: options (each a name and whether it takes a value), then up to
// positionals.size() operands, "--" ending the options. --help prints usage and ends with 0;
// an unknown option, a missing value or an operand too many prints the error and usage and
// ends with 2; both without running anything.
struct Option {
  std::string_view name;
  std::string* value;  // set when given
};

inline void ParseCommandLine(int argc, char** argv, const char* usage,
                             std::initializer_list<Option> options,
                             std::initializer_list<std::string*> positionals) {
  const char* program = argc > 0 ? argv[0] : "benchmark";
  const auto fail = [&](const std::string& error) {
    std::fprintf(stderr, "%s: %s\nusage: %s\n", program, error.c_str(), usage);
    std::exit(2);
  };
  auto operand = positionals.begin();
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
      if (operand == positionals.end()) fail("unexpected '" + std::string(argument) + "'");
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

namespace detail {
inline pid_t g_child = 0;
inline void Forward(int signal) {
  if (g_child > 0) kill(g_child, signal);
}
}  // namespace detail

// Makes a private folder (mkdtemp of /tmp/PREFIX-XXXXXX, or of $TMPDIR), points the
// settings and Qt's run-time files there (XDG_CONFIG_HOME, XDG_RUNTIME_DIR) and the program
// at the offscreen platform unless QT_QPA_PLATFORM says otherwise, runs body(folder) in a
// child process and removes the folder when it has ended. Returns body's result, or 128 plus
// the signal that ended it.
inline int RunInPrivateFolder(const char* prefix,
                              const std::function<int(const std::string&)>& body) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = pattern;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int result = body(folder);
    std::fflush(nullptr);
    _exit(result);
  }
  int status = 1;
  if (child > 0) {
    // Ctrl+C reaches the child as well; a signal sent to this process alone is passed on.
    detail::g_child = child;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, detail::Forward);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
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
