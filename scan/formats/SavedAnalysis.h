// The saved analysis: a report as a plain text file with CR LF line ends. One record per
// report line, in the order the report shows its rows, from the "(" of its byte total to its
// end (a subtree line's "}}" trailer written as "**"; a compact line whole; see ReportLayout.h),
// then, when its files were counted other than by default, the line that says how
// (CountingLine.h), then, when mask 1 is set, a mask section with the byte sum of every mask
// that is set (MaskSection.h).
//
// A report whose walk was stopped (Report::Stopped) is saved with kPartialReportLine as its
// first line, which the reader takes back.
//
// Both the desktop program's Save command and moxtally-report write through here, so the two
// produce the same bytes for the same report. The records are made line by line as they are
// written, in pieces of a fixed size, so saving takes no memory beyond a piece and a path (and,
// sorted by size, a table of half a MiB of recent parents' paths; see ReportLines.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "scan/formats/MaskSection.h"

#include "scan/model/Report.h"
#include "scan/model/ReportLines.h"

namespace mox {

inline constexpr std::string_view kPartialReportLine =
    "MoxTALLY Partial Report: the scan was stopped.";

// Produces the file's bytes in pieces; write returns false to stop (a failed write).
// Returns false when a write failed.
bool WriteSavedAnalysis(const Report& report, const std::function<bool(std::string_view)>& write,
                        std::string_view maskReportTitle = kMaskReportTitle);

// The whole file in memory (for tests and small reports).
std::string SavedAnalysisText(const Report& report,
                              std::string_view maskReportTitle = kMaskReportTitle);

struct SaveResult {
  bool ok = true;
  std::string error;  // what failed, for the user: "cannot write 'x.txt': No space left on device"
  // Memory ran out while the text was made: nothing was written to a file (an old one is left
  // as it was); a descriptor may have had the first pieces.
  bool outOfMemory = false;
  // Written, but what the replaced file had could not all be kept, for the user: "'x.txt' is
  // written, but it could not keep the extended attribute ..."; empty otherwise.
  std::string notKept;
};

// Saves to the named file by the rules of files::ReplaceFile: a regular file (or a new name)
// is written to a temporary file beside it and renamed into place once complete, so a
// failure leaves no partial file and an existing file intact, with its permission bits,
// owner, group and extended attributes; a symbolic link is followed to its target and stays;
// a read-only file is refused and left untouched; in a folder where no file may be made, a
// writable file is written in place; a device such as /dev/null, a pipe or a terminal is
// written to directly, and /dev/stdout (or /dev/fd/N) is the descriptor it names.
SaveResult SaveAnalysisToFile(const std::string& fileName, const Report& report,
                              std::string_view maskReportTitle = kMaskReportTitle);

// Writes to an open descriptor (standard output); name is used in the error text.
SaveResult SaveAnalysisToDescriptor(int fd, const std::string& name, const Report& report,
                                    std::string_view maskReportTitle = kMaskReportTitle);

// Any other text the program writes as a report (a comparison of two reports, an export) is
// saved the same way: produce hands the bytes to write in pieces and returns false once a write
// failed. A producer that makes its text as it walks a tree runs once only (repeatable false):
// a file written in place then has its bytes put aside first, to learn their length.
using TextProducer = std::function<bool(const std::function<bool(std::string_view)>& write)>;
SaveResult SaveTextToFile(const std::string& fileName, const TextProducer& produce,
                          bool repeatable = true);
SaveResult SaveTextToDescriptor(int fd, const std::string& name, const TextProducer& produce);

}  // namespace mox
