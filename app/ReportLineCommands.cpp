// The commands of a report line; see ReportLineCommands.h.
#include "app/ReportLineCommands.h"

#include <optional>

#include "app/InterfaceLock.h"
#include "app/MainFrame.h"
#include "app/ReportFileReading.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "app/SharedState.h"
#include "platform/dialogs/ContextMenu.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windowing/DesktopServices.h"
#include "resources/resource.h"
#include "scan/model/TextHelpers.h"

namespace mox {

using namespace platform;

namespace {

// The directory of the window's selected line.
std::optional<DirectoryIndex> SelectedDirectory(ReportWindow& window) {
  if (window.reportList == nullptr) return std::nullopt;
  const int row = window.reportList->GetCurSel();
  const std::vector<LineRef>& rows = window.GetReport().Rows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::nullopt;
  return rows[static_cast<std::size_t>(row)].Directory();
}

}  // namespace

void ShowLineMenu(ReportWindow& window, POINT screen) {
  if (!SelectedDirectory(window)) return;
  const bool runs = !InterfaceLocked();
  const std::vector<MenuChoice> items = {
      {ID_LINE_COPY_PATH, LoadResString(IDS_COPY_PATH_ITEM), true},
      {ID_LINE_OPEN_FOLDER, LoadResString(IDS_OPEN_FOLDER_ITEM), true},
      {0, "", true},
      {ID_LINE_SCAN_FOLDER, LoadResString(IDS_SCAN_FOLDER_ITEM), runs},
      {ID_FILE_COMPARE_WITH_SAVED, LoadResString(IDS_COMPARE_ITEM), runs},
  };
  const HWND handle = window.Handle();
  const UINT command = TrackContextMenu(&window, screen, items);
  // The window may have gone while the menu was open.
  if (command == 0 || !IsWindow(handle)) return;
  // The comparison is the main frame's command, on the active report: this one.
  if (command == ID_FILE_COMPARE_WITH_SAVED) {
    if (g_mainFrame != nullptr) {
      g_mainFrame->MDIActivate(&window);
      g_mainFrame->PostMessage(WM_COMMAND, MAKEWPARAM(command, CMD_FROM_MENU), 0);
    }
    return;
  }
  window.PostMessage(WM_COMMAND, MAKEWPARAM(command, CMD_FROM_MENU), 0);
}

void RunLineCommand(ReportWindow& window, UINT command) {
  const std::optional<DirectoryIndex> directory = SelectedDirectory(window);
  if (!directory) return;
  const ReportModel& model = window.GetReport().Model();
  switch (command) {
    case ID_LINE_COPY_PATH: {
      // As the line shows it: a name's control bytes as \xHH, so a pasted path keeps one line.
      ReportLines lines(window.GetReport());
      SetClipboardText(
          std::string(lines.PathOf(static_cast<std::size_t>(window.reportList->GetCurSel()))));
      return;
    }
    case ID_LINE_OPEN_FOLDER: {
      const std::string path = FileSystemPathOf(model, *directory);
      if (!OpenFolderOnDesktop(path))
        platform::MessageBox(g_mainFrame,
                             FormatResString(IDS_CANNOT_OPEN_FOLDER, {EscapeControlBytes(path)}),
                             std::string("MoxTALLY"), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    case ID_LINE_SCAN_FOLDER:
      // A run may have started since the command was posted.
      if (!InterfaceLocked()) RunScanOfDirectory(FileSystemPathOf(model, *directory));
      return;
    default:
      return;
  }
}

}  // namespace mox
