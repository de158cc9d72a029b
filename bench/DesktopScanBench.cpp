// desktop_scan_bench: the whole scan run of a tree in the desktop program, headless, from
// the double click on "Path" to "Finished.", against moxtally-report on the same tree in
// the same run; meanwhile a 5 ms timer of the message loop measures the longest gap between
// two passes of the loop (the interface repaints in those passes), up to the end of the run.
// Memory: what the program holds more once the report is in its window than before the scan,
// and its high-water mark during the run, against moxtally-report's peak.
//   desktop_scan_bench [DIR] [RUNS]        (default /usr, 5 runs; prints medians, and the
//                                          longest gap of all runs)
// With MOXTALLY_BENCH_TICKS=MS set, every gap longer than MS (16 if not a number) is shown
// on stderr with the time it began in the run.
// Settings go to a temporary directory, never to the user's own.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "app/SharedState.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Timers.h"
#include "widgets/MessageBar.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Median;

std::string g_root = "/usr/";
int g_runs = 5;
bool g_measuring = false;
Clock::time_point g_lastTick;
double g_longestGapMs = 0;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::vector<Clock::time_point> g_ticks;

void OnTick(mox::platform::HWND, mox::platform::UINT, std::uintptr_t, std::uint32_t) {
  const auto now = Clock::now();
  if (g_measuring) {
    g_longestGapMs = std::max(g_longestGapMs, Seconds(now - g_lastTick) * 1000);
    g_ticks.push_back(now);
  }
  g_lastTick = now;
}

double TimeHeadless(const std::string& program) {
  const char* argv[] = {program.c_str(), "--output", "/dev/null", g_root.c_str(), nullptr};
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(Clock::now() - start);
}

// moxtally-report's peak memory on the tree, in MiB, by /usr/bin/time (a child spawned from
// this program would count the pages it shares with it at first); 0 without it.
double HeadlessPeakMiB(const std::string& program) {
  const std::string out = "/tmp/moxtally-bench-peak-" + std::to_string(getpid());
  const std::string command = "/usr/bin/time -f %M -o '" + out + "' '" + program +
                              "' --output /dev/null '" + g_root + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return 0;
  std::ifstream in(out);
  double kilobytes = 0;
  in >> kilobytes;
  std::remove(out.c_str());
  return kilobytes / 1024.0;
}

// A figure of /proc/self/status, in MiB: VmRSS (held now) or VmHWM (the most ever held).
double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  return 0;
}

double g_heldMiB = 0, g_peakMiB = 0;

double TimeDesktopScan() {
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
  g_lastTick = Clock::now();
  g_measuring = true;
  const double before = StatusMiB("VmRSS");
  const auto start = Clock::now();
  RunScan(*drives);
  const double seconds = Seconds(Clock::now() - start);
  // The loop runs again once the run has returned: the time since its last pass counts too.
  g_longestGapMs = std::max(g_longestGapMs, Seconds(Clock::now() - g_lastTick) * 1000);
  g_measuring = false;
  if (const char* ticks = std::getenv("MOXTALLY_BENCH_TICKS")) {
    const double threshold = std::atof(ticks) > 0 ? std::atof(ticks) / 1000 : 0.016;
    auto last = start;
    for (auto t : g_ticks) {
      if (Seconds(t - last) > threshold)
        std::fprintf(stderr, "gap %.1f ms at %.1f ms\n", Seconds(t - last) * 1000,
                     Seconds(last - start) * 1000);
      last = t;
    }
    std::fprintf(stderr, "end gap %.1f ms; total %.1f ms\n", Seconds(Clock::now() - last) * 1000,
                 seconds * 1000);
  }
  g_ticks.clear();
  if (g_messageBar == nullptr || g_messageBar->PaneText(1) != "Finished.") return -1;
  g_heldMiB = std::max(g_heldMiB, StatusMiB("VmRSS") - before);
  g_peakMiB = std::max(g_peakMiB, StatusMiB("VmHWM") - before);
  // Close the finished report, so every run starts alike.
  for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren())
    if (auto* report = dynamic_cast<ReportWindow*>(child)) report->DestroyWindow();
  return seconds;
}

void RunBenchmark() {
  const std::string headless = mox::RunningProgramDirectory() + "/moxtally-report";
  mox::platform::SetTimer(nullptr, 0, 5, &OnTick);
  std::vector<double> desktop, command, gaps;
  for (int i = 0; i < g_runs + 1; ++i) {  // the first round warms the cache
    const double c = TimeHeadless(headless);
    const double d = TimeDesktopScan();
    if (c < 0 || d < 0) {
      std::fprintf(stderr, "desktop_scan_bench: a run failed\n");
      mox::platform::PostQuitMessage(1);
      return;
    }
    if (i > 0) {
      command.push_back(c);
      desktop.push_back(d);
      gaps.push_back(g_longestGapMs);
    }
    g_longestGapMs = 0;
  }
  const double headlessPeakMiB = HeadlessPeakMiB(headless);
  std::printf("tree: %s, %d runs, medians\n", g_root.c_str(), g_runs);
  std::printf("moxtally-report:          %.3f s\n", Median(command));
  std::printf("desktop scan run:         %.3f s\n", Median(desktop));
  std::printf("desktop / moxtally-report: %.2f (target at most 1.5)\n",
              Median(desktop) / Median(command));
  std::printf(
      "longest gap between passes of the message loop: %.1f ms (the worst run: %.1f ms) "
      "(target at most 16)\n",
      Median(gaps), *std::max_element(gaps.begin(), gaps.end()));
  std::printf(
      "memory: the report in its window %.1f MiB, the run's high-water mark %.1f MiB "
      "above what the program held before it; moxtally-report's peak %.1f MiB; "
      "window / moxtally-report: %.2f (target at most 2)\n",
      g_heldMiB, g_peakMiB, headlessPeakMiB, g_heldMiB / headlessPeakMiB);
  mox::platform::PostQuitMessage(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    g_root = argv[1];
    if (g_root.back() != '/') g_root.push_back('/');
  }
  if (argc > 2) g_runs = std::max(1, std::atoi(argv[2]));
  return bench::RunDesktopBench(
      argv[0], [](const std::string&) {}, &RunBenchmark);
}
