// moxtally-report: walks a directory tree with the scan engine into a report model (or reads a
// saved report or an ncdu export into one as if its tree had been walked), orders its lines and
// writes the saved analysis to standard output or a file line by line (or with --top N the N
// largest subtrees), or with --format ncdu writes the tree's export in ncdu's format as it walks
// (or reads an export), or with --compare compares a saved report (or an ncdu export) with a
// newer one or with a directory. Exit status: 0 written, 1 a report could not be read or
// written, the directory could not be read or memory ran out (nothing is written then), 2 a
// usage error or a file that is not a saved report (or not one that serves), 130 interrupted.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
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
#include "scan/walk/DirectoryScanner.h"

namespace {

// Walks root into report (its masks and counting) with the command's threads and progress
// line. Returns 0, or the exit status once the root could not be read. (An interrupt ends the
// run at once, from its handler.)
int ScanTree(const mox::cli::CommandLine& command, const std::string& root, mox::Report& report) {
  mox::cli::TerminalProgress progress(STDERR_FILENO);
  const mox::ExcludedNames excluded(command.excluded);
  mox::ScanOptions options = mox::cli::CommandScanOptions(command, progress, excluded);
  options.masks = report.Masks();
  options.counting = report.Counting();
  mox::cli::SetProgressLineShown(options.progress != nullptr && progress.InPlace());
  const mox::ScanTotals totals = mox::ScanDirectory(root, report, options);
  progress.Finish();
  mox::cli::SetProgressLineShown(false);
  if (totals.outOfMemory) return mox::cli::OutOfMemory(totals.directories);
  if (mox::cli::SayRootError(totals, root)) return 1;
  mox::cli::SayDeniedDirectories(totals);
  mox::cli::SayLargestSumPassed(totals);
  return 0;
}

// Reads the report file the command names into report, as if its tree had been walked: an
// export counted and matched against the masks as the command says, a saved report with the
// figures, masks, sums and counting it holds (so other masks and counting do not apply to it).
// Returns 0, or the exit status once it has said why not.
int ReadReportFile(const mox::cli::CommandLine& command, mox::Report& report) {
  const std::string& name = command.directory;
  mox::ReportFileResult read;
  try {
    read = mox::FeedReportFile(name, report, report.Masks(), report.Counting());
  } catch (const std::bad_alloc&) {
    return mox::cli::OutOfMemory(report.Model().Size());
  }
  if (read.failure != mox::ReportFileResult::Failure::None)
    return mox::cli::SayReadFailure(name, read);
  if (read.format == mox::ReportFileFormat::NcduExport) return 0;
  const mox::ReportFile& file = *read.report;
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
  report = mox::Report(report.SharedModel(), {}, report.Mode(), file.Masks(), report.Sums(),
                       file.Partial(), file.Counting());
  return 0;
}

int Run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const mox::cli::ParseResult parsed = mox::cli::ParseCommandLine(arguments);
  if (!parsed.commandLine) {
    std::fprintf(stderr, "moxtally-report: %s\n%s", parsed.error.c_str(),
                 mox::cli::UsageHint().c_str());
    return 2;
  }
  mox::cli::CommandLine command = *parsed.commandLine;
  if (command.showHelp) {
    std::fputs(mox::cli::UsageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (command.showVersion) {
    std::puts("moxtally-report " MOXTALLY_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  mox::cli::EndOnTerminationSignals();
  if (const std::string error = mox::cli::ReadExcludeFiles(command); !error.empty()) {
    std::fprintf(stderr, "moxtally-report: %s\n", error.c_str());
    return 2;
  }
  // A report file holds what its walk counted: names it left out are gone, the others stay.
  if (!command.compareWith && !command.excluded.empty() &&
      mox::cli::NamesReportFile(command.directory)) {
    std::fprintf(stderr,
                 "moxtally-report: %s: --exclude and --exclude-from apply to a walk, not to a "
                 "saved report or an export\n",
                 command.directory.c_str());
    return 2;
  }
  if (command.format == mox::cli::OutputFormat::Ncdu)
    return mox::cli::RunExport(command, MOXTALLY_VERSION);
  if (command.compareWith) {
    return mox::cli::RunCompare(command, [&](const std::string& root, mox::Report& report) {
      return ScanTree(command, root, report);
    });
  }

  mox::Report report(mox::DisplayModeOf(command.displayMode), command.masks,
                     mox::cli::CommandCounting(command));
  const int status = mox::cli::NamesReportFile(command.directory)
                         ? ReadReportFile(command, report)
                         : ScanTree(command, mox::cli::RootOf(command.directory), report);
  if (status != 0) return status;
  if (command.top) return mox::cli::WriteTop(command, report.Model());

  try {
    report.Order();
  } catch (const std::bad_alloc&) {
    return mox::cli::OutOfMemory(report.Model().Size());
  }
  const mox::SaveResult saved =
      command.outputFile ? mox::SaveAnalysisToFile(*command.outputFile, report)
                         : mox::SaveAnalysisToDescriptor(STDOUT_FILENO, "standard output", report);
  if (saved.outOfMemory) return mox::cli::OutOfMemory(report.Model().Size());
  return mox::cli::SaySaved(saved);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Where nothing was counted yet (the arguments, the first allocations of the walk).
    return mox::cli::OutOfMemory(0);
  }
}
