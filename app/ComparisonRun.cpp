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
#include "platform/dialogs/MessageBox.h"
#include "scan/compare/ReportComparison.h"
#include "scan/model/TextHelpers.h"
#include "scan/walk/WalkRoot.h"

namespace mox {

using namespace platform;

namespace {

// What the reading thread hands back; shared with it, since it may outlive the wait.
struct Compared {
  std::optional<ReportComparison> comparison;
  // OLD is a saved report counted otherwise than NEW: its figures differ where nothing changed.
  std::optional<FileCounting> olderCounting;
};

ComparisonWindow* OpenComparisonWindow(const std::string& olderFile,
                                       std::shared_ptr<const ReportModel> older,
                                       std::shared_ptr<const ReportModel> newer,
                                       ReportComparison comparison) {
  auto* window = new ComparisonWindow(g_settings, olderFile, std::move(older), std::move(newer),
                                      std::move(comparison), g_mainFrame);  // owns itself
  if (g_mainFrame != nullptr) g_mainFrame->MDIActivate(window);
  if (window->comparisonList != nullptr) window->comparisonList->SetFocus();
  return window;
}

// OLD counts otherwise than NEW: asks whether to scan NEW's root again counted as OLD was
// (and compares that scan), to compare the two as they are, or neither. NEW's root can be
// scanned again where it is an absolute path (a report of an earlier build may name it as it
// was typed).
ComparisonWindow* AskHowToCompare(const std::string& olderFile, const FileCounting& olderCounting,
                                  std::shared_ptr<const ReportModel> older,
                                  std::shared_ptr<const ReportModel> newer,
                                  const FileCounting& counting, ReportComparison comparison) {
  const std::string root = newer->Empty() ? std::string() : std::string(newer->Name(0));
  const bool scanAgain = IsAbsolutePath(root);
  std::string text = ShownFileName(olderFile) + " counts " + olderCounting.Description() +
                     "; this report counts " + counting.Description() +
                     ", so directories would seem to change where nothing did.\n\n";
  text += scanAgain ? "Scan " + EscapeControlBytes(root) + " again counted as " +
                          ShownFileName(olderFile) + " was? (No compares the two as they are.)"
                    : "Compare the two as they are?";
  const int answer = MessageBox(g_mainFrame, text, std::string("MoxTALLY"),
                                (scanAgain ? MB_YESNOCANCEL : MB_OKCANCEL) | MB_ICONQUESTION);
  if (answer == IDNO || answer == IDOK)
    return OpenComparisonWindow(olderFile, std::move(older), std::move(newer),
                                std::move(comparison));
  if (answer != IDYES) return nullptr;
  // A scan the user stopped is not compared: it holds only part of the tree.
  ReportWindow* scanned = RunScanOfDirectory(root, olderCounting);
  return scanned != nullptr && !scanned->GetReport().Stopped()
             ? CompareWithFile(scanned->GetReport(), olderFile)
             : nullptr;
}

// Reads olderFile and compares newer (counted as counting says) with it, the interface locked;
// unlocks it at the end (unless the program is ending) and opens the window. An export OLD is
// counted as newer was.
ComparisonWindow* CompareLocked(std::shared_ptr<const ReportModel> newer,
                                const FileCounting& counting, const std::string& olderFile,
                                HWND driveList) {
  const auto compared = std::make_shared<Compared>();
  const ReadReportFile read = ReadReportFileLocked(
      olderFile,
      [compared, newer, counting](const std::shared_ptr<const ReportFile>& older,
                                  const std::stop_token& stop) {
        if (older->Counting() != counting) compared->olderCounting = older->Counting();
        compared->comparison.emplace(
            CompareReports(older->Model(), *newer, {}, [&stop] { return stop.stop_requested(); }));
      },
      counting);
  if (read.quit) return nullptr;
  UnlockInterface(driveList);
  if (!read.report || !compared->comparison) return nullptr;
  std::shared_ptr<const ReportModel> older(read.report, &read.report->Model());
  if (compared->olderCounting)
    return AskHowToCompare(olderFile, *compared->olderCounting, std::move(older), std::move(newer),
                           counting, std::move(*compared->comparison));
  return OpenComparisonWindow(olderFile, std::move(older), std::move(newer),
                              std::move(*compared->comparison));
}

}  // namespace

ComparisonWindow* CompareWithFile(const Report& newer, const std::string& olderFile) {
  const HWND driveList = DriveListHandle();
  LockInterface(driveList);
  return CompareLocked(newer.SharedModel(), newer.Counting(), olderFile, driveList);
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
  CompareWithFile(still->GetReport(), olderFile);
}

ComparisonWindow* CompareAtStartUp(const std::string& olderFile, const std::string& newer) {
  if (!NamesReportFile(newer)) {
    // A scan the user stopped is not compared: it holds only part of the tree.
    ReportWindow* scanned = RunScanOfDirectory(newer);
    return scanned != nullptr && !scanned->GetReport().Stopped()
               ? CompareWithFile(scanned->GetReport(), olderFile)
               : nullptr;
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
                       read.report->Counting(), olderFile, driveList);
}

}  // namespace mox
