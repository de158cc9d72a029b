// The tab strip's arithmetic: rows, stretched tab width, strip height, grown dialog.
#include "settings/TabLayout.h"

#include <algorithm>

namespace mox {

TabRows LayOutTabRows(int tabCount, int widestLabel, int gapWidth, int groupWidth) {
  TabRows rows;
  rows.rowStarts = {0};
  if (tabCount <= 0) return rows;

  // Tabs go into a row while the next one, with its gap, still fits; the row starts half a
  // gap in.
  int used = gapWidth / 2;
  bool wrapped = false;
  for (int i = 0; i < tabCount; ++i) {
    if (widestLabel + gapWidth + used > groupWidth) {
      rows.rowStarts.push_back(i);
      ++rows.rowCount;
      used = gapWidth / 2;
      wrapped = true;
    }
    used += widestLabel + gapWidth;
    if (!wrapped) ++rows.tabsPerRow;
  }

  if (rows.tabsPerRow == 0) {
    // Not even one tab fits: one tab a row, each as wide as the placeholder allows.
    rows.tabsPerRow = 1;
    rows.rowCount = tabCount;
    rows.rowStarts.clear();
    for (int i = 0; i < tabCount; ++i) rows.rowStarts.push_back(i);
  }
  const int n = rows.tabsPerRow;
  rows.tabWidth = std::max(0, ((1 - n) * gapWidth + groupWidth) / n - 1);
  return rows;
}

int TabStripHeight(int rowHeight, int rowCount) {
  return (rowHeight + 6) * rowCount + 6;
}

platform::RECT GrownDialogRect(platform::RECT window, int stripHeight, int rowCount,
                               int screenHeight) {
  window.bottom += stripHeight;
  window.left += kTabRowShift * (1 - rowCount);
  if (window.left < 0) {
    window.right += -window.left;
    window.left = 0;
  }
  if (window.bottom > screenHeight) {
    const int overshoot = window.bottom - screenHeight;
    window.top -= overshoot;
    window.bottom -= overshoot;
  }
  return window;
}

}  // namespace mox
