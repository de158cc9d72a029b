// What the files of a tree add to its report, by one rule whichever source hands them over:
// the walk (DirectoryScanner, whose listings measure and sum the files of a stretch by the same
// rule on helper threads, FileCounting.h and MaskMatcher.h, and carry each file with several
// names to it) and an ncdu export read back (NcduExportReader.h), which names every file.
//
// A file adds its apparent or its allocated bytes (FileCounting) to its directory's own
// figures, one to the report's file count, and its bytes to the sum of every mask that occurs
// in its name. While hard links count once, a file with several names counts only at the
// first of them the tally is given, known by its device and inode: a source hands its files
// over in the walk's depth-first order, so that is the first name in the report. Every byte
// sum stays at the largest figure rather than wrap (ByteSums.h).
//
// The tally adds to the sink's sums (ReportSums: the mask sums and the file count) as it
// counts, on the source's thread, with the masks and counting it is made with.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "scan/sinks/ByteSums.h"
#include "scan/sinks/CountedFiles.h"
#include "scan/sinks/FileCounting.h"
#include "scan/sinks/FileSink.h"
#include "scan/sinks/MaskMatcher.h"
#include "scan/sinks/ReportSink.h"

namespace mox {

// A directory's own figures: the files directly in it.
struct OwnFigures {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
};

class FileTally {
 public:
  FileTally(const MaskTexts& masks, const FileCounting& counting, ReportSums& sums);
  FileTally(const FileTally&) = delete;
  FileTally& operator=(const FileTally&) = delete;

  const MaskMatcher& Masks() const { return masks_; }
  const FileCounting& Counting() const { return counting_; }

  // One file as a source names it, counted into own and the report's sums; false when it adds
  // nothing (a later name of a file counted already).
  bool Count(const FileEntry& file, OwnFigures& own);
  // Files that a listing measured and summed by this rule: each with one name (or every name
  // counting), files of them with bytes in all and maskSums for each mask (null when no mask is
  // set).
  void CountSummed(std::uint64_t files, std::uint64_t bytes, const MaskSums* maskSums,
                   OwnFigures& own);
  // A file with several names that a listing measured by this rule (its bytes, and the masks
  // in the name it was listed under); false when an earlier name has counted it.
  bool CountLinked(std::uint64_t device, std::uint64_t inode, std::uint64_t bytes,
                   std::uint8_t maskBits, OwnFigures& own);

 private:
  void Add(OwnFigures& own, std::uint64_t bytes, std::uint8_t maskBits);
  // True the first time a file is given.
  bool FirstName(std::uint64_t device, std::uint64_t inode);

  ReportSums& sums_;
  const MaskMatcher masks_;
  const FileCounting counting_;
  CountedFiles counted_;
  // Devices as the table of counted files keeps them: numbered in the order they come. A tree
  // holds few, and most files are on the device of the one before.
  std::unordered_map<std::uint64_t, std::uint32_t> devices_;
  std::uint64_t lastDevice_ = 0;
  std::uint32_t lastDeviceNumber_ = 0;
};

}  // namespace mox
