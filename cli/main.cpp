// moxtally-report: walks a directory tree with the scan engine into a report model, orders its
// lines and writes the saved analysis to standard output or a file line by line, or with
// --format ncdu writes the tree's export in ncdu's format as it walks, or with --compare
// compares a saved report (or an ncdu export) with a newer one or with a directory. Exit status: 0
// written, 1 a report could not be read or written, the directory could not be read or memory
// ran out (nothing is written then), 2 a usage error or a file that is not a saved report, 130
// interrupted.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CompareCommand.h"
#include "ExportCommand.h"
#include "Interruption.h"
#include "OutOfMemory.h"
#include "SaveMessages.h"
#include "ScanMessages.h"
#include "TerminalProgress.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"
#include "scan/walk/DirectoryScanner.h"

namespace {

// Walks root into report with the command's threads and progress line. Returns 0, or the
// exit status once the root could not be read. (An interrupt ends the run at once, from its
// handler.)
int ScanTree(const mox::cli::CommandLine& command, const std::string& root, mox::Report& report) {
  mox::cli::TerminalProgress progress(STDERR_FILENO);
  const mox::ScanOptions options = mox::cli::CommandScanOptions(command, progress);
  mox::cli::SetProgressLineShown(options.progress != nullptr);
  const mox::ScanTotals totals = mox::ScanDirectory(root, report, options);
  progress.Finish();
  mox::cli::SetProgressLineShown(false);
  if (totals.outOfMemory) return mox::cli::OutOfMemory(totals.directories);
  if (mox::cli::SayRootError(totals, root)) return 1;
  mox::cli::SayDeniedDirectories(totals);
  mox::cli::SayLargestSumPassed(totals);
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
  const mox::cli::CommandLine& command = *parsed.commandLine;
  if (command.showHelp) {
    std::fputs(mox::cli::UsageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (command.showVersion) {
    std::puts("moxtally-report " MOXTALLY_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  mox::cli::EndOnTerminationSignals();
  if (command.format == mox::cli::OutputFormat::Ncdu)
    return mox::cli::RunExport(command, MOXTALLY_VERSION);
  if (command.compareWith) {
    return mox::cli::RunCompare(command, [&](const std::string& root, mox::Report& report) {
      return ScanTree(command, root, report);
    });
  }

  mox::Report report(mox::DisplayModeOf(command.displayMode), command.masks,
                     mox::cli::CommandCounting(command));
  if (const int status = ScanTree(command, command.directory, report); status != 0) return status;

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
