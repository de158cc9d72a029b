// The arithmetic of a tabbed dialog's tab strip, apart from any window: how many tabs fit in
// a row above the page placeholder, how many rows they take, how wide each tab is once the
// row is stretched to the placeholder, how tall the strip is, and where the dialog goes
// once it has grown by the strip. TabDialog's set-up feeds it the measured label widths
// and the metrics of the dialog font; its results are in pixels.
#pragma once

#include <vector>

#include "platform/graphics/GdiTypes.h"

namespace mox {

// Each row after the first stands this many pixels further right, and the dialog widens to
// the left by as much per row.
inline constexpr int kTabRowShift = 8;

struct TabRows {
  int tabsPerRow = 0;          // tabs in a full row (the first row)
  int rowCount = 1;            // rows of tabs
  std::vector<int> rowStarts;  // the first tab of each row, first row first
  int tabWidth = 0;            // width of every tab's label area, stretched to the row
};

// Lays tabCount tabs of widestLabel pixels, gapWidth apart, out in rows of groupWidth
// pixels, and stretches them so that a full row fills the width: with n tabs per row,
// n * (tabWidth + 1) + (n - 1) * gapWidth is at most groupWidth and less than n short of it.
// A placeholder too narrow for even one tab gets one tab per row, as wide as it allows.
TabRows LayOutTabRows(int tabCount, int widestLabel, int gapWidth, int groupWidth);

// Height of the strip above the page: (rowHeight + 6) per row and 6 more.
int TabStripHeight(int rowHeight, int rowCount);

// The dialog's window rectangle grown by the strip: stripHeight taller, widened to the left
// by kTabRowShift per row beyond the first (kept at x >= 0 by growing to the right instead),
// and moved up where its bottom would pass screenHeight.
platform::RECT GrownDialogRect(platform::RECT window, int stripHeight, int rowCount,
                               int screenHeight);

}  // namespace mox
