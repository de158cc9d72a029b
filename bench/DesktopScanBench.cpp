// desktop_scan_bench: the whole scan run of a tree in the desktop program, headless, from
// the double click on "Path" to "Finished.", against moxtally-report on the same tree in
// the same run (the two in turn, each pair a ratio); meanwhile a 5 ms timer of the message
// loop measures the longest gap between two passes of the loop (the interface repaints in
// those passes), up to the end of the run. Each run scans the tree again in the same program
// and closes the finished report, so a run that gets slower with the runs shows as the slowest.
// Memory: what the program holds more once the report is in its window than before the scan,
// and its high-water mark during the run, against moxtally-report's peak.
//   desktop_scan_bench [--mode N] [DIR [RUNS]]
//     DIR  the tree (default /usr); RUNS the runs after one that warms the cache (default 5);
//     --mode N  the display mode of the reports (1 by path, the default, 2 by size, 3
//     unsorted, 4 compact)
// Prints the median of the runs and the slowest run beside it. With MOXTALLY_BENCH_TICKS=MS
// set, every gap longer than MS (16 if not a number) is shown on stderr with the time it
// began in the run. Settings and every file it writes go to a private temporary folder that is
// removed at the end.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DesktopBench.h"
#include "app/DriveListBox.h"
#include "app/DriveWindow.h"
#include "app/MainFrame.h"
#include "app/PathDialog.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "app/SharedState.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/windowing/MessageQueue.h"
#include "widgets/MessageBar.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Figure;

constexpr const char* kUsage = "desktop_scan_bench [--mode N] [DIR [RUNS]]";

std::string g_root = "/usr/";
int g_runs = 5;
int g_mode = 0;  // 0: the settings' default
std::string g_folder;

double TimeHeadless(const std::string& program) {
  const char* argv[] = {program.c_str(), "--mode", nullptr,        "--output",
                        "/dev/null",     "--",     g_root.c_str(), nullptr};
  const std::string mode = std::to_string(g_mode == 0 ? 1 : g_mode);
  argv[2] = mode.c_str();
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status == 0 ? bench::Ms(Clock::now() - start) / 1000 : -1;
}

// moxtally-report's peak memory on the tree, in MiB, by /usr/bin/time (a child spawned from
// this program would count the pages it shares with it at first); 0 without it.
double HeadlessPeakMiB(const std::string& program) {
  const std::string out = g_folder + "/peak";
  const std::string command = "/usr/bin/time -f %M -o '" + out + "' '" + program + "' --mode " +
                              std::to_string(g_mode == 0 ? 1 : g_mode) +
                              " --output /dev/null -- '" + g_root + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return 0;
  std::ifstream in(out);
  double kilobytes = 0;
  in >> kilobytes;
  return kilobytes / 1024.0;
}

double g_heldMiB = 0, g_peakMiB = 0;

// One scan run in seconds, with its longest gap of the message loop and the longest step of
// scrolling its finished report; -1 when it failed.
double TimeDesktopScan(double& longestGapMs, double& longestScrollMs) {
  using namespace mox;
  auto* drives = dynamic_cast<DriveWindow*>(platform::Window::FromHandle(g_driveWindowHandle));
  if (drives == nullptr || drives->driveList == nullptr) return -1;
  platform::ScopedModalScript script([](const platform::ModalRequest& request) {
    if (auto* path = dynamic_cast<PathDialog*>(request.dialog)) {
      path->SetDlgItemText(PathDialog::kPathEditId, g_root);
      path->SendDlgItemMessage(IDOK, platform::BM_CLICK);
      return platform::ModalAnswer(path->Result());
    }
    return platform::ModalAnswer(IDCANCEL);
  });
  drives->driveList->SetCurSel(drives->driveList->GetCount() - 1);
  const double before = bench::StatusMiB("VmRSS");
  bench::StartMeasuringGaps();
  const auto start = Clock::now();
  RunScan(*drives);
  const double seconds = bench::Ms(Clock::now() - start) / 1000;
  // The loop runs again once the run has returned: the time since its last pass counts too.
  longestGapMs = bench::StopMeasuringGaps();
  if (g_messageBar == nullptr || g_messageBar->PaneText(1) != "Finished.") return -1;
  g_heldMiB = std::max(g_heldMiB, bench::StatusMiB("VmRSS") - before);
  g_peakMiB = std::max(g_peakMiB, bench::StatusMiB("VmHWM") - before);
  // Scroll the finished report, then close it, so every run starts alike.
  for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren()) {
    if (auto* report = dynamic_cast<ReportWindow*>(child)) {
      if (report->reportList != nullptr)
        longestScrollMs = bench::LongestScrollMs(*report->reportList);
      report->DestroyWindow();
    }
  }
  return seconds;
}

Figure g_command, g_desktop, g_ratio, g_gap, g_scroll;
int g_round = 0;

void PrintFigures() {
  const double headlessPeakMiB =
      HeadlessPeakMiB(mox::RunningProgramDirectory() + "/moxtally-report");
  std::printf("tree: %s, mode %d, %d runs, medians (the slowest run)\n", g_root.c_str(),
              g_mode == 0 ? 1 : g_mode, g_runs);
  std::printf("moxtally-report:          %.3f s (%.3f s)\n", g_command.Median(),
              g_command.Slowest());
  std::printf("desktop scan run:         %.3f s (%.3f s)\n", g_desktop.Median(),
              g_desktop.Slowest());
  std::printf("desktop / moxtally-report, run by run: %.2f (%.2f) (target at most 1.5)\n",
              g_ratio.Median(), g_ratio.Slowest());
  std::printf(
      "longest gap between passes of the message loop: %.1f ms (%.1f ms) (target at most 16)\n",
      g_gap.Median(), g_gap.Slowest());
  std::printf(
      "longest scrolling step of the finished report: %.1f ms (%.1f ms) (target at most 16)\n",
      g_scroll.Median(), g_scroll.Slowest());
  std::printf(
      "memory: the report in its window %.1f MiB, the run's high-water mark %.1f MiB "
      "above what the program held before it; moxtally-report's peak %.1f MiB; "
      "window / moxtally-report: %.2f (target at most 1.1)\n",
      g_heldMiB, g_peakMiB, headlessPeakMiB, g_heldMiB / headlessPeakMiB);
}

// One round, from the message loop: moxtally-report, then the desktop's scan; the first round
// warms the cache. After the last one, the figures; false then.
bool OneRound() {
  const std::string headless = mox::RunningProgramDirectory() + "/moxtally-report";
  double longestGapMs = 0, longestScrollMs = 0;
  const double c = TimeHeadless(headless);
  const double d = TimeDesktopScan(longestGapMs, longestScrollMs);
  if (c < 0 || d < 0) {
    std::fprintf(stderr, "desktop_scan_bench: a run failed\n");
    mox::platform::PostQuitMessage(1);
    return false;
  }
  if (g_round++ > 0) {
    g_command.Add(c);
    g_desktop.Add(d);
    g_ratio.Add(d / c);
    g_gap.Add(longestGapMs);
    g_scroll.Add(longestScrollMs);
  }
  if (g_round <= g_runs) return true;
  PrintFigures();
  mox::platform::PostQuitMessage(0);
  return false;
}

void RunBenchmark() {
  if (g_mode != 0) mox::g_settings.SortBy = g_mode;
  bench::RunFromTheLoop(&OneRound);
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, runs, mode;
  bench::ParseCommandLine(argc, argv, kUsage, {{"--mode", &mode}}, {&root, &runs});
  if (!root.empty()) g_root = root.back() == '/' ? root : root + "/";
  if (!runs.empty()) g_runs = bench::NumberFromOne(runs, "RUNS", 10000, kUsage);
  if (!mode.empty()) g_mode = bench::NumberFromOne(mode, "--mode", 4, kUsage);
  return bench::RunDesktopBench(
      argv[0], [](const std::string& folder) { g_folder = folder; }, &RunBenchmark);
}
