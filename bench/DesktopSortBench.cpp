// desktop_sort_bench: a report of about a million lines sorted again in the desktop program
// (Options > Sort by Size, Largest First, Sort Alphabetically), headless. It writes a made-up
// saved report (MadeReports.h), opens it as Open Analysis does, and then, in medians of RUNS
// runs, sorts it in each order until the window shows the new order, with the longest gap
// between two passes of the message loop meanwhile (a 5 ms timer measures it; target at most
// 16 ms: the lines are ordered by a background task while the loop runs) and in the second
// after (the list lays out its rows a batch at a pass).
//   desktop_sort_bench [RUNS]            (default 5)
// Settings and the report go to a temporary directory, never to the user's own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DesktopBench.h"
#include "MadeReports.h"
#include "app/MainFrame.h"
#include "app/OpenAnalysis.h"
#include "app/ReportListBox.h"
#include "app/ReportSorting.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"

namespace {

using bench::Clock;
using bench::Ms;

int g_runs = 5;
std::string g_report;

struct Order {
  const char* name;
  mox::DisplayMode mode;
  std::vector<double> ms, gap, layoutGap;
};

void RunBenchmark() {
  using namespace mox;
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
      bench::StartMeasuringGaps();
      const auto start = Clock::now();
      RunSortAgain(g_mainFrame, order.mode);
      window->reportList->UpdateWindow();
      const double ms = Ms(Clock::now() - start);
      const double gap = bench::StopMeasuringGaps();
      if (window->GetReport().Mode() != order.mode) {
        std::fprintf(stderr, "desktop_sort_bench: %s did not sort\n", order.name);
        platform::PostQuitMessage(1);
        return;
      }
      const double layoutGap = bench::LongestGapWhileRunning(1000);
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
        order.name, bench::Median(order.ms), bench::Median(order.gap),
        *std::max_element(order.gap.begin(), order.gap.end()), bench::Median(order.layoutGap));
  }
  platform::PostQuitMessage(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
  return bench::RunDesktopBench(
      argv[0],
      [](const std::string& folder) {
        g_report = folder + "/report.txt";
        std::ofstream(g_report, std::ios::binary) << bench::MadeReportText(1, 0, false);
      },
      &RunBenchmark);
}
