// The comparison command; see CompareCommand.h.
#include "CompareCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "ComparisonText.h"
#include "ReportComparison.h"
#include "SavedAnalysis.h"
#include "SavedReport.h"

namespace mox::cli {
namespace {

// Reports a failed read on standard error and returns its exit status.
int ReadFailure(const std::string& name, const SavedReportResult& result) {
  if (result.failure == SavedReportResult::Failure::NotSavedReport) {
    std::fprintf(stderr, "moxtally-report: %s is not a saved report (line %llu)\n", name.c_str(),
                 static_cast<unsigned long long>(result.line));
    return 2;
  }
  std::fprintf(stderr, "moxtally-report: cannot read '%s': %s\n", name.c_str(),
               std::strerror(result.error));
  return 1;
}

// 0 when name is a directory, else the errno that says why not.
int DirectoryError(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Scans root and reads the result back as the saved report it would be written as, so a
// directory compares exactly as its saved report would.
int ScanNewer(const std::string& root, const ScanRunner& scan, std::optional<SavedReport>& out) {
  Report report(3);  // unsorted: the order does not matter here, and costs nothing to keep
  if (const int status = scan(root, report); status != 0) return status;
  SavedReportResult read = ParseSavedReport(SavedAnalysisText(report.Lines(), report.Fields()));
  if (!read.report) {
    std::fprintf(
        stderr,
        "moxtally-report: the scan of %s wrote a line that cannot be read back (line %llu)\n",
        root.c_str(), static_cast<unsigned long long>(read.line));
    return 1;
  }
  out = std::move(read.report);
  return 0;
}

}  // namespace

int RunCompare(const CommandLine& command, const ScanRunner& scan) {
  const std::string& oldName = *command.compareWith;
  SavedReportResult older = ReadSavedReport(oldName);
  if (!older.report) return ReadFailure(oldName, older);

  std::optional<SavedReport> newer;
  const std::string& newName = command.directory;
  if (newName.empty()) {
    const std::string root(older.report->Root());
    if (root.empty()) {
      std::fprintf(stderr, "moxtally-report: %s names no directory to scan; give NEW\n",
                   oldName.c_str());
      return 2;
    }
    if (const int error = DirectoryError(root); error != 0) {
      std::fprintf(stderr, "moxtally-report: cannot read '%s': %s\n", root.c_str(),
                   std::strerror(error));
      return 1;
    }
    if (const int status = ScanNewer(root, scan, newer); status != 0) return status;
  } else if (DirectoryError(newName) == 0) {
    const std::string root = newName.back() == '/' ? newName : newName + "/";
    if (const int status = ScanNewer(root, scan, newer); status != 0) return status;
  } else {
    SavedReportResult read = ReadSavedReport(newName);
    if (!read.report) return ReadFailure(newName, read);
    newer = std::move(read.report);
  }

  CompareOptions options;
  options.subtree = command.subtree;
  options.top = command.top;
  const ReportComparison comparison = CompareReports(*older.report, *newer, options);
  const TextProducer produce = [&](const std::function<bool(std::string_view)>& write) {
    return WriteComparisonText(comparison, write);
  };
  const SaveResult saved = command.outputFile
                               ? SaveTextToFile(*command.outputFile, produce)
                               : SaveTextToDescriptor(STDOUT_FILENO, "standard output", produce);
  if (!saved.ok) {
    std::fprintf(stderr, "moxtally-report: %s\n", saved.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace mox::cli
