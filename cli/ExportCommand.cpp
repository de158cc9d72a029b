// The export command; see ExportCommand.h.
#include "ExportCommand.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>

#include "Interruption.h"
#include "OutOfMemory.h"
#include "ScanMessages.h"
#include "TerminalProgress.h"
#include "scan/formats/NcduExport.h"
#include "scan/formats/SavedAnalysis.h"

namespace mox::cli {

int RunExport(const CommandLine& command, const std::string& version) {
  TerminalProgress progress(STDERR_FILENO);
  const ScanOptions options = CommandScanOptions(command, progress);
  NcduExportInfo info;
  info.programVersion = version;
  info.timestamp = static_cast<std::int64_t>(std::time(nullptr));

  NcduExportResult exported;
  // The walk runs once, as the text is written: its pieces are not made again.
  const TextProducer produce = [&](const std::function<bool(std::string_view)>& write) {
    SetProgressLineShown(options.progress != nullptr);
    exported = ExportTree(command.directory, info, options, write);
    progress.Finish();
    SetProgressLineShown(false);
    return exported.totals.rootError == 0 && !exported.totals.outOfMemory && !exported.writeFailed;
  };
  const SaveResult saved = command.outputFile
                               ? SaveTextToFile(*command.outputFile, produce, false)
                               : SaveTextToDescriptor(STDOUT_FILENO, "standard output", produce);
  const ScanTotals& totals = exported.totals;
  if (totals.outOfMemory || saved.outOfMemory) return OutOfMemory(totals.directories);
  if (SayRootError(totals, command.directory)) return 1;
  if (!saved.ok) {
    std::fprintf(stderr, "moxtally-report: %s\n", saved.error.c_str());
    return 1;
  }
  SayDeniedDirectories(totals);
  return 0;
}

}  // namespace mox::cli
