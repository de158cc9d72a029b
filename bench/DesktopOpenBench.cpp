// desktop_open_bench: opening saved reports of about a million lines in the desktop program,
// headless, and scrolling them. It writes two made-up reports (MadeReports.h, the second with
// every directory changed), then, in medians of RUNS runs (each with the slowest run beside it):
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
// Settings and the reports go to a private temporary folder, removed at the end.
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
#include "platform/windowing/Timers.h"
#include "scan/formats/ReportFileReader.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Figure;
using bench::Ms;

constexpr const char* kUsage = "desktop_open_bench [RUNS]";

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

struct Figures {
  Figure read, command, open, openRatio, openGap, compare, compareRatio, compareGap, switched,
      switchGap, layoutGap, scrollReport, scrollComparison;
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

  // The switch to subtree totals: made on a thread of its own, shown by the window's timer.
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

  figures.read.Add(read);
  figures.command.Add(command);
  figures.open.Add(open);
  figures.openRatio.Add(open / read);
  figures.openGap.Add(openGap);
  figures.compare.Add(compare);
  figures.compareRatio.Add(compare / command);
  figures.compareGap.Add(compareGap);
  figures.switched.Add(switched);
  figures.switchGap.Add(switchGap);
  figures.layoutGap.Add(bench::LongestGapWhileRunning(1000));
  figures.scrollReport.Add(bench::LongestScrollMs(*report->reportList));
  figures.scrollComparison.Add(bench::LongestScrollMs(*comparison->comparisonList));
  // Every run starts alike: no window of the last one.
  for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren())
    if (dynamic_cast<ReportWindow*>(child) || dynamic_cast<ComparisonWindow*>(child))
      child->DestroyWindow();
  return true;
}

void Print(const char* what, const Figure& figure, const char* unit, const char* target = "") {
  std::printf("%s %.*f%s (%.*f%s)%s\n", what, *unit ? 1 : 2, figure.Median(), unit, *unit ? 1 : 2,
              figure.Slowest(), unit, target);
}

Figures g_figures;
int g_round = 0;

void PrintFigures() {
  const Figures& figures = g_figures;
  std::printf("reports of %zu lines, %d runs, medians (the slowest run)\n", bench::kLines, g_runs);
  Print("reading OLD as moxtally-report --compare does:   ", figures.read, " ms");
  Print("moxtally-report --compare OLD NEW -o /dev/null:  ", figures.command, " ms");
  Print("Open Analysis of OLD, until its first page shows:", figures.open, " ms",
        " (target at most 1000)");
  Print("  opening / reading, run by run:", figures.openRatio, "", " (target at most 2)");
  Print("  longest gap of the message loop meanwhile:", figures.openGap, " ms",
        " (target at most 16)");
  Print("--compare OLD NEW in the desktop, until its window shows:", figures.compare, " ms");
  Print("  against the command's whole run, run by run:", figures.compareRatio, "");
  Print("  longest gap of the message loop meanwhile:", figures.compareGap, " ms",
        " (target at most 16)");
  Print("Ctrl+T to subtree totals, until they show:", figures.switched, " ms");
  Print("  longest gap of the message loop meanwhile:", figures.switchGap, " ms",
        " (target at most 16)");
  Print("longest gap of the message loop in the second after:", figures.layoutGap, " ms",
        " (target at most 16)");
  Print("longest scrolling step, report:", figures.scrollReport, " ms", " (target at most 16)");
  Print("longest scrolling step, comparison:", figures.scrollComparison, " ms",
        " (target at most 16)");
}

// One run, from the message loop, so the windows of the run before have gone; the first warms
// the cache. After the last one, the figures; false then.
bool NextRun() {
  Figures warmUp;
  if (!OneRun(mox::RunningProgramDirectory() + "/moxtally-report",
              g_round == 0 ? warmUp : g_figures)) {
    std::fprintf(stderr, "desktop_open_bench: a run failed\n");
    mox::platform::PostQuitMessage(1);
    return false;
  }
  if (++g_round <= g_runs) return true;
  PrintFigures();
  mox::platform::PostQuitMessage(0);
  return false;
}

void RunBenchmark() {
  bench::RunFromTheLoop(&NextRun);
}

}  // namespace

int main(int argc, char** argv) {
  std::string runs;
  bench::ParseCommandLine(argc, argv, kUsage, {}, {&runs});
  if (!runs.empty()) g_runs = bench::NumberFromOne(runs, "RUNS", 10000, kUsage);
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
