// Comparing reports in the desktop program: File > Compare With Saved Report... compares the
// active report window (scanned or opened) with a saved report the user picks, and `moxtally
// --compare OLD NEW` compares two saved reports (or a saved report with a directory, which is
// scanned first). The saved reports are read and compared on a thread of their own with the
// interface locked (ReportFileReading.h); a comparison window (ComparisonWindow.h) then shows
// the changes since the older report, by own bytes. Either file may be an ncdu export instead,
// counted as the report it is compared with was. A saved report counted otherwise than the
// newer report gets a question: scan the newer report's root again counted as the saved report
// was (and compare that), compare the two as they are, or neither.
// A file that is neither gets the message and no window; so does a command without a report
// window to compare.
#pragma once

#include <string>

namespace mox {

class ComparisonWindow;
class MainFrame;
class Report;

// The Compare With Saved Report command: refused with "You must activate a report window
// first." unless a report window is the active child.
void RunCompareWithSaved(MainFrame* frame);

// Compares the report newer with the saved report olderFile; the new window is the active one,
// null when none was opened (or the program is ending).
ComparisonWindow* CompareWithFile(const Report& newer, const std::string& olderFile);

// The command line's comparison: newer a saved report, or a directory that is scanned into a
// report window of its own first.
ComparisonWindow* CompareAtStartUp(const std::string& olderFile, const std::string& newer);

}  // namespace mox
