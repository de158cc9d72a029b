// The comparison command; see CompareCommand.h.
#include "CompareCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "OutOfMemory.h"
#include "ScanMessages.h"
#include "TextOutput.h"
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

// A side of the comparison, read or scanned, and its name for the messages.
struct Side {
  std::string name;
  std::optional<ReportFile> saved;
  std::optional<Report> scanned;
  const ReportModel& Model() const { return saved ? saved->Model() : scanned->Model(); }
  const FileCounting& Counting() const { return saved ? saved->Counting() : scanned->Counting(); }
  // A saved report was counted when it was made; an export and a scan are counted now.
  bool CountedAlready() const {
    return saved && saved->Format() == ReportFileFormat::SavedAnalysis;
  }
};

// Reads a saved report or an ncdu export (whose files count as counting says); 0, or the exit
// status once it has said why not.
int ReadSide(const FileCounting& counting, Side& side) {
  ReportFileResult read = LoadReportFile(side.name, counting);
  if (!read.report) return SayReadFailure(side.name, read);
  side.saved = std::move(read.report);
  return 0;
}

// What NEW is: the directory to scan (its root), or none for a report file.
std::optional<std::string> NewRoot(const Side& older, const std::string& newName, int& status) {
  if (!newName.empty()) {
    if (DirectoryError(newName) != 0) return std::nullopt;
    return RootOf(newName);
  }
  const std::string& oldName = older.name;
  const std::string root(older.saved->Root());
  if (root.empty()) {
    std::fprintf(stderr, "moxtally-report: %s names no directory to scan; give NEW\n",
                 oldName.c_str());
    status = 2;
  } else if (!IsAbsolutePath(root)) {
    // Named as it was typed, by an earlier build: from here it may be another directory.
    std::fprintf(stderr,
                 "moxtally-report: %s names its root relative to where it was made (%s); give "
                 "the directory to compare with\n",
                 oldName.c_str(), root.c_str());
    status = 2;
  } else if (const int error = DirectoryError(root); error != 0) {
    std::fprintf(stderr, "moxtally-report: cannot read '%s', the root of %s: %s\n", root.c_str(),
                 oldName.c_str(), std::strerror(error));
    status = 1;
  }
  return root;
}

// Reads OLD and reads or scans NEW, each counted so that the two match where they can: a side
// counted already (a saved report) decides how the other is counted, unless the command says
// how; the command's way otherwise. 0, or the exit status once it has said why not.
int ReadBothSides(const CommandLine& command, const ScanRunner& scan, Side& older, Side& newer,
                  std::uint64_t& directories) {
  const bool countingGiven = command.countLinks || command.diskUsage;
  const FileCounting given = CommandCounting(command);
  older.name = *command.compareWith;
  if (const int status = ReadSide(given, older); status != 0) return status;
  directories = older.Model().Size();
  const FileCounting counting = older.CountedAlready() && !countingGiven ? older.Counting() : given;

  int status = 0;
  const std::optional<std::string> root = NewRoot(older, command.directory, status);
  if (status != 0) return status;
  if (root) {
    newer.name = *root;
    newer.scanned.emplace(DisplayMode::ByPath, MaskTexts{}, counting);
    if (const int scanned = scan(*root, *newer.scanned); scanned != 0) return scanned;
  } else {
    newer.name = command.directory;
    if (const int read = ReadSide(counting, newer); read != 0) return read;
    // An export OLD is counted again as a saved report NEW was.
    if (newer.CountedAlready() && !older.CountedAlready() && !countingGiven &&
        newer.Counting() != older.Counting()) {
      older.saved.reset();
      if (const int again = ReadSide(newer.Counting(), older); again != 0) return again;
    }
  }
  directories += newer.Model().Size();
  return 0;
}

int Compare(const CommandLine& command, const ScanRunner& scan, std::uint64_t& directories) {
  Side older, newer;
  if (const int status = ReadBothSides(command, scan, older, newer, directories); status != 0)
    return status;
  // Figures counted two ways differ where nothing changed.
  if (older.Counting() != newer.Counting() && !command.force) {
    std::fprintf(stderr,
                 "moxtally-report: %s counts %s; %s counts %s (--force compares them anyway)\n",
                 older.name.c_str(), older.Counting().Description().c_str(), newer.name.c_str(),
                 newer.Counting().Description().c_str());
    return 2;
  }

  CompareOptions options;
  options.subtree = command.subtree;
  options.top = command.top;
  const ReportComparison comparison = CompareReports(older.Model(), newer.Model(), options);
  return WriteCommandText(
      command,
      [&](const std::function<bool(std::string_view)>& write) {
        return WriteComparisonText(comparison, write);
      },
      directories);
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
