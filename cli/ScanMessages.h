// What a command that reads a tree (the report, the export, the comparison) sets up for the
// walk and says on standard error during and after it: the walk's options and way of counting
// from the command line, whether it names a report file rather than a directory, the message for
// each directory that could not be read for a reason other than permission, and those for a root
// that could not be read, for directories that could not be read, for sums that passed the
// largest figure and for a report file that could not be read.
#pragma once

#include <string>

#include "CommandLine.h"
#include "TerminalProgress.h"
#include "scan/formats/ReportFile.h"
#include "scan/sinks/FileCounting.h"
#include "scan/walk/DirectoryScanner.h"

namespace mox::cli {

// Says "cannot read DIR: REASON" for each directory the walk could not read for a reason other
// than permission, as the walk meets it (the progress line cleared first, the path's control
// bytes as \xHH). Such a directory (ScanTotals::failedDirectories) makes the command fail
// (exit 1) once its output is written: its denied line alone would pass an I/O error off as a
// matter of permission.
class ReadErrorMessages final : public ReadErrorSink {
 public:
  explicit ReadErrorMessages(TerminalProgress& progress) : progress_(progress) {}
  void DirectoryUnreadable(std::string_view path, int error) override;

 private:
  TerminalProgress& progress_;
};

// How the command counts files (a walk's, and an export's read back): --count-links and
// --disk-usage.
FileCounting CommandCounting(const CommandLine& command);

// The command's masks, counting, threads and the names it leaves out (excluded, made of
// command.excluded), progress shown on standard error (when --progress asks, or by default
// when that is a terminal) through progress (options.progress is null otherwise), and the
// messages of directories that could not be read through readErrors.
ScanOptions CommandScanOptions(const CommandLine& command, TerminalProgress& progress,
                               const ExcludedNames& excluded, ReadErrorMessages& readErrors);

// Whether name is a file to read as a report (a saved report or an ncdu export) rather than a
// directory to walk: it exists and is not a directory. A name that does not exist is left to
// the walk, which says so.
bool NamesReportFile(const std::string& name);

// The root of a walk of the directory given: its absolute path (WalkRoot.h).
std::string RootOf(const std::string& directory);

// A root that is missing, not a directory or unreadable is a mistake to report, not a report
// of one denied line: a script must not take a typo for success. Says so and returns true.
bool SayRootError(const ScanTotals& totals, const std::string& root);

// Says how many directories could not be read, when any could not.
void SayDeniedDirectories(const ScanTotals& totals);

// Says why the report file name was not read and returns the exit status: 1 when it could not
// be read, 2 when it is not a report file (or not one that serves).
int SayReadFailure(const std::string& name, const ReportFileResult& result);

// Names the first directory whose bytes passed the largest sum, when one did: its figures and
// those above it stop there.
void SayLargestSumPassed(const ScanTotals& totals);

}  // namespace mox::cli
