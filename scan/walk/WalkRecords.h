// What a walk hands its consumers as it goes, whoever listed its directories: each directory
// numbered in the order it is entered and, once finished, its record (ReportSink.h); a
// directory that could not be read, entered and finished at once; each group of a listing's
// files counted into its directory's figures and the sink's sums by the one rule of what a file
// adds (FileTally.h), a file with several names once, at its first name in the order the groups
// come; a finished directory's subtree bytes,
// which stop at the largest sum; and the two progress texts (ScanObservers.h). The engine's walk
// (DirectoryScanner) and the replay of a walk listed by the ranks of an MPI job make their calls
// through it, so both hand the sinks the same calls with the same figures.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "scan/sinks/FileTally.h"
#include "scan/sinks/ReportSink.h"
#include "scan/walk/DirectoryListing.h"
#include "scan/walk/DirectoryScanner.h"
#include "scan/walk/ScanObservers.h"

namespace mox {

class WalkRecords {
 public:
  // Counts into report's sums and totals with the options' masks and counting; shows progress
  // through options.progress (none when null).
  WalkRecords(ReportSink& report, const ScanOptions& options, ScanTotals& totals)
      : report_(report),
        sums_(report.Sums()),
        tally_(options.masks, options.counting, sums_),
        progress_(options.progress),
        totals_(totals) {}

  // The rule the files are counted by: the masks and counting the listings measure with.
  const FileTally& Tally() const { return tally_; }

  // Hands the report a directory entered below parent; returns its number.
  DirectoryIndex Enter(DirectoryIndex parent, std::string_view name);
  void Finish(const DirectoryRecord& record);
  // A directory that could not be read: entered and finished at once, 0 bytes and 0 files.
  void AddDenied(DirectoryIndex parent, std::string_view name);

  // Adds a group of files (their sums, mask sums when masks are set, and the files with
  // several names, each counted at its first name only) to a directory's own figures and to
  // the sums.
  void CountGroup(const FileGroup& group, const MaskSums* masks, std::span<const LinkedFile> linked,
                  std::uint64_t& ownFiles, std::uint64_t& ownBytes);
  // The subtree bytes of the directory at path: its own and its subdirectories', stopping at
  // the largest sum (the first directory to reach it is named in the totals).
  std::uint64_t SubtreeBytes(std::uint64_t ownBytes, std::uint64_t childBytes,
                             std::string_view path);

  // Pane 1 the path being entered (control bytes as \xHH), pane 2 the file count.
  void ShowEntering(std::string_view path);
  // The same for a path known to hold control bytes or not (a walk knows it from the parent's
  // path and the name, and need not read a deep path whole).
  void ShowEntering(std::string_view path, bool controlBytes);
  void ShowFileCount();

 private:
  ReportSink& report_;
  ReportSums& sums_;
  FileTally tally_;  // and the files with several names counted so far
  ProgressSink* const progress_;
  ScanTotals& totals_;
  DirectoryIndex nextIndex_ = 0;
};

}  // namespace mox
