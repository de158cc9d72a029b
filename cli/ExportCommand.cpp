// The export command; see ExportCommand.h.
#include "ExportCommand.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "Interruption.h"
#include "NcduExport.h"
#include "OutOfMemory.h"
#include "SavedAnalysis.h"
#include "TerminalProgress.h"

namespace mox::cli {

int RunExport(const CommandLine& command, const std::string& version) {
  TerminalProgress progress(STDERR_FILENO);
  const bool showProgress = command.progress.value_or(isatty(STDERR_FILENO) == 1);
  ScanOptions options;
  options.progress = showProgress ? &progress : nullptr;
  options.threads = command.threads;
  NcduExportInfo info;
  info.rootName = ExportRootName(command.directory);
  info.programVersion = version;
  info.timestamp = static_cast<std::int64_t>(std::time(nullptr));

  NcduExportResult exported;
  // The walk runs once, as the text is written: its pieces are not made again.
  const TextProducer produce = [&](const std::function<bool(std::string_view)>& write) {
    SetProgressLineShown(showProgress);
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
  // A root that is missing, not a directory or unreadable is a mistake to report, not an
  // export of one unreadable directory.
  if (totals.rootError != 0) {
    std::fprintf(stderr, "moxtally-report: cannot read %s: %s\n", command.directory.c_str(),
                 std::strerror(totals.rootError));
    return 1;
  }
  if (!saved.ok) {
    std::fprintf(stderr, "moxtally-report: %s\n", saved.error.c_str());
    return 1;
  }
  if (totals.deniedDirectories > 0)
    std::fprintf(stderr, "moxtally-report: %llu %s could not be read\n",
                 static_cast<unsigned long long>(totals.deniedDirectories),
                 totals.deniedDirectories == 1 ? "directory" : "directories");
  return 0;
}

}  // namespace mox::cli
