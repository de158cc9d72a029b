// The display mode of a report: 1 sorted by path, 2 sorted by size, 3 unsorted, 4 compact.
// Every decision the program takes on the mode is one of the three tests below, so any
// other value behaves exactly as mode 1.
#pragma once

namespace mox {

inline bool UsesSizeLayout(int displayMode) {
  return displayMode == 2;
}
inline bool UsesCompactLayout(int displayMode) {
  return displayMode == 4;
}
inline bool IsUnsortedMode(int displayMode) {
  return displayMode == 3 || displayMode == 4;
}

}  // namespace mox
