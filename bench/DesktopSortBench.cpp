// desktop_sort_bench: a report of about a million lines sorted again in the desktop program
// (Options > Sort by Size, Largest First, Sort Alphabetically), headless. It writes a made-up
// saved report (MadeReports.h), opens it as Open Analysis does, and then, in medians of RUNS
// runs, sorts it in each order until the window shows the new order, with the longest gap
// between two passes of the message loop meanwhile (a 5 ms timer measures it; target at most
// 16 ms: the lines are ordered by a background task while the loop runs) and in the second
// after (the list lays out its rows a batch at a pass).
//   desktop_sort_bench [RUNS]            (default 5)
// Settings and the report go to a temporary directory, never to the user's own.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "MadeReports.h"
#include "app/MainFrame.h"
#include "app/OpenAnalysis.h"
#include "app/ReportListBox.h"
#include "app/ReportSorting.h"
#include "app/ReportWindow.h"
#include "app/ScanApp.h"
#include "app/SharedState.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Timers.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_runs = 5;
std::string g_report;
bool g_measuring = false;
Clock::time_point g_lastTick;
double g_longestGapMs = 0;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void OnTick(mox::platform::HWND, mox::platform::UINT, std::uintptr_t, std::uint32_t) {
  const auto now = Clock::now();
  if (g_measuring) g_longestGapMs = std::max(g_longestGapMs, Ms(now - g_lastTick));
  g_lastTick = now;
}

void StartMeasuring() {
  g_longestGapMs = 0;
  g_lastTick = Clock::now();
  g_measuring = true;
}

double StopMeasuring() {
  g_measuring = false;
  return std::max(g_longestGapMs, Ms(Clock::now() - g_lastTick));
}

// The longest gap of the message loop while it runs for ms milliseconds.
double LongestGapWhileRunning(int ms) {
  StartMeasuring();
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (mox::platform::PumpMessages() == mox::platform::PumpResult::Quit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return StopMeasuring();
}

struct Order {
  const char* name;
  mox::DisplayMode mode;
  std::vector<double> ms, gap, layoutGap;
};

void RunBenchmark(mox::platform::HWND, mox::platform::UINT, std::uintptr_t id, std::uint32_t) {
  using namespace mox;
  platform::KillTimer(nullptr, id);
  platform::SetTimer(nullptr, 0, 5, &OnTick);
  ReportWindow* window = OpenReportFile(g_report);
  if (window == nullptr || window->reportList == nullptr) {
    std::fprintf(stderr, "desktop_sort_bench: the report did not open\n");
    platform::PostQuitMessage(1);
    return;
  }
  Order orders[] = {{"Sort by Size", DisplayMode::BySize, {}, {}, {}},
                    {"Largest First", DisplayMode::LargestFirst, {}, {}, {}},
                    {"Sort Alphabetically", DisplayMode::ByPath, {}, {}, {}}};
  for (int run = 0; run < g_runs + 1; ++run) {  // the first round warms the caches
    for (Order& order : orders) {
      StartMeasuring();
      const auto start = Clock::now();
      RunSortAgain(g_mainFrame, order.mode);
      window->reportList->UpdateWindow();
      const double ms = Ms(Clock::now() - start);
      const double gap = StopMeasuring();
      if (window->GetReport().Mode() != order.mode) {
        std::fprintf(stderr, "desktop_sort_bench: %s did not sort\n", order.name);
        platform::PostQuitMessage(1);
        return;
      }
      const double layoutGap = LongestGapWhileRunning(1000);
      if (run == 0) continue;
      order.ms.push_back(ms);
      order.gap.push_back(gap);
      order.layoutGap.push_back(layoutGap);
    }
  }
  std::printf("a report of %zu lines, %d runs, medians\n", window->GetReport().Rows().size(),
              g_runs);
  for (const Order& order : orders) {
    std::printf(
        "%-20s %5.0f ms until shown; longest gap of the message loop %.1f ms (worst run "
        "%.1f) (target at most 16), in the second after %.1f ms\n",
        order.name, Median(order.ms), Median(order.gap),
        *std::max_element(order.gap.begin(), order.gap.end()), Median(order.layoutGap));
  }
  platform::PostQuitMessage(0);
}

class BenchApp : public mox::ScanApp {
 public:
  bool InitInstance() override {
    if (!ScanApp::InitInstance()) return false;
    mox::g_settings.SaveOnExit = 0;
    mox::platform::SetTimer(nullptr, 0, 0, &RunBenchmark);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
  char folder[] = "/tmp/moxtally-sort-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_report = std::string(folder) + "/report.txt";
  std::ofstream(g_report, std::ios::binary) << bench::MadeReportText(1, 0, false);
  int result = 1;
  {
    BenchApp app;
    result = app.Run(1, argv);
  }
  const std::string cleanup = std::string("rm -rf '") + folder + "'";
  if (std::system(cleanup.c_str()) != 0) return 1;
  return result;
}
