// What a command that walks a tree (the report, the export) sets up for the walk and says on
// standard error after it: the walk's options from the command line, and the messages for a
// root that could not be read and for directories that could not be read.
#pragma once

#include <string>

#include "CommandLine.h"
#include "TerminalProgress.h"
#include "scan/walk/DirectoryScanner.h"

namespace mox::cli {

// How the command counts files: --count-links and --disk-usage.
FileCounting CommandCounting(const CommandLine& command);

// The command's masks, counting, threads and the names it leaves out (excluded, made of
// command.excluded), and progress shown on standard error (when --progress asks, or by
// default when that is a terminal) through progress; options.progress is null otherwise.
ScanOptions CommandScanOptions(const CommandLine& command, TerminalProgress& progress,
                               const ExcludedNames& excluded);

// A root that is missing, not a directory or unreadable is a mistake to report, not a report
// of one denied line: a script must not take a typo for success. Says so and returns true.
bool SayRootError(const ScanTotals& totals, const std::string& root);

// Says how many directories could not be read, when any could not.
void SayDeniedDirectories(const ScanTotals& totals);

// Names the first directory whose bytes passed the largest sum, when one did: its figures and
// those above it stop there.
void SayLargestSumPassed(const ScanTotals& totals);

}  // namespace mox::cli
