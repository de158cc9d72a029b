// Comparing reports in the desktop program; see ComparisonRun.h.
#include "app/ComparisonRun.h"

#include <memory>
#include <optional>

#include "app/ComparisonListBox.h"
#include "app/ComparisonWindow.h"
#include "app/InterfaceLock.h"
#include "app/MainFrame.h"
#include "app/OpenAnalysis.h"
#include "app/ReportFileReading.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "app/SharedState.h"
#include "scan/compare/ReportComparison.h"

namespace mox {

using namespace platform;

namespace {

// Reads olderFile and compares newer with it, the interface locked; unlocks it at the end
// (unless the program is ending) and opens the window.
ComparisonWindow* CompareLocked(std::shared_ptr<const ReportModel> newer,
                                const std::string& olderFile, HWND driveList) {
  // Made on the reading thread; shared with it, since it may outlive the wait.
  const auto comparison = std::make_shared<std::optional<ReportComparison>>();
  const ReadReportFile read = ReadReportFileLocked(
      olderFile, [comparison, newer](const std::shared_ptr<const ReportFile>& older) {
        comparison->emplace(CompareReports(older->Model(), *newer));
      });
  if (read.quit) return nullptr;
  UnlockInterface(driveList);
  if (!read.report || !comparison->has_value()) return nullptr;
  const std::shared_ptr<const ReportModel> older(read.report, &read.report->Model());
  auto* window = new ComparisonWindow(g_settings, olderFile, older, std::move(newer),
                                      std::move(**comparison), g_mainFrame);  // owns itself
  if (g_mainFrame != nullptr) g_mainFrame->MDIActivate(window);
  if (window->comparisonList != nullptr) window->comparisonList->SetFocus();
  return window;
}

}  // namespace

ComparisonWindow* CompareWithFile(ReportWindow& newer, const std::string& olderFile) {
  const HWND driveList = DriveListHandle();
  LockInterface(driveList);
  return CompareLocked(newer.SharedModel(), olderFile, driveList);
}

void RunCompareWithSaved(MainFrame* frame) {
  ReportWindow* report = frame->ReportWindowOrRefuse();
  if (report == nullptr) return;
  // The report's window may close while the dialog is open: its handle tells.
  const HWND handle = report->Handle();
  const std::string olderFile = AskForReportFile(frame, "Compare With Saved Report");
  if (olderFile.empty()) return;
  auto* still = dynamic_cast<ReportWindow*>(Window::FromHandle(handle));
  if (still == nullptr) return;
  CompareWithFile(*still, olderFile);
}

ComparisonWindow* CompareAtStartUp(const std::string& olderFile, const std::string& newer) {
  if (!NamesReportFile(newer)) {
    ReportWindow* scanned = RunScanOfDirectory(newer);
    return scanned != nullptr ? CompareWithFile(*scanned, olderFile) : nullptr;
  }
  const HWND driveList = DriveListHandle();
  LockInterface(driveList);
  const ReadReportFile read = ReadReportFileLocked(newer);
  if (read.quit) return nullptr;
  if (!read.report) {
    UnlockInterface(driveList);
    return nullptr;
  }
  return CompareLocked(std::shared_ptr<const ReportModel>(read.report, &read.report->Model()),
                       olderFile, driveList);
}

}  // namespace mox
