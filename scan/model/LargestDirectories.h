// What is big in a scanned tree: the directories with the largest subtree totals, largest
// first, for a terminal (moxtally-report --top N). Each line holds the total in a unit people
// read, the exact bytes and the path as the report writes it:
//     1.2 GiB  1,288,490,188  /srv/data/
// Equal totals come in the byte order of their paths, so the answer is the same whatever
// order the file system lists its directories in. The lines end with LF: they are a display,
// not a saved report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/model/ReportModel.h"

namespace mox {

struct LargeDirectory {
  std::uint64_t bytes = 0;  // its subtree total
  std::string path;         // as the report's lines show it
};

// The count directories of model with the largest subtree totals (all of them when it holds
// fewer), largest first. Memory and time grow with the model's directories and the paths of
// the count chosen, never with their square.
std::vector<LargeDirectory> LargestDirectories(const ReportModel& model, std::uint64_t count);

// bytes in a unit people read, with one decimal: "512 B", "1.2 KiB" ... "16.0 EiB" in powers
// of 1024, or with powersOf1000 "1.3 kB" ... "18.4 EB". The figure stays under 1000, so
// the text is never wider than 9 characters.
std::string ReadableSize(std::uint64_t bytes, bool powersOf1000);

// Writes the lines of directories, piece by piece, through write; false once write is.
bool WriteLargestDirectories(const std::vector<LargeDirectory>& directories, bool powersOf1000,
                             const std::function<bool(std::string_view)>& write);

}  // namespace mox
