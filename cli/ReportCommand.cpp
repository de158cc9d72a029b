// moxtally-report's run; see ReportCommand.h.
#include "ReportCommand.h"

#include <unistd.h>

#include <algorithm>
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
#include "scan/formats/ReportFileReader.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"

namespace mox::cli {
namespace {

// Walks root into report (its masks and counting) with the command's threads and progress
// line, naming the directories that could not be read for a reason other than permission (then
// failed is set). Returns 0, or the exit status once the root could not be read. (An interrupt
// ends the run at once, from its handler.)
int ScanTree(const CommandLine& command, const std::string& root, Report& report,
             const TreeWalk& walk, bool& failed) {
  TerminalProgress progress(STDERR_FILENO);
  const ExcludedNames excluded(command.excluded);
  ReadErrorMessages readErrors(progress);
  ScanOptions options = CommandScanOptions(command, progress, excluded, readErrors);
  options.masks = report.Masks();
  options.counting = report.Counting();
  SetProgressLineShown(options.progress != nullptr && progress.InPlace());
  const ScanTotals totals = walk(root, report, options);
  progress.Finish();
  SetProgressLineShown(false);
  if (totals.outOfMemory) return OutOfMemory(totals.directories);
  if (SayRootError(totals, root)) return 1;
  SayDeniedDirectories(totals);
  SayLargestSumPassed(totals);
  failed = failed || totals.failedDirectories > 0;
  return 0;
}

// Reads the report file the command names into report, as if its tree had been walked: an
// export counted and matched against the masks as the command says, a saved report with the
// figures, masks, sums and counting it holds (so other masks and counting do not apply to it).
// Returns 0, or the exit status once it has said why not.
int ReadReportFile(const CommandLine& command, Report& report) {
  const std::string& name = command.directory;
  ReportFileResult read;
  try {
    read = FeedReportFile(name, report, report.Masks(), report.Counting());
  } catch (const std::bad_alloc&) {
    return OutOfMemory(report.Model().Size());
  }
  if (read.failure != ReportFileResult::Failure::None) return SayReadFailure(name, read);
  if (read.format == ReportFileFormat::NcduExport) return 0;
  const ReportFile& file = *read.report;
  std::string refused;
  if (std::any_of(command.masks.begin(), command.masks.end(),
                  [](const std::string& mask) { return !mask.empty(); }))
    refused = "--mask does not apply to a saved report, which holds no file names";
  else if ((command.countLinks || command.diskUsage) && report.Counting() != file.Counting())
    refused = "it counts " + file.Counting().Description() +
              ", as its files were counted when it was made";
  if (!refused.empty()) {
    std::fprintf(stderr, "moxtally-report: %s: %s\n", name.c_str(), refused.c_str());
    return 2;
  }
  report = Report(report.SharedModel(), {}, report.Mode(), file.Masks(), report.Sums(),
                  file.Partial(), file.Counting());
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
  // A report file holds what its walk counted: names it left out are gone, the others stay.
  if (!command.compareWith && !command.excluded.empty() && NamesReportFile(command.directory)) {
    std::fprintf(stderr,
                 "moxtally-report: %s: --exclude and --exclude-from apply to a walk, not to a "
                 "saved report or an export\n",
                 command.directory.c_str());
    return 2;
  }
  if (command.format == OutputFormat::Ncdu) return RunExport(command, version, walk);
  // A directory that could not be read for a reason other than permission fails the command
  // once its output is written.
  bool failed = false;
  if (command.compareWith) {
    const int status = RunCompare(command, [&](const std::string& root, Report& report) {
      return ScanTree(command, root, report, walk, failed);
    });
    return status == 0 && failed ? 1 : status;
  }

  Report report(DisplayModeOf(command.displayMode), command.masks, CommandCounting(command));
  if (const int status = NamesReportFile(command.directory)
                             ? ReadReportFile(command, report)
                             : ScanTree(command, RootOf(command.directory), report, walk, failed);
      status != 0)
    return status;
  if (command.top) {
    const int status = WriteTop(command, report.Model());
    return status == 0 && failed ? 1 : status;
  }

  try {
    report.Order();
  } catch (const std::bad_alloc&) {
    return OutOfMemory(report.Model().Size());
  }
  const SaveResult saved = command.outputFile
                               ? SaveAnalysisToFile(*command.outputFile, report)
                               : SaveAnalysisToDescriptor(STDOUT_FILENO, "standard output", report);
  if (saved.outOfMemory) return OutOfMemory(report.Model().Size());
  const int status = SaySaved(saved);
  return status == 0 && failed ? 1 : status;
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
