// moxtally-report --compare: reads the older saved report into a report model, reads or scans
// the newer side into one, compares the two and writes the comparison to standard output or
// the --output file (written like every report: under a temporary name, renamed into place
// once complete). A directory is compared from its walk's model, as its saved file would be.
// Either report may be an ncdu export instead (LoadReportFile tells them apart).
//
// NEW is a directory when it names one (it is scanned, and nothing of the scan is written), a
// report file otherwise; left out, it is the directory OLD was made of, as OLD names it (a
// root named relative to where an earlier build made OLD is refused: it may be another
// directory from here). The scan itself is the caller's, so that the command's interrupt
// handling and progress line serve both runs.
//
// A saved report was counted when it was made (its counting line says how); a scan and an
// export are counted now: as the command's --count-links and --disk-usage say, or, without
// them, as the saved report on the other side was, so that the two sides match. Sides counted
// differently are refused, both countings named, unless --force is given.
#pragma once

#include <functional>
#include <string>

#include "CommandLine.h"
#include "scan/model/Report.h"

namespace mox::cli {

// Walks the tree below root (ending in '/') into report. Returns 0, or the exit status to end
// with once it has said why on standard error (an interrupt, a root that cannot be read).
using ScanRunner = std::function<int(const std::string& root, Report& report)>;

// Returns the exit status: 0 written; 1 a report could not be read, memory ran out or the
// comparison was not written; 2 a file is not a saved report, or the sides were counted
// differently; or what the scan returned.
int RunCompare(const CommandLine& command, const ScanRunner& scan);

}  // namespace mox::cli
