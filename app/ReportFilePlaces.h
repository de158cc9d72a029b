// Where report files are asked for, and what is remembered of them: Open and Save As start in
// the folder a file dialog was used in last (the LastFolder setting), Save As offers a name
// made of the report's root and today's date, and the File menu lists the report files opened
// or saved last (the RecentFiles setting), numbered 1 to 4 above Exit, whose commands open
// them again. Called by the main frame's commands, start-up and the opening of report files;
// relies on the Settings record, the platform's menus and the text fitting of the graphics
// layer.
#pragma once

#include <string>
#include <string_view>

#include "output/PrintPages.h"
#include "platform/windowing/Messages.h"

namespace mox {

namespace platform {
class Menu;
}

// The folder a file dialog starts in: the one used last while it is still a folder, else
// empty (the dialog's own choice).
std::string DialogStartFolder();
// A file dialog chose fileName: its folder is where the next one starts.
void RememberDialogFolder(const std::string& fileName);

// The name Save As offers for a report of root on date: the root's last name and the date,
// "home-2027-01-03.txt" for /home/, "root-2027-01-03.txt" for /; a control byte of the name
// becomes '_'.
std::string OfferedReportName(std::string_view root, const PrintDate& date);

// A report file was opened or saved: it goes first among the recent files (as a full path),
// and the main frame's File menu shows them.
void RememberReportFile(const std::string& fileName);
// The recent file a File menu command stands for; empty when there is none.
std::string RecentFileOfCommand(platform::UINT command);
// Opens the recent file of a command; one that cannot be opened any more (the message says
// why) is taken off the list.
void OpenRecentFile(platform::UINT command);

// A File menu entry: "&1 /home/ann/home-2027-01-03.txt", a long path cut in the middle, an
// '&' doubled and control bytes as \xHH.
std::string RecentFileMenuText(std::size_t index, const std::string& fileName);
// Shows the settings' recent files in a File menu, numbered, with a separator of their own,
// above the separator before Exit, in place of those it showed before (nothing when the list
// is empty).
void ShowRecentFiles(platform::Menu* fileMenu);
// The same in the main frame's File menu, when there is one.
void ShowRecentFilesInMainFrame();

}  // namespace mox
