// The walk's options and messages of a command; see ScanMessages.h.
#include "ScanMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "scan/walk/WalkRoot.h"

namespace mox::cli {

ScanOptions CommandScanOptions(const CommandLine& command, TerminalProgress& progress) {
  ScanOptions options;
  options.progress = command.progress.value_or(isatty(STDERR_FILENO) == 1) ? &progress : nullptr;
  options.threads = command.threads;
  return options;
}

FileCounting CommandCounting(const CommandLine& command) {
  FileCounting counting;
  counting.linksOnce = !command.countLinks;
  counting.allocatedBytes = command.diskUsage;
  return counting;
}

bool NamesReportFile(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string RootOf(const std::string& directory) {
  return AbsoluteRoot(directory);
}

bool SayRootError(const ScanTotals& totals, const std::string& root) {
  if (totals.rootError == 0) return false;
  std::fprintf(stderr, "moxtally-report: cannot read %s: %s\n", root.c_str(),
               std::strerror(totals.rootError));
  return true;
}

void SayDeniedDirectories(const ScanTotals& totals) {
  if (totals.deniedDirectories == 0) return;
  std::fprintf(stderr, "moxtally-report: %llu %s could not be read\n",
               static_cast<unsigned long long>(totals.deniedDirectories),
               totals.deniedDirectories == 1 ? "directory" : "directories");
}

int SayReadFailure(const std::string& name, const ReportFileResult& result) {
  std::fprintf(stderr, "moxtally-report: %s\n", ReadFailureText(name, result).c_str());
  return result.failure == ReportFileResult::Failure::Unreadable ? 1 : 2;
}

}  // namespace mox::cli
