// print_cancel_bench: how soon Cancel ends the printing of a report of about a million lines
// (MadeReports.h), headless, on a PDF printer surface at 300 dpi, as "Printing Report..."
// does: the abort procedure answers "cancel" from CANCEL_MS after the job started (a press of
// Cancel), and the time from then until the drawing of the pages returns is measured (target:
// within a second), in medians of RUNS runs.
//   print_cancel_bench [RUNS] [CANCEL_MS]            (defaults 5 and 500)
// The PDF goes to a temporary directory, and a cancelled job leaves no file there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MadeReports.h"
#include "output/PrintPages.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PrinterSurface.h"
#include "platform/windowing/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_runs = 5;
int g_cancelMs = 500;
std::string g_folder;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A report of about bench::kLines lines in the path layout, in path order.
struct MadeReport {
  mox::Report report{mox::DisplayMode::ByPath};
};

void Make(MadeReport& made) {
  mox::DirectoryIndex next = 0;
  made.report.DirectoryEntered({next++, mox::kNoDirectory, "/home/user/projects/"});
  std::uint64_t rootBytes = 0;
  for (size_t top = 0; next < bench::kLines; ++top) {
    const mox::DirectoryIndex topIndex = next++;
    made.report.DirectoryEntered({topIndex, 0, "p" + std::to_string(top)});
    std::uint64_t bytes = 0;
    for (size_t leaf = 0; leaf < 99; ++leaf) {
      const std::uint64_t own = (top * 100 + leaf) * 2654435761u % 10'000'000;
      bench::AddLeaf(made.report, next, topIndex, "src" + std::to_string(leaf), own, 12);
      bytes += own;
    }
    mox::DirectoryRecord record;
    record.index = topIndex;
    record.parent = 0;
    record.name = "p" + std::to_string(top);
    record.ownBytes = 4096;
    record.subtreeBytes = 4096 + bytes;
    made.report.DirectoryFinished(record);
    rootBytes += record.subtreeBytes;
  }
  mox::DirectoryRecord root;
  root.name = "/home/user/projects/";
  root.subtreeBytes = rootBytes;
  made.report.DirectoryFinished(root);
  made.report.EndWalk(false);
  made.report.Order();
}

int RunBenchmark() {
  MadeReport made;
  Make(made);
  mox::platform::LOGFONT logFont;
  logFont.lfHeight = -44;
  logFont.SetFaceName("Courier New");
  mox::platform::Font font(logFont);
  std::vector<double> latencies;
  for (int run = 0; run < g_runs; ++run) {
    auto printer = mox::platform::MakePdfPrinterSurface(g_folder + "/report.pdf", 300);
    const Clock::time_point start = Clock::now();
    const Clock::time_point press = start + std::chrono::milliseconds(g_cancelMs);
    printer->SetAbortProc([&](mox::platform::DeviceContext&, int) { return Clock::now() < press; });
    printer->StartDoc("MoxTALLY Report");
    mox::PrintReportPages(*printer, font, made.report, mox::LocalPrintDate());
    printer->EndDoc();
    const Clock::time_point end = Clock::now();
    latencies.push_back(Ms(end - std::max(press, start)));
    std::printf("run %d: %zu lines, cancelled at %d ms, drawing ended %.1f ms later\n", run + 1,
                made.report.Rows().size(), g_cancelMs, latencies.back());
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("median from Cancel to the end of the drawing: %.1f ms\n",
              latencies[latencies.size() / 2]);
  return 0;
}

class BenchApp : public mox::platform::Application {
 public:
  bool InitInstance() override {
    const int result = RunBenchmark();
    std::fflush(stdout);
    std::_Exit(result);  // nothing to close
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
  if (argc > 2) g_cancelMs = std::max(0, std::atoi(argv[2]));
  char folder[] = "/tmp/moxtally-print-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  g_folder = folder;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  BenchApp app;
  return app.Run(1, argv);
}
