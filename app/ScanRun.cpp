// The scan run; see ScanRun.h.
#include "app/ScanRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <system_error>

#include "app/DriveListBox.h"
#include "app/DriveWindow.h"
#include "app/FreedMemory.h"
#include "app/InterfaceLock.h"
#include "app/MainFrame.h"
#include "app/OpenAnalysis.h"
#include "app/PathDialog.h"
#include "app/ReportListBox.h"
#include "app/ReportSorting.h"
#include "app/ReportWindow.h"
#include "app/ScanStatus.h"
#include "app/SharedState.h"
#include "output/FileTypeReportDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/MessageQueue.h"
#include "resources/resource.h"
#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"
#include "scan/walk/DirectoryScanner.h"
#include "scan/walk/WalkRoot.h"
#include "widgets/MessageBar.h"

namespace mox {

using namespace platform;

namespace {

// The walk's progress goes to the message bar's panes 1 and 2, and the time it has taken to
// pane 3. The panes are seen only when the message bar repaints, in the pump's passes, and a
// walk enters thousands of directories between two passes: so the texts wait here and go to
// the message bar once a pass (and at the end of the walk), as they are then.
class MessageBarProgress final : public ProgressSink {
 public:
  void SetPaneText(int pane, std::string_view text) override {
    // The bar keeps a text's last kPaneTextMax bytes at most: one more is kept here, so the bar
    // still sees where its first character begins, and a deep path costs no more than that.
    Pane& slot = panes_[pane == 1 ? 0 : 1];
    slot.text.assign(
        text.substr(text.size() - std::min(text.size(), MessageBar::kPaneTextMax + 1)));
    slot.changed = true;
  }
  void Show() {
    clock_.Show();
    for (int index = 0; index < 2; ++index) {
      Pane& slot = panes_[index];
      if (!slot.changed) continue;
      slot.changed = false;
      if (g_messageBar != nullptr) g_messageBar->SetPaneText(index + 1, slot.text);
    }
  }

 private:
  struct Pane {
    std::string text;
    bool changed = false;
  };
  Pane panes_[2];
  ScanClock clock_;
};

// Before every entry the walk lets the windows run. A quit request (the main window was
// closed) stops it, and so does the closing of the report window it fills (from then on
// neither may be touched), and the window's stop request (Escape, Stop Scan). The queue is drained
// every kPumpInterval only, often enough that the interface never visibly stalls (a frame at 60 Hz,
// the pass and a late wake-up of this thread among the walk's helpers included), counted from the
// end of the last pass, so that each one is a pass of Qt's events too (the drain looks at them
// every 5 ms at most); a quit request waiting is still seen on every call.
class ScanRunPump final : public MessagePump {
 public:
  static constexpr auto kPumpInterval = std::chrono::milliseconds(5);

  ScanRunPump(HWND report, MessageBarProgress& progress) : report_(report), progress_(progress) {}
  mox::PumpResult PumpMessages() override {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPump_ && !IsQuitPending()) return mox::PumpResult::GoOn;
    progress_.Show();
    const platform::PumpResult pumped = platform::PumpMessages();
    nextPump_ = std::chrono::steady_clock::now() + kPumpInterval;
    if (pumped == platform::PumpResult::Quit) {
      quit_ = true;
      return mox::PumpResult::Stop;
    }
    auto* window = dynamic_cast<ReportWindow*>(Window::FromHandle(report_));
    return window != nullptr && !window->StopRequested() ? mox::PumpResult::GoOn
                                                         : mox::PumpResult::Stop;
  }
  bool QuitRequested() const { return quit_; }

 private:
  HWND report_;
  MessageBarProgress& progress_;
  bool quit_ = false;
  std::chrono::steady_clock::time_point nextPump_{};
};

void ShowFinished(std::uint64_t unreadableDirectories = 0) {
  if (g_messageBar != nullptr) g_messageBar->SetPaneText(1, FinishedText(unreadableDirectories));
}

enum class WalkEnd { Finished, Stopped, ReportClosed, Quit, OutOfMemory };

// The report's order once the walk has ended, made while the windows stay live.
WalkEnd OrderedAfterTheWalk(const Report& report, HWND reportHandle, std::vector<LineRef>& rows) {
  switch (OrderInBackground(report, report.Mode(), reportHandle, rows)) {
    case OrderEnd::Ordered:
      return WalkEnd::Finished;
    case OrderEnd::WindowClosed:
      return WalkEnd::ReportClosed;
    case OrderEnd::Quit:
      return WalkEnd::Quit;
    case OrderEnd::OutOfMemory:
      break;
  }
  return WalkEnd::OutOfMemory;
}

// Running out of memory ends the scan, not the program: the report that could not be made
// goes, every other window stays.
void ShowOutOfMemory(const std::string& root, std::uint64_t directories, HWND reportHandle) {
  if (IsWindow(reportHandle)) DestroyWindow(reportHandle);
  platform::MessageBox(g_mainFrame,
                       "Out of memory after " + std::to_string(directories) +
                           " directories: the scan of " + EscapeControlBytes(root) + " has ended.",
                       std::string("MoxTALLY"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

WalkEnd ScanInto(const std::string& root, const FileCounting& counting, HWND& reportHandle) {
  // The walk fills the report, which lives on should its window close meanwhile.
  const std::shared_ptr<Report> report =
      std::make_shared<Report>(DisplayModeOf(g_settings.SortBy), MasksOf(g_settings), counting);
  auto* window = new ReportWindow(report, g_settings, g_mainFrame);  // owns itself
  // The title shows a name's control bytes as its lines do, \xHH.
  window->SetBaseTitle(ReportTitle(EscapeControlBytes(root), counting));
  reportHandle = window->Handle();
  // The keys go to the report being filled: Escape there stops its walk.
  if (window->reportList != nullptr) window->reportList->SetFocus();
  if (g_settings.MinimizeOnUse) ShowWindow(g_mainWindowHandle, SW_SHOWMINIMIZED);

  const HCURSOR previousCursor = SetCursor(LoadCursor(IDC_WAIT));
  ShowCursor(true);
  MessageBarProgress progress;
  ScanRunPump pump(reportHandle, progress);
  ScanOptions options;
  options.masks = report->Masks();
  options.counting = report->Counting();
  options.progress = &progress;
  options.pump = &pump;
  options.pumpWhileWaiting = true;
  options.helpersGiveWay = true;
  // Listing is left to helpers while the windows run: a machine that would choose one thread
  // has a helper all the same.
  if (DefaultScanThreads() < 2) options.threads = 2;
  const ScanTotals totals = ScanDirectory(root, *report, options);
  if (pump.QuitRequested()) return WalkEnd::Quit;
  // Stopped by its window's request: the report holds what was read, ordered as a whole one.
  const bool stopped =
      totals.stopped && !totals.outOfMemory && IsWindow(reportHandle) && window->StopRequested();
  if (!totals.outOfMemory && IsWindow(reportHandle)) report->EndWalk(stopped);
  std::vector<LineRef> rows;
  WalkEnd end = totals.outOfMemory        ? WalkEnd::OutOfMemory
                : !IsWindow(reportHandle) ? WalkEnd::ReportClosed
                                          : OrderedAfterTheWalk(*report, reportHandle, rows);
  if (end == WalkEnd::Quit) return WalkEnd::Quit;
  progress.Show();
  ShowCursor(false);
  SetCursor(previousCursor);
  if (end == WalkEnd::OutOfMemory) {
    ShowFinished();
    ShowOutOfMemory(root, totals.outOfMemory ? totals.directories : report->Model().Size(),
                    reportHandle);
    return WalkEnd::OutOfMemory;
  }
  // A report closed during the walk ends it too: the last directory's text must not stay.
  if (end == WalkEnd::ReportClosed) {
    ShowFinished();
    return WalkEnd::ReportClosed;
  }

  report->SetOrder(std::move(rows));
  // What the walk held on the way (the rows in the order directories finished among them) is
  // free now.
  ReturnFreedMemory();
  if (g_settings.RestoreOnCompletion) ShowWindow(g_mainWindowHandle, SW_RESTORE);
  if (stopped) {
    if (g_messageBar != nullptr) g_messageBar->SetPaneText(1, LoadResString(IDS_STOPPED));
    return WalkEnd::Stopped;
  }
  ShowFinished(totals.deniedDirectories);
  // Sums that passed the largest figure stop there: the bar says where, in place of
  // "Finished." (a long path keeps its end, with the directory's name).
  if (!totals.largestSumPassedIn.empty() && g_messageBar != nullptr)
    g_messageBar->SetPaneText(1, "Finished: " + EscapeControlBytes(totals.largestSumPassedIn) +
                                     " holds more than " + GroupDigits(kLargestSum) + " bytes.");
  if (!report->Masks()[0].empty()) ShowFileTypeReport(window, *report, &g_fixedFont);
  return WalkEnd::Finished;
}

}  // namespace

std::string ExpandHome(const std::string& typed, const std::string& home) {
  if (typed == "~" || typed.rfind("~/", 0) == 0) return home + typed.substr(1);
  return typed;
}

std::string RootForTypedPath(const std::string& typed, const std::string& home) {
  if (typed.empty()) return {};
  std::string root = ExpandHome(typed, home);
  if (root.empty() || root.back() != '/') root.push_back('/');
  return root;
}

std::string RootForMountPoint(const std::string& mountPoint) {
  return mountPoint.empty() || mountPoint.back() != '/' ? mountPoint + "/" : mountPoint;
}

namespace {

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The rest of a run once the interface is locked: the walk of root (none for an empty root),
// named by its absolute path and counted as counting says, into a new report, then the
// interface unlocked, unless the program is ending. Returns the finished report's window, if
// any.
ReportWindow* ScanLocked(const std::string& root, const FileCounting& counting, HWND listHandle) {
  HWND reportHandle = nullptr;
  if (!root.empty() && ScanInto(AbsoluteRoot(root), counting, reportHandle) == WalkEnd::Quit)
    return nullptr;
  UnlockInterface(listHandle);
  // The new report is the one the report commands (save, print) are meant for: it stays the
  // active child, and takes the keyboard focus, so that the focus the drive list had before
  // the run does not come back to it (and its window) when the main window is reactivated.
  auto* report = dynamic_cast<ReportWindow*>(Window::FromHandle(reportHandle));
  if (report != nullptr) {
    g_mainFrame->MDIActivate(report);
    if (report->reportList != nullptr) report->reportList->SetFocus();
  }
  return report;
}

}  // namespace

void RunScan(DriveWindow& driveWindow) {
  DriveListBox* list = driveWindow.driveList;
  if (list == nullptr) return;
  const int selection = list->GetCurSel();
  if (selection < 0) return;  // a double click without a chosen entry does nothing
  // "Path" is the last entry, known by its position (a mount point may hold the word).
  const bool typePath = selection == list->GetCount() - 1;
  const std::string entry = list->GetText(selection);
  const HWND driveHandle = driveWindow.Handle();
  const HWND listHandle = list->Handle();
  LockInterface(listHandle);

  std::string root;
  if (typePath) {
    PathDialog dialog(&driveWindow, g_settings);
    dialog.DoModal();
    if (IsWindow(driveHandle)) {
      // A saved report's name opens the report instead.
      const std::string home = HomeDirectory();
      const std::string typed = ExpandHome(driveWindow.typedPath, home);
      if (NamesReportFile(typed)) {
        OpenReportFileLocked(typed, listHandle);
        return;
      }
      root = RootForTypedPath(driveWindow.typedPath, home);
    }
  } else {
    root = RootForMountPoint(entry);
  }
  // The drive window must not be touched from here on: the walk may see it closed.
  ScanLocked(root, CountingOf(g_settings), listHandle);
}

ReportWindow* RunScanOfDirectory(const std::string& directory) {
  return RunScanOfDirectory(directory, CountingOf(g_settings));
}

ReportWindow* RunScanOfDirectory(const std::string& directory, const FileCounting& counting) {
  const HWND listHandle = DriveListHandle();
  LockInterface(listHandle);
  // The shell has expanded "~" already: a name that begins with it is a name.
  return ScanLocked(directory, counting, listHandle);
}

}  // namespace mox
