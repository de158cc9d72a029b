// The largest subtrees of a report and their lines; see LargestDirectories.h.
#include "scan/model/LargestDirectories.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <queue>
#include <utility>

#include "scan/model/ReportLines.h"
#include "scan/model/TextHelpers.h"

namespace mox {

// Picks the directories with the largest subtree totals and turns them into aligned text lines.
// The choice is made on directory indices alone, so path strings are built just for ties at the
// cut-off and for the directories chosen. The result owns its paths, and WriteLargestDirectories
// needs nothing else from the model. It prints them in the order given, so the sorting has to be
// done here.
std::vector<LargeDirectory> LargestDirectories(const ReportModel& model, std::uint64_t count) {
  const auto bytes = [&model](DirectoryIndex d) { return model.At(d).subtreeBytes; };
  std::vector<DirectoryIndex> chosen(model.Size());
  std::iota(chosen.begin(), chosen.end(), DirectoryIndex{0});
  PathCursor cursor(model);
  if (count == 0) chosen.clear();
  if (count < chosen.size()) {
    // Every directory above the total of the count-th largest is in; of those at that total,
    // the first in path order fill the places left.
    std::nth_element(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(count - 1),
                     chosen.end(),
                     [&](DirectoryIndex a, DirectoryIndex b) { return bytes(a) > bytes(b); });
    // A count of 0 has emptied chosen and cannot get here, so count - 1 is a valid index. With
    // totals 9, 7, 7, 7, 3 and a count of 3 the threshold is 7: the 9 stays, and two places are
    // left for the three sevens.
    const std::uint64_t threshold = bytes(chosen[count - 1]);
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                [&](DirectoryIndex d) { return bytes(d) <= threshold; }),
                 chosen.end());
    // At least 1, because at most count - 1 directories lie above the threshold. The tied.top()
    // below therefore never meets an empty heap.
    const size_t room = count - chosen.size();
    std::priority_queue<std::pair<std::string, DirectoryIndex>> tied;  // the last path on top
    for (DirectoryIndex d = 0; d < model.Size(); ++d) {
      if (bytes(d) != threshold) continue;
      const std::string_view path = cursor.PathOf(d);
      if (tied.size() < room) {
        // The heap stores its own copy of the path, and never holds more than room of them however
        // many directories tie.
        tied.emplace(path, d);
      } else if (path < tied.top().first) {
        tied.pop();
        tied.emplace(path, d);
      }
    }
    for (; !tied.empty(); tied.pop()) chosen.push_back(tied.top().second);
  }

  std::vector<LargeDirectory> largest;
  largest.reserve(chosen.size());
  for (const DirectoryIndex d : chosen)
    largest.push_back({bytes(d), std::string(cursor.PathOf(d))});
  // Neither nth_element nor the heap leaves the chosen directories in their final order.
  std::sort(largest.begin(), largest.end(), [](const LargeDirectory& a, const LargeDirectory& b) {
    return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path;
  });
  return largest;
}

std::string ReadableSize(std::uint64_t bytes, bool powersOf1000) {
  static constexpr const char* kBinary[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  static constexpr const char* kDecimal[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  // The limit is 1000 for both bases, so 1000 to 1023 bytes read "1.0 KiB" in powers of 1024, not
  // a four-digit figure.
  if (bytes < 1000) return std::to_string(bytes) + " B";
  const double base = powersOf1000 ? 1000.0 : 1024.0;
  double figure = static_cast<double>(bytes);
  size_t unit = 0;
  // Up a unit while the figure, to one decimal, would show 1000 or more.
  for (figure /= base; figure >= 999.95 && unit + 1 < std::size(kBinary); figure /= base) ++unit;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", figure, (powersOf1000 ? kDecimal : kBinary)[unit]);
  return text;
}

bool WriteLargestDirectories(const std::vector<LargeDirectory>& directories, bool powersOf1000,
                             const std::function<bool(std::string_view)>& write) {
  // The widest exact figure must be known before the first line is written, hence a pass of its
  // own. It also keeps the padding 2 + widest - exact.size() from going below 2.
  size_t widest = 0;
  for (const LargeDirectory& d : directories)
    widest = std::max(widest, GroupDigits(d.bytes).size());
  std::string line;
  for (const LargeDirectory& d : directories) {
    const std::string readable = ReadableSize(d.bytes, powersOf1000);
    const std::string exact = GroupDigits(d.bytes);
    line.assign(9 - std::min<size_t>(readable.size(), 9), ' ');
    line.append(readable).append(2 + widest - exact.size(), ' ').append(exact).append("  ");
    line.append(d.path).push_back('\n');
    if (!write(line)) return false;
  }
  return true;
}

}  // namespace mox
