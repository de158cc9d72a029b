// The comparison command; see CompareCommand.h.
#include "CompareCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "OutOfMemory.h"
#include "ScanMessages.h"
#include "scan/compare/ComparisonText.h"
#include "scan/compare/ReportComparison.h"
#include "scan/formats/ReportFileReader.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/walk/WalkRoot.h"

namespace mox::cli {
namespace {

// 0 when name is a directory, else the errno that says why not.
int DirectoryError(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// The model a side is compared from, read or scanned.
struct Side {
  std::optional<ReportFile> saved;
  std::optional<Report> scanned;
  const ReportModel& Model() const { return saved ? saved->Model() : scanned->Model(); }
};

// Reads a saved report or an ncdu export (whose files count as the command says); 0, or the
// exit status once it has said why not.
int ReadSide(const std::string& name, const FileCounting& counting, Side& side) {
  ReportFileResult read = LoadReportFile(name, counting);
  if (!read.report) return SayReadFailure(name, read);
  side.saved = std::move(read.report);
  return 0;
}

int Compare(const CommandLine& command, const ScanRunner& scan, std::uint64_t& directories) {
  const std::string& oldName = *command.compareWith;
  const FileCounting counting = CommandCounting(command);
  Side older, newer;
  if (const int status = ReadSide(oldName, counting, older); status != 0) return status;
  directories = older.Model().Size();

  const std::string& newName = command.directory;
  std::string root;
  if (newName.empty()) {
    root = older.saved->Root();
    if (root.empty()) {
      std::fprintf(stderr, "moxtally-report: %s names no directory to scan; give NEW\n",
                   oldName.c_str());
      return 2;
    }
    // Named as it was typed, by an earlier build: from here it may be another directory.
    if (!IsAbsolutePath(root)) {
      std::fprintf(stderr,
                   "moxtally-report: %s names its root relative to where it was made (%s); give "
                   "the directory to compare with\n",
                   oldName.c_str(), root.c_str());
      return 2;
    }
    if (const int error = DirectoryError(root); error != 0) {
      std::fprintf(stderr, "moxtally-report: cannot read '%s', the root of %s: %s\n", root.c_str(),
                   oldName.c_str(), std::strerror(error));
      return 1;
    }
  } else if (DirectoryError(newName) == 0) {
    root = RootOf(newName);
  }
  if (!root.empty()) {
    newer.scanned.emplace();
    if (const int status = scan(root, *newer.scanned); status != 0) return status;
  } else if (const int status = ReadSide(newName, counting, newer); status != 0) {
    return status;
  }
  directories += newer.Model().Size();

  CompareOptions options;
  options.subtree = command.subtree;
  options.top = command.top;
  const ReportComparison comparison = CompareReports(older.Model(), newer.Model(), options);
  const TextProducer produce = [&](const std::function<bool(std::string_view)>& write) {
    return WriteComparisonText(comparison, write);
  };
  const SaveResult saved = command.outputFile
                               ? SaveTextToFile(*command.outputFile, produce)
                               : SaveTextToDescriptor(STDOUT_FILENO, "standard output", produce);
  if (saved.outOfMemory) return OutOfMemory(directories);
  if (!saved.ok) {
    std::fprintf(stderr, "moxtally-report: %s\n", saved.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunCompare(const CommandLine& command, const ScanRunner& scan) {
  std::uint64_t directories = 0;
  try {
    return Compare(command, scan, directories);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(directories);
  }
}

}  // namespace mox::cli
