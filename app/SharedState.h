// The program-wide shared state of the desktop program and the string-table loader.
// Start-up (ScanApp) sets most of it and shut-down releases it; the main frame publishes
// itself, its MDI client and the message bar; the drive window records its handle. Every
// window and command reads what it needs from here. Relies on the platform's windows,
// fonts, bitmaps and resources, and on the Settings record of settings/.
#pragma once

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/Messages.h"
#include "scan/sinks/FileCounting.h"
#include "scan/sinks/ReportSink.h"
#include "settings/Settings.h"
#include "widgets/BubbleHelp.h"
#include "widgets/ButtonBar.h"

namespace mox {

class MainFrame;
class MessageBar;

namespace platform {
class Window;
}

// The main frame, its window handle and its MDI client's handle (set by its creation).
extern MainFrame* g_mainFrame;
extern platform::HWND g_mainWindowHandle;
extern platform::HWND g_mdiClientHandle;
// The one message bar, created by the main frame.
extern MessageBar* g_messageBar;
// The button bar (g_buttonBar), once start-up builds it, lives with the bar (ButtonBar.h).
// The drive window's handle; it names no window once the drive window has been closed.
extern platform::HWND g_driveWindowHandle;
// The directory of the program file, without a trailing slash (the help file lives there).
extern std::string g_programDir;

// The pictures of the drive list and of the report lines.
extern platform::Bitmap g_driveBitmap;       // DRIVE, 32 by 24
extern platform::Bitmap g_folderBitmap;      // SINGLEFOLDER, 16 by 15
extern platform::Bitmap g_openFolderBitmap;  // OPENFOLDER, 16 by 15
// "Courier New" 16, fixed pitch (report lists, file type report) and "Times New Roman" 24
// (the drive list).
extern platform::Font g_fixedFont;
extern platform::Font g_driveFont;

// The last string-table text loaded by LoadResString.
extern std::string g_resText;

// The bubble help's window class name (g_bubbleClass) and the open bubble, if any
// (g_bubble), live with the bubble help (BubbleHelp.h).

// The user's preferences for the whole run.
extern Settings g_settings;
// How the preferences count files: a new report's, and an ncdu export's when one is read.
inline FileCounting CountingOf(const Settings& settings) {
  return {settings.CountHardLinksOnce != 0, settings.AllocatedSize != 0};
}
// The preferences' masks: a new report's, and an ncdu export's when one is read.
inline MaskTexts MasksOf(const Settings& settings) {
  MaskTexts masks;
  for (std::size_t i = 0; i < kMaskCount; ++i) masks[i] = settings.MaskText(i);
  return masks;
}

// Loads string-table text number id into g_resText and returns it; "Error" when the table
// has no text with that number. The text stays valid until the next call.
const std::string& LoadResString(int id);

// The directory part of a program path: everything before its last '/' (a path without
// one stays whole).
std::string ProgramDirectoryOf(const std::string& programPath);
// The directory of the running program, from /proc/self/exe.
std::string RunningProgramDirectory();

}  // namespace mox
