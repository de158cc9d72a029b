// The export command; see ExportCommand.h.
#include "ExportCommand.h"

#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <functional>

#include "Interruption.h"
#include "OutOfMemory.h"
#include "SaveMessages.h"
#include "ScanMessages.h"
#include "TerminalProgress.h"
#include "scan/formats/NcduExport.h"
#include "scan/formats/ReportFileReader.h"
#include "scan/formats/SavedAnalysis.h"

namespace mox::cli {
namespace {

// Writes what produce makes to the command's output. The text is made once, as it is written:
// a walk or a file read is not done again.
SaveResult Write(const CommandLine& command, const TextProducer& produce) {
  return command.outputFile ? SaveTextToFile(*command.outputFile, produce, false)
                            : SaveTextToDescriptor(STDOUT_FILENO, "standard output", produce);
}

// An export read and written again, item by item as it streams in.
int RunReexport(const CommandLine& command, const NcduExportInfo& info) {
  ReportFileResult read;
  const SaveResult saved = Write(command, [&](const std::function<bool(std::string_view)>& write) {
    NcduExport exporter(info, write);
    read = FeedReportFile(command.directory, exporter, {}, {}, &exporter);
    return read.failure == ReportFileResult::Failure::None && exporter.Flush();
  });
  // Reading keeps no more than the directories it is in.
  if (saved.outOfMemory) return OutOfMemory(0);
  if (read.failure != ReportFileResult::Failure::None)
    return SayReadFailure(command.directory, read);
  return SaySaved(saved);
}

}  // namespace

int RunExport(const CommandLine& command, const std::string& version, const TreeWalk& walk) {
  const NcduExportInfo info{version, static_cast<std::int64_t>(std::time(nullptr))};
  if (NamesReportFile(command.directory)) return RunReexport(command, info);
  TerminalProgress progress(STDERR_FILENO);
  const ExcludedNames excluded(command.excluded);
  ReadErrorMessages readErrors(progress);
  const ScanOptions options = CommandScanOptions(command, progress, excluded, readErrors);
  const std::string root = RootOf(command.directory);
  NcduExportResult exported;
  // The walk runs once, as the text is written: its pieces are not made again.
  const SaveResult saved = Write(command, [&](const std::function<bool(std::string_view)>& write) {
    SetProgressLineShown(options.progress != nullptr && progress.InPlace());
    exported = ExportTree(root, info, options, write, walk);
    progress.Finish();
    SetProgressLineShown(false);
    return exported.totals.rootError == 0 && !exported.totals.outOfMemory && !exported.writeFailed;
  });
  const ScanTotals& totals = exported.totals;
  if (totals.outOfMemory || saved.outOfMemory) return OutOfMemory(totals.directories);
  if (SayRootError(totals, root)) return 1;
  if (const int status = SaySaved(saved); status != 0) return status;
  SayDeniedDirectories(totals);
  return totals.failedDirectories > 0 ? 1 : 0;
}

}  // namespace mox::cli
