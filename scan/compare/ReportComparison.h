// The comparison of two reports, directory by directory: what grew, what shrank, what is new
// and what vanished since the older report. Either side is a report model: a saved report read
// back (ReportFile.h) or a directory's walk (Report.h), compared as its saved file would be.
//
// Each directory's figure is its own bytes (its directory line, or the own bytes of its
// compact line), or with `subtree` set its subtree bytes (its subtree line, or the subtree
// bytes of its long compact line; a directory without either holds all its subtree's bytes
// itself). Directories are matched by their path below their report's root, written as the
// reports write it, so a backup's report (of /mnt/backup/home/) compares with the original's
// (of /home/) as well as with itself, and the changes are named by NEW's paths: each path is one
// entry of a table of paths, made of its parent's entry and its last name (the roots share one
// entry), so matching is linear in the number of directories and the bytes of their names. A
// path that a report holds twice (two names written alike, such as a name with a control byte
// and one spelled with its escape) counts as one directory with both figures added. Only the
// changed directories are sorted.
//
// The result is plain data, in the order it is shown: the headless command prints it
// (ComparisonText.h), and a window can show it line by line. Its names point into the two
// models, which must outlive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/model/ReportModel.h"
#include "scan/model/ReportOrder.h"

namespace mox {

// Unreadable: the directory could not be read in one report or both, so its figure there is
// unknown; it is neither grown, shrunk, new nor vanished.
enum class ChangeKind : std::uint8_t { Grown, Shrunk, New, Vanished, Unreadable };

struct DirectoryChange {
  std::uint32_t path = 0;  // the entry of ReportComparison::paths
  ChangeKind kind = ChangeKind::Grown;
  // The directory is in the report, and could not be read there (kind Unreadable). Bits, so
  // that a million changes take no more room for them.
  bool inOld : 1 = true;
  bool inNew : 1 = true;
  bool oldUnreadable : 1 = false;
  bool newUnreadable : 1 = false;
  std::uint64_t oldBytes = 0;  // the compared figure; 0 on the side the directory is absent
  std::uint64_t newBytes = 0;
  // The files beside the figure, where the report holds them (a compact line has no subtree
  // file count); unset on the side the directory is absent.
  std::optional<std::uint64_t> oldFiles;
  std::optional<std::uint64_t> newFiles;

  bool InOld() const { return inOld; }
  bool InNew() const { return inNew; }
  bool Grew() const { return newBytes > oldBytes; }
  std::uint64_t Amount() const { return Grew() ? newBytes - oldBytes : oldBytes - newBytes; }
};

struct ComparisonSummary {
  // All bytes of each report: the sum of every directory's own bytes.
  std::uint64_t oldBytes = 0;
  std::uint64_t newBytes = 0;
  // Every directory of either report falls in exactly one of these. New and vanished ones
  // count whatever their bytes, so an empty new directory is new but shows no change.
  std::uint64_t newDirectories = 0;
  std::uint64_t vanishedDirectories = 0;
  std::uint64_t grownDirectories = 0;
  std::uint64_t shrunkDirectories = 0;
  std::uint64_t unchangedDirectories = 0;
  std::uint64_t unreadableDirectories = 0;  // in either report, whatever the other says
};

struct CompareOptions {
  bool subtree = false;
  std::optional<std::uint64_t> top;  // keep only this many of the largest changes
};

// A path of either report: its parent's entry and its last name as lines show it (the roots'
// entry is NEW's root, without its last '/').
struct ComparedPath {
  std::uint32_t parent = 0;  // kNoPath for the paths at the top
  std::uint32_t nameLength = 0;
  const char* name = nullptr;
};

struct ReportComparison {
  static constexpr std::uint32_t kNoPath = ~std::uint32_t{0};

  // Every directory whose figure changed: largest change first, equal changes in byte order
  // of their paths; only the first `top` of them when that is set. Then every unreadable
  // directory, in byte order of their paths.
  std::vector<DirectoryChange> changes;
  std::uint64_t changedDirectories = 0;  // before `top` cut the list
  ComparisonSummary summary;
  std::vector<ComparedPath> paths;
  NameArena escapedNames;  // names of a walk written with escapes, and NEW's root
  // The roots of the two reports as lines show them (ending in '/'; empty for none).
  std::string oldRoot, newRoot;
  bool stopped = false;  // stop ended the comparison: the result is incomplete

  // Appends the path of change as the reports write it.
  void AppendPath(std::string& out, const DirectoryChange& change) const;
  // Asks for the memory AppendPath reads for the change a few rows on, which the sorted
  // changes scatter: the entry of the path at row + 16, and the name of the one at row + 8.
  void ReadPathSoon(std::size_t row) const;
  // The changes listed, the unreadable directories after them left out.
  std::size_t ListedChanges() const { return changes.size() - summary.unreadableDirectories; }
};

// Throws std::bad_alloc when memory runs out.
ReportComparison CompareReports(const ReportModel& older, const ReportModel& newer,
                                const CompareOptions& options = {}, const StopRequested& stop = {});

}  // namespace mox
