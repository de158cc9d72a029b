// The drive window: the small MDI child from which every scan starts. Its one list holds
// the machine's mounted file systems (DriveList.h), each with its size and free space,
// followed by "Path". The main frame creates it at start-up and again on Show Drive Window
// once it has been closed; the construction records its handle in g_driveWindowHandle and
// widens and lengthens the window, as far as the MDI client allows, so that every entry
// shows whole without scrolling. Activated (by a click, the Window menu or Ctrl+F6) it reads
// the space again and gives its list the keyboard focus, so Enter and the arrows work at
// once. The double click that runs a scan is handled here. Relies on the platform's MDI child
// window and the shared drive font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowing/FrameWindow.h"

namespace mox {

class DriveListBox;

class DriveWindow : public platform::MdiChildWindow {
 public:
  static constexpr std::uint8_t kWindowKind = 1;
  static constexpr platform::UINT kListId = 100;
  // The last entry of the list, recognised by its position.
  static constexpr const char* kPathEntry = "Path";
  // Posted by the list's double click: runs the scan of the selected entry.
  static constexpr platform::UINT kStartScanMessage = platform::WM_USER + 2;

  // Creates and shows the window in frame's MDI client (the application's main window when
  // null) and fills its list with the file systems of the mount table.
  explicit DriveWindow(platform::MdiFrameWindow* frame = nullptr,
                       const std::string& mountTable = "/proc/self/mounts");

  DriveListBox* driveList = nullptr;  // owned by its own window
  bool layoutReady = false;
  std::uint8_t windowKind = kWindowKind;
  // The path typed in the path dialog, or empty.
  std::string typedPath;

  // The list's entries, in order (the mount points, then "Path").
  std::vector<std::string> Entries() const;

  // Widens and lengthens the window, keeping its place, until every entry shows whole: up to
  // kWidestWidth (a longer entry shows its end) and down to the bottom of the MDI client (the
  // list scrolls beyond that); never narrows or shortens it. The construction calls it once
  // the list is filled.
  void FitToEntries();
  static constexpr int kWidestWidth = 400;

 private:
  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnCreate(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSize(platform::WPARAM, platform::LPARAM);
  // Paint, frame paint, focus and activation: the frame is drawn over what they leave.
  platform::LRESULT OnFrameMessage(platform::WPARAM, platform::LPARAM);
  // The frame, then the focus handed on to the list.
  platform::LRESULT OnSetFocus(platform::WPARAM, platform::LPARAM);
  // Gaining the activation: the space read again, the focus in the list.
  platform::LRESULT OnMdiActivate(platform::WPARAM, platform::LPARAM activated);
  void FocusList();
  // Posts the start of a scan of the chosen entry (once, however many clicks come first).
  void OnDriveDoubleClick();
  // Runs the scan of the chosen entry (ScanRun.h); the window may be gone when it returns.
  void OnStartScan();

  bool scanPosted_ = false;
};

}  // namespace mox
