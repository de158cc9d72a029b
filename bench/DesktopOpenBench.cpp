// desktop_open_bench: opening saved reports of about a million lines in the desktop program,
// headless, and scrolling them. It writes two made-up reports (MadeReports.h, the second with
// every directory changed), then, in medians of RUNS runs:
// - the time moxtally-report --compare takes to read them (in-process, through the reader it
//   uses) and its whole run on them (moxtally-report --compare OLD NEW -o /dev/null);
// - opening OLD as Open Analysis does, until its window has drawn its first page, against
//   the reading of OLD alone (target: the first page within 1 s, the whole within 2 times the
//   reading), with the longest gap between two passes of the message loop meanwhile;
// - comparing NEW with OLD as Compare With Saved Report does, until its window has drawn, and
//   its switch to subtree totals (Ctrl+T), each with the longest gap of the message loop;
// - scrolling each window: 200 jumps to places spread over the list and 200 pages down, each
//   drawn at once; the longest of them is the longest the message loop waits (target: 16 ms).
//   desktop_open_bench [RUNS]            (default 5)
// Settings and the reports go to temporary directories, never to the user's own.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DesktopBench.h"
#include "MadeReports.h"
#include "app/ComparisonListBox.h"
#include "app/ComparisonRun.h"
#include "app/ComparisonWindow.h"
#include "app/MainFrame.h"
#include "app/OpenAnalysis.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/windowing/MessageQueue.h"
#include "scan/formats/ReportFileReader.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Median;
using bench::Ms;

int g_runs = 5;
std::string g_older, g_newer;

double ReadMs(const std::string& file) {
  const auto start = Clock::now();
  const mox::ReportFileResult read = mox::LoadReportFile(file);
  if (!read.report) return -1;
  return Ms(Clock::now() - start);
}

double CommandMs(const std::string& program) {
  const char* argv[] = {program.c_str(), "--compare", g_older.c_str(), g_newer.c_str(), "-o",
                        "/dev/null",     nullptr};
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status == 0 ? Ms(Clock::now() - start) : -1;
}

// The longest of the scrolling steps of a list: jumps spread over it, then pages down, each
// drawn at once. The steps go through LB_SETTOPINDEX, whose first call lays out every row in
// one go (the user's scrolling, through the view's own scroll bar and keys, never does): that
// call is made before the steps are timed.
double LongestScrollMs(mox::platform::OwnerDrawListBox& list) {
  const int count = list.GetCount();
  list.SetTopIndex(0);
  double longest = 0;
  for (int step = 0; step < 400; ++step) {
    const int top =
        step < 200 ? static_cast<int>((static_cast<long long>(step) * 7919 % 200) * (count / 200))
                   : list.GetTopIndex() + 40;
    const auto start = Clock::now();
    list.SetTopIndex(std::min(top, count - 1));
    list.UpdateWindow();
    longest = std::max(longest, Ms(Clock::now() - start));
  }
  return longest;
}

struct Figures {
  std::vector<double> read, command, open, openGap, compare, compareGap, switched, switchGap,
      layoutGap, scrollReport, scrollComparison;
};

bool OneRun(const std::string& program, Figures& figures) {
  using namespace mox;
  const double read = ReadMs(g_older);
  const double command = CommandMs(program);
  if (read < 0 || command < 0) return false;

  bench::StartMeasuringGaps();
  auto start = Clock::now();
  ReportWindow* report = OpenReportFile(g_older);
  if (report == nullptr || report->reportList == nullptr) return false;
  report->reportList->UpdateWindow();
  const double open = Ms(Clock::now() - start);
  const double openGap = bench::StopMeasuringGaps();

  bench::StartMeasuringGaps();
  start = Clock::now();
  ComparisonWindow* comparison = CompareAtStartUp(g_older, g_newer);
  if (comparison == nullptr || comparison->comparisonList == nullptr) return false;
  comparison->comparisonList->UpdateWindow();
  const double compare = Ms(Clock::now() - start);
  const double compareGap = bench::StopMeasuringGaps();

  // The switch to subtree totals: made by a background task, shown by the window's timer.
  bench::StartMeasuringGaps();
  start = Clock::now();
  comparison->ToggleSubtreeTotals();
  while (comparison->Switching() || !comparison->ShowsSubtreeTotals()) {
    if (platform::PumpMessages() == platform::PumpResult::Quit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  comparison->comparisonList->UpdateWindow();
  const double switched = Ms(Clock::now() - start);
  const double switchGap = bench::StopMeasuringGaps();

  figures.read.push_back(read);
  figures.command.push_back(command);
  figures.open.push_back(open);
  figures.openGap.push_back(openGap);
  figures.compare.push_back(compare);
  figures.compareGap.push_back(compareGap);
  figures.switched.push_back(switched);
  figures.switchGap.push_back(switchGap);
  figures.layoutGap.push_back(bench::LongestGapWhileRunning(1000));
  figures.scrollReport.push_back(LongestScrollMs(*report->reportList));
  figures.scrollComparison.push_back(LongestScrollMs(*comparison->comparisonList));
  // Every run starts alike: no window of the last one.
  for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren())
    if (dynamic_cast<ReportWindow*>(child) || dynamic_cast<ComparisonWindow*>(child))
      child->DestroyWindow();
  platform::PumpMessages();
  return true;
}

void RunBenchmark() {
  const std::string program = mox::RunningProgramDirectory() + "/moxtally-report";
  Figures figures;
  for (int i = 0; i < g_runs + 1; ++i) {  // the first round warms the cache
    Figures run;
    if (!OneRun(program, i == 0 ? run : figures)) {
      std::fprintf(stderr, "desktop_open_bench: a run failed\n");
      mox::platform::PostQuitMessage(1);
      return;
    }
  }
  const auto worst = [](const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
  };
  std::printf("reports of %zu lines, %d runs, medians\n", bench::kLines, g_runs);
  std::printf("reading OLD as moxtally-report --compare does:    %.0f ms\n", Median(figures.read));
  std::printf("moxtally-report --compare OLD NEW -o /dev/null:   %.0f ms\n",
              Median(figures.command));
  std::printf("Open Analysis of OLD, until its first page shows: %.0f ms (target at most 1000)\n",
              Median(figures.open));
  std::printf("  opening / reading: %.2f (target at most 2)\n",
              Median(figures.open) / Median(figures.read));
  std::printf("  longest gap of the message loop meanwhile: %.1f ms (worst run %.1f)\n",
              Median(figures.openGap), worst(figures.openGap));
  std::printf("--compare OLD NEW in the desktop, until its window shows: %.0f ms\n",
              Median(figures.compare));
  std::printf("  against the command's whole run: %.2f\n",
              Median(figures.compare) / Median(figures.command));
  std::printf("  longest gap of the message loop meanwhile: %.1f ms (worst run %.1f)\n",
              Median(figures.compareGap), worst(figures.compareGap));
  std::printf("Ctrl+T to subtree totals, until they show: %.0f ms\n", Median(figures.switched));
  std::printf("  longest gap of the message loop meanwhile: %.1f ms (worst run %.1f)\n",
              Median(figures.switchGap), worst(figures.switchGap));
  std::printf("longest gap of the message loop in the second after: %.1f ms (worst run %.1f)\n",
              Median(figures.layoutGap), worst(figures.layoutGap));
  std::printf("longest scrolling step, report: %.1f ms (worst run %.1f) (target at most 16)\n",
              Median(figures.scrollReport), worst(figures.scrollReport));
  std::printf("longest scrolling step, comparison: %.1f ms (worst run %.1f) (target at most 16)\n",
              Median(figures.scrollComparison), worst(figures.scrollComparison));
  mox::platform::PostQuitMessage(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
  return bench::RunDesktopBench(
      argv[0],
      [](const std::string& folder) {
        g_older = folder + "/older.txt";
        g_newer = folder + "/newer.txt";
        std::ofstream(g_older, std::ios::binary) << bench::MadeReportText(1, 0, true);
        std::ofstream(g_newer, std::ios::binary) << bench::MadeReportText(1, 1, true);
      },
      &RunBenchmark);
}
