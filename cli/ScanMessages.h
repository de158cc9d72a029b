// What a command that walks a tree (the report, the export) sets up for the walk and says on
// standard error during and after it: the walk's options from the command line, the message
// for each directory that could not be read for a reason other than permission, and those for
// a root that could not be read and for directories that could not be read.
#pragma once

#include <string>

#include "CommandLine.h"
#include "TerminalProgress.h"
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

// How the command counts files: --count-links and --disk-usage.
FileCounting CommandCounting(const CommandLine& command);

// The command's masks, counting, threads and the names it leaves out (excluded, made of
// command.excluded), progress shown on standard error (when --progress asks, or by default
// when that is a terminal) through progress (options.progress is null otherwise), and the
// messages of directories that could not be read through readErrors.
ScanOptions CommandScanOptions(const CommandLine& command, TerminalProgress& progress,
                               const ExcludedNames& excluded, ReadErrorMessages& readErrors);

// A root that is missing, not a directory or unreadable is a mistake to report, not a report
// of one denied line: a script must not take a typo for success. Says so and returns true.
bool SayRootError(const ScanTotals& totals, const std::string& root);

// Says how many directories could not be read, when any could not.
void SayDeniedDirectories(const ScanTotals& totals);

// Names the first directory whose bytes passed the largest sum, when one did: its figures and
// those above it stop there.
void SayLargestSumPassed(const ScanTotals& totals);

}  // namespace mox::cli
