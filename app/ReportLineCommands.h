// What can be done with a line of a report window: its menu (the right button on the line,
// Shift+F10 or the menu key on the selected one) offers Copy Path (the directory's path as
// the line shows it, as text; Ctrl+C too), Open Folder (the desktop's file manager, through
// the platform's desktop services), Scan This Folder (a new report of that directory) and
// Compare With Saved Report... (the report's comparison, as the File menu's). A command chosen
// is posted to the report window, which runs it from the message loop (RunLineCommand), so a
// scan never runs inside the list's own input handling. While a scan or a reading runs (the
// interface locked), the menu offers only what starts no run: copying and opening a folder.
#pragma once

#include "platform/graphics/GdiTypes.h"
#include "platform/windowing/Messages.h"

namespace mox {

class ReportWindow;

// Shows the menu of the window's selected line at screen (a point of the screen), and posts
// the command chosen to the window. Nothing without a selected line.
void ShowLineMenu(ReportWindow& window, platform::POINT screen);

// Runs a line command (ID_LINE_COPY_PATH, ID_LINE_OPEN_FOLDER, ID_LINE_SCAN_FOLDER) on the
// window's selected line; nothing without one.
void RunLineCommand(ReportWindow& window, platform::UINT command);

}  // namespace mox
