// The display mode of a report: the layout of its lines and their order. A report holds its
// mode once (Report.h); the views of its lines, its order and its output read it from there.
// The modes are numbered as the settings and the command line give them (1 sorted by path,
// 2 sorted by size, 3 unsorted, 4 compact); every other number is sorted by path. A report
// sorted again in the desktop program may also be shown largest first, which no number names.
// Every decision the program takes on the mode is one of the tests below.
#pragma once

#include <cstdint>

namespace mox {

enum class DisplayMode : std::uint8_t {
  ByPath = 1,    // path layout, sorted by the lines' text
  BySize = 2,    // size layout, sorted by the byte totals
  Unsorted = 3,  // path layout, in the order the walk finished the directories
  Compact = 4,   // one line a directory, in the order the walk finished them
  LargestFirst,  // size layout, sorted by the byte totals, the largest first
};

// The mode a number of the settings or the command line names.
inline DisplayMode DisplayModeOf(int number) {
  return number >= 2 && number <= 4 ? static_cast<DisplayMode>(number) : DisplayMode::ByPath;
}

inline bool UsesSizeLayout(DisplayMode mode) {
  return mode == DisplayMode::BySize || mode == DisplayMode::LargestFirst;
}
inline bool UsesCompactLayout(DisplayMode mode) {
  return mode == DisplayMode::Compact;
}
inline bool IsUnsortedMode(DisplayMode mode) {
  return mode == DisplayMode::Unsorted || mode == DisplayMode::Compact;
}

}  // namespace mox
