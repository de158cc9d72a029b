// What the directory walk hands its consumers: for each directory it enters, an entry (its
// number, its parent's number and its name), and once the directory and everything below it
// are done, one plain record of its figures. The walk never formats a line: the report model
// (ReportModel.h) keeps the records, and the one layout (ReportLayout.h) makes a line's text
// when it is needed. What the walk counts beside the directories (the mask byte sums, the file
// count) it adds to the sink's ReportSums as it counts; what it is asked to count (the masks,
// how a file counts) comes with its options (ScanOptions), not through the sink.
//
// Order of calls, all on the walking thread:
//   DirectoryEntered(root), then for each subdirectory in the order the walk enters it the
//   same calls recursively, then DirectoryFinished(root). A directory that cannot be read is
//   entered and at once finished, denied. A directory left out (on another file system, gone
//   since its parent was listed, entered already under another name) gets no call at all. A
//   walk that stops (the pump answered Stop, memory ran out) leaves the directories it is in
//   unfinished.
//
// Directories are numbered 0 (the root), 1, 2, ... in the order they are entered, so a
// directory's number is greater than its parent's and the directories below it have the
// numbers that follow its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan/sinks/MaskLimits.h"

namespace mox {

using DirectoryIndex = std::uint32_t;
inline constexpr DirectoryIndex kNoDirectory = ~DirectoryIndex{0};

struct DirectoryEntry {
  DirectoryIndex index = 0;
  DirectoryIndex parent = kNoDirectory;  // kNoDirectory for the root
  // The name as the directory lists it (bytes, control bytes and all); for the root, the
  // root's path as given, ending in '/'.
  std::string_view name;
};

struct DirectoryRecord {
  DirectoryIndex index = 0;
  DirectoryIndex parent = kNoDirectory;
  std::string_view name;
  std::uint64_t ownBytes = 0;  // the files directly in the directory
  std::uint64_t ownFiles = 0;
  std::uint64_t subtreeBytes = 0;  // the directory and everything below it
  std::uint64_t subtreeFiles = 0;
  bool denied = false;  // the directory could not be read: all figures 0
};

// The texts a report's files are matched with, slot by slot; an empty mask is skipped.
using MaskTexts = std::array<std::string, kMaskCount>;

// What a walk counts beside its directories' records: the byte sum of each mask and the files.
struct ReportSums {
  std::array<std::uint64_t, kMaskCount> maskBytes{};
  std::uint64_t fileCount = 0;       // files counted so far in this scan
  std::uint64_t shownFileCount = 0;  // fileCount when the last directory was finished
};

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // The sums the walk adds to.
  virtual ReportSums& Sums() = 0;
  virtual void DirectoryEntered(const DirectoryEntry& entry) = 0;
  virtual void DirectoryFinished(const DirectoryRecord& record) = 0;
};

}  // namespace mox
