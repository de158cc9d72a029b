// moxtally-report's run; see ReportCommand.h.
#include "ReportCommand.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "CommandLine.h"
#include "CompareCommand.h"
#include "ExcludeFiles.h"
#include "ExportCommand.h"
#include "Interruption.h"
#include "OutOfMemory.h"
#include "SaveMessages.h"
#include "ScanMessages.h"
#include "TerminalProgress.h"
#include "TopCommand.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"

namespace mox::cli {
namespace {

// Walks root into report with the command's threads and progress line. Returns 0, or the
// exit status once the root could not be read. (An interrupt ends the run at once, from its
// handler.)
int ScanTree(const CommandLine& command, const std::string& root, Report& report,
             const TreeWalk& walk) {
  TerminalProgress progress(STDERR_FILENO);
  const ExcludedNames excluded(command.excluded);
  const ScanOptions options = CommandScanOptions(command, progress, excluded);
  SetProgressLineShown(options.progress != nullptr && progress.InPlace());
  const ScanTotals totals = walk(root, report, options);
  progress.Finish();
  SetProgressLineShown(false);
  if (totals.outOfMemory) return OutOfMemory(totals.directories);
  if (SayRootError(totals, root)) return 1;
  SayDeniedDirectories(totals);
  SayLargestSumPassed(totals);
  return 0;
}

int Run(int argc, char** argv, const std::string& version, const TreeWalk& walk) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(arguments);
  if (!parsed.commandLine) {
    std::fprintf(stderr, "moxtally-report: %s\n%s", parsed.error.c_str(), UsageHint().c_str());
    return 2;
  }
  CommandLine command = *parsed.commandLine;
  if (command.showHelp) {
    std::fputs(UsageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (command.showVersion) {
    std::printf("moxtally-report %s\n", version.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  EndOnTerminationSignals();
  if (const std::string error = ReadExcludeFiles(command); !error.empty()) {
    std::fprintf(stderr, "moxtally-report: %s\n", error.c_str());
    return 2;
  }
  if (command.format == OutputFormat::Ncdu) return RunExport(command, version, walk);
  if (command.compareWith) {
    return RunCompare(command, [&](const std::string& root, Report& report) {
      return ScanTree(command, root, report, walk);
    });
  }

  Report report(DisplayModeOf(command.displayMode), command.masks, CommandCounting(command));
  if (const int status = ScanTree(command, command.directory, report, walk); status != 0)
    return status;
  if (command.top) return WriteTop(command, report.Model());

  try {
    report.Order();
  } catch (const std::bad_alloc&) {
    return OutOfMemory(report.Model().Size());
  }
  const SaveResult saved = command.outputFile
                               ? SaveAnalysisToFile(*command.outputFile, report)
                               : SaveAnalysisToDescriptor(STDOUT_FILENO, "standard output", report);
  if (saved.outOfMemory) return OutOfMemory(report.Model().Size());
  return SaySaved(saved);
}

}  // namespace

int RunReportCommand(int argc, char** argv, const std::string& version, const TreeWalk& walk) {
  try {
    return Run(argc, argv, version, walk);
  } catch (const std::bad_alloc&) {
    // Where nothing was counted yet (the arguments, the first allocations of the walk).
    return OutOfMemory(0);
  }
}

}  // namespace mox::cli
