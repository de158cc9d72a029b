// Help contents: the Help menu's Contents command (102: the menu, F1 and the button bar's
// help button) opens the program's help file, MOXTALLY.HLP, at its contents page in the
// platform's help viewer. The file lies in the program's directory (the build tree, or a
// program copied with its help file) or, installed, in the program's data folder
// (share/moxtally beside the bin folder that holds the program). The viewer belongs to the
// main window: when the main window goes away, CloseHelp closes the viewer it opened. When
// neither file exists, the viewer reports the missing file itself.
// Called by the main frame (app/), which passes its own window and the program directory.
// Relies on platform/dialogs/HelpViewer.h.
#pragma once

#include <string>

namespace mox {

namespace platform {
class Window;
}

inline constexpr char kHelpFileName[] = "MOXTALLY.HLP";

// The help file of the program in programDir (a directory without a trailing slash, as
// start-up finds it): programDir + "/MOXTALLY.HLP" when that file exists or when the data
// folder holds none either (the viewer then names the file it missed), else the one in the
// data folder, such as /usr/share/moxtally/MOXTALLY.HLP for a program in /usr/bin.
std::string HelpFilePath(const std::string& programDir);

// Opens (or brings forward) the main window's help viewer on the help file's contents.
void ShowHelpContents(platform::Window* mainWindow, const std::string& programDir);

// Closes the help viewer the main window opened, if any (HELP_QUIT).
void CloseHelp(platform::Window* mainWindow);

}  // namespace mox
