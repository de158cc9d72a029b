// The scan run: everything between a double click in the drive window and "Finished." in
// the message bar. It locks the interface (drive list hidden, the first four menu popups
// greyed, the buttons disabled), forms the root (a mount point, or the path typed in the
// path dialog), opens a report window titled "Report for : <root>" (and the counting where it
// is not the default, OpenAnalysis.h), walks the tree into it
// with the message bar as its progress and the message queue as its pump, shows the file
// type report when the report's first mask is set, and unlocks the interface.
//
// While the walk runs the windows stay live, so a run is started from the message loop (the
// double click and Enter post it, and so does start-up for the directories of the command
// line), never inside the input handling of a window it may see closed. Closing the main
// window ends the walk and the program: the run then returns at once and touches nothing.
// Closing the report window being filled ends the walk (nothing more is counted into it) and
// the run unlocks the interface as usual. The window's stop request (Escape in its list, Stop
// Scan in its system menu) ends the walk too, and the window keeps what was read, in its
// order, titled "(stopped)"; the message bar says "Stopped." with the file count, and no file
// type report comes up. Closing the drive window is allowed; the run never
// touches it again. The greyed menu stays grey when the path dialog enables the frame again.
// A path typed in the path dialog that names a file, not a directory, opens that file as a
// saved report (OpenAnalysis.h) instead of scanning.
#pragma once

#include <string>

#include "scan/sinks/FileCounting.h"

namespace mox {

class DriveWindow;
class ReportWindow;

// A typed path with a leading "~/" (or a lone "~") standing for home; as typed otherwise.
std::string ExpandHome(const std::string& typed, const std::string& home);
// The root of a typed path: used as typed (Linux paths are case-sensitive), a leading "~/"
// (or a lone "~") standing for home, a '/' appended when missing. Empty for an empty text.
std::string RootForTypedPath(const std::string& typed, const std::string& home);
// The root of a file system's entry in the drive list: its mount point ending in '/'.
std::string RootForMountPoint(const std::string& mountPoint);

// Runs a scan of the drive window's selected entry (nothing when none is selected).
void RunScan(DriveWindow& driveWindow);
// Runs a scan of a directory given on the command line: from the current directory unless
// it begins with '/', named by its absolute path (WalkRoot.h). Returns the report's window,
// finished or stopped; null when there is none (the window closed, memory ran out, the program
// is ending).
ReportWindow* RunScanOfDirectory(const std::string& directory);
// The same, its files counted as counting says rather than as the preferences do.
ReportWindow* RunScanOfDirectory(const std::string& directory, const FileCounting& counting);

}  // namespace mox
