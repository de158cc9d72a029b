// What a file adds to a report's sums (its bytes, the file count and the mask sums): the
// choice a report is made with, and the two questions every source of files answers by it
// (FileTally.h). The walk takes it with its options (ScanOptions) and hands it to whoever lists
// a directory (DirectoryListing), an export read back counts its files by it, and the report
// keeps it (Report.h), so a report window keeps the choice it was made with, as it keeps its
// display mode.
#pragma once

#include <cstdint>
#include <string>

namespace mox {

struct FileCounting {
  // A file with several names (hard links) counts once, at its first name in the walk's
  // depth-first order; later names add nothing. Off: every name counts, as du -l does.
  bool linksOnce = true;
  // The space allocated to a file on the disk (st_blocks of 512 bytes), as du counts by
  // default, instead of its apparent size (the bytes it holds, as du --apparent-size).
  bool allocatedBytes = false;

  // The bytes a file of these sizes adds.
  std::uint64_t BytesOf(std::uint64_t apparentBytes, std::uint64_t allocated) const {
    return allocatedBytes ? allocated : apparentBytes;
  }
  // Whether a file with this many names counts only where no earlier name of it has: it is
  // then known by its identity (device and inode).
  bool ByIdentity(std::uint64_t links) const { return linksOnce && links > 1; }

  bool operator==(const FileCounting&) const = default;

  // What is counted, in words: "apparent sizes and each file once", "allocated sizes and
  // every name", ... (a saved report names a counting other than the default by them).
  std::string Description() const {
    return std::string(allocatedBytes ? "allocated" : "apparent") + " sizes and " +
           (linksOnce ? "each file once" : "every name");
  }
  // What differs from the default, for a title: "allocated sizes", "every name", both, or
  // nothing.
  std::string Difference() const {
    std::string text = allocatedBytes ? "allocated sizes" : "";
    if (!linksOnce) text.append(text.empty() ? "" : ", ").append("every name");
    return text;
  }
};

}  // namespace mox
