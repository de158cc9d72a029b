// Opening a saved report in a report window: the File > Open Analysis... command (Ctrl+O),
// a saved report's name on the command line and one typed in the path dialog. The file is
// read with the interface locked, through ReportFileReading.h; the window then shows its
// lines in the order and layout of the file, titled "Report for : ROOT (NAME)" (the report's
// root as it writes it, the file's name without its folder; "Report for : ROOT (allocated
// sizes) (NAME)" for a report counted other than by default), and works as a scanned report's
// does. A file that is neither a saved report nor an ncdu export gets the message and no window.
// The Open dialog starts in the folder a file dialog was used in last, and a file opened goes
// first among the recent files (ReportFilePlaces.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/windowing/Messages.h"
#include "scan/sinks/FileCounting.h"

namespace mox {

class MainFrame;
class ReportWindow;

// The title of a report's window: "Report for : ROOT", with what its counting does other than
// by default ("Report for : /home/ (allocated sizes)"); shownRoot as lines show it.
std::string ReportTitle(std::string_view shownRoot, const FileCounting& counting);
// The title of an opened report's window.
std::string OpenedReportTitle(std::string_view root, const FileCounting& counting,
                              const std::string& fileName);

// Asks for a saved report in the Open dialog titled title (one filter for all files, the file
// must exist, "TXT" added to a bare name of a file that has it); empty when cancelled.
std::string AskForReportFile(MainFrame* frame, const std::string& title);

// Opens fileName with the interface locked already (by the caller's run: the drive list's
// handle is driveList); unlocks it at the end, unless the program is ending. The new window
// is the active one; null when none was opened.
ReportWindow* OpenReportFileLocked(const std::string& fileName, platform::HWND driveList);
// Locks the interface, then as above.
ReportWindow* OpenReportFile(const std::string& fileName);

// The Open Analysis command.
void RunOpenAnalysis(MainFrame* frame);

// True when name (a path as given, "~/" not expanded) names something that is there and is
// not a directory: a file to open rather than a directory to scan.
bool NamesReportFile(const std::string& name);

}  // namespace mox
