// The walk's options and messages of a command; see ScanMessages.h.
#include "ScanMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"
#include "scan/walk/WalkRoot.h"

namespace mox::cli {

// Turns the command line into options for the walk, and the outcome of a walk or a report file's
// reading into lines on standard error. The options point to the caller's progress, excluded names
// and error sink, which must therefore outlive the walk. Error lines during the walk first finish
// the progress line; where progress is written as plain lines, that also writes the count so far.
void ReadErrorMessages::DirectoryUnreadable(std::string_view path, int error) {
  progress_.Finish();
  const std::string shown = EscapeControlBytes(path);
  std::fprintf(stderr, "moxtally-report: cannot read %s: %s\n", shown.c_str(),
               std::strerror(error));
}

FileCounting CommandCounting(const CommandLine& command) {
  // The first value is the option reversed: --count-links makes it false.
  return {!command.countLinks, command.diskUsage};
}

ScanOptions CommandScanOptions(const CommandLine& command, TerminalProgress& progress,
                               const ExcludedNames& excluded, ReadErrorMessages& readErrors) {
  ScanOptions options;
  options.masks = command.masks;
  options.counting = CommandCounting(command);
  if (!excluded.Empty()) options.excluded = &excluded;
  // An explicit choice on the command line wins; only without one does the terminal test decide.
  options.progress = command.progress.value_or(isatty(STDERR_FILENO) == 1) ? &progress : nullptr;
  options.threads = command.threads;
  options.readErrors = &readErrors;
  return options;
}

bool NamesReportFile(const std::string& name) {
  struct stat st;
  // stat follows symbolic links, so a link to a directory is walked, while a FIFO or a device is
  // read as a report file.
  return stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string RootOf(const std::string& directory) {
  return AbsoluteRoot(directory);
}

bool SayRootError(const ScanTotals& totals, const std::string& root) {
  // The error is an errno value, so 0 means the root was read.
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

void SayLargestSumPassed(const ScanTotals& totals) {
  // An empty path means that no sum passed the limit.
  if (totals.largestSumPassedIn.empty()) return;
  std::fprintf(stderr, "moxtally-report: %s holds more than %s bytes; its sums stop there\n",
               EscapeControlBytes(totals.largestSumPassedIn).c_str(),
               GroupDigits(kLargestSum).c_str());
}

}  // namespace mox::cli
