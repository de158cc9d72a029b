// The main frame: the program's one top-level window, an MDI frame with the menu, the
// accelerators, the MDI client for the drive and report windows, the button bar's strip
// along the top and the message bar along the bottom. It routes every command, refuses the
// report commands unless a report window is the active child, lays out its client area
// itself and saves the settings on closing when SaveOnExit is set. It is also the frame the
// settings store reads and moves (FrameRectangle). Created by start-up (ScanApp); relies on
// the platform's MDI frame, the message bar, the drive and report windows and settings/.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowing/FrameWindow.h"
#include "settings/FrameRectangle.h"
#include "widgets/MessageBar.h"

namespace mox {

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
  // Places the MDI client below the button bar's 34 pixels and the message bar at the
  // bottom of the client area.
  void LayoutFrame();
  // Scans the directories, one after another, each into a report window of its own, once
  // the message loop runs (the scans keep the windows running, and belong to no handler of
  // theirs).
  void ScanAtStartUp(std::vector<std::string> directories);
  // Posted for the next directory of ScanAtStartUp.
  static constexpr platform::UINT kScanNextDirectoryMessage = platform::WM_USER + 3;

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
  void OnScanNextDirectory();
  // Shows "You must activate a report window first." unless a report window is active.
  ReportWindow* ReportWindowOrRefuse();

  std::string mountTable_;
  std::unique_ptr<MessageBar> barWithoutWindow_;
  std::deque<std::string> directoriesToScan_;
};

}  // namespace mox
