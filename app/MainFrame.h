// The main frame: the program's one top-level window, an MDI frame with the menu, the
// accelerators, the MDI client for the drive, report and comparison windows, the button bar's
// strip along the top and the message bar along the bottom. It routes every command, refuses
// the report commands unless a report window is the active child (Save Analysis and Print take
// a comparison window too), lays out its client area itself and saves the settings on closing
// when SaveOnExit is set. It is also the frame the
// settings store reads and moves (FrameRectangle). Created by start-up (ScanApp); relies on
// the platform's MDI frame, the message bar, the drive and report windows and settings/.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopCommandLine.h"
#include "app/FindInReport.h"
#include "platform/windowing/FrameWindow.h"
#include "settings/FrameRectangle.h"
#include "widgets/MessageBar.h"

namespace mox {

class ComparisonWindow;
class ReportWindow;
class MessageBar;

class MainFrame : public platform::MdiFrameWindow, public FrameRectangle {
 public:
  // The strip at the top of the client area that the button bar takes.
  static constexpr int kButtonBarHeight = 34;

  // Creates the frame window with its menu and accelerators, publishes it in the shared
  // state, creates the message bar, lays the client area out and creates the drive window.
  // mountTable is where the drive window reads the file systems from.
  explicit MainFrame(const std::string& mountTable = "/proc/self/mounts");
  ~MainFrame() override;

  // The active MDI child when it is a report window, else null.
  ReportWindow* ActiveReportWindow() const;
  // The same, or null after "You must activate a report window first.".
  ReportWindow* ReportWindowOrRefuse();
  // The active MDI child when it is a comparison window, else null.
  ComparisonWindow* ActiveComparisonWindow() const;
  // Places the MDI client below the button bar's 34 pixels and the message bar at the
  // bottom of the client area.
  void LayoutFrame();
  // Runs what the command line (or a drop of files on the frame) asks for, one after another,
  // once the message loop runs (the scans and readings keep the windows running, and belong to
  // no handler of theirs): each directory scanned into a report window of its own, each saved
  // report or export opened in one, each comparison in a comparison window. A drop while a
  // scan or a reading runs is refused with a beep.
  void RunAtStartUp(std::vector<StartUpItem> items);
  // Posted for the next item of RunAtStartUp.
  static constexpr platform::UINT kStartUpNextMessage = platform::WM_USER + 3;

  // ---- FrameRectangle: the whole window in screen coordinates ----
  using platform::MdiFrameWindow::GetWindowRect;
  using platform::MdiFrameWindow::MoveWindow;
  platform::RECT GetWindowRect() const override { return MdiFrameWindow::GetWindowRect(); }
  // A stored placement: brought back onto the screen first (the screens may have changed
  // since it was saved, or the settings file is damaged).
  bool MoveWindow(int x, int y, int width, int height, bool repaint) override;

 private:
  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnSize(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnPaint(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSysColorChange(platform::WPARAM, platform::LPARAM);
  void OnClose();
  platform::LRESULT OnDestroy(platform::WPARAM, platform::LPARAM);
  void OnExit();
  void OnShowDriveWindow();
  void OnCascade();
  void OnTile();
  void OnArrangeIcons();
  void OnHelpContents();
  void OnAbout();
  void OnPrint();
  void OnPreferences();
  void OnFileTypeReport();
  void OnNoAction();
  void OnSaveAnalysis();
  void OnOpenAnalysis();
  void OnCompareWithSaved();
  void OnSubtreeTotals();
  void OnSortAlphabetically();
  void OnSortBySize();
  void OnLargestFirst();
  void OnFind();
  void OnFindNext();
  void OnRecentFile(platform::UINT command);
  void OnStartUpNext();
  platform::LRESULT OnDropFiles(platform::WPARAM drop, platform::LPARAM);
  void RefuseReportCommand();

  std::string mountTable_;
  std::unique_ptr<MessageBar> barWithoutWindow_;
  std::deque<StartUpItem> startUpItems_;
  // What Find sought last, for Find Next.
  FindRequest lastFind_;
};

}  // namespace mox
