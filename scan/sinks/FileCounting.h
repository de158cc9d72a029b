// What a file adds to a report's sums (its bytes, the file count and the mask sums): the
// choice a report is made with. The walk takes it with its options (ScanOptions) and hands it
// to whoever lists a directory (DirectoryListing); the report keeps it (Report.h), so a report
// window keeps the choice it was scanned with, as it keeps its display mode.
#pragma once

namespace mox {

struct FileCounting {
  // A file with several names (hard links) counts once, at its first name in the walk's
  // depth-first order; later names add nothing. Off: every name counts, as du -l does.
  bool linksOnce = true;
  // The space allocated to a file on the disk (st_blocks of 512 bytes), as du counts by
  // default, instead of its apparent size (the bytes it holds, as du --apparent-size).
  bool allocatedBytes = false;

  bool operator==(const FileCounting&) const = default;
};

}  // namespace mox
