// The tab strip's arithmetic: the worked layouts, the stretch that fills a row, a
// placeholder too narrow for one tab, the strip's height and the grown dialog.
#include <gtest/gtest.h>

#include "settings/TabLayout.h"

namespace mox {
namespace {

using platform::RECT;

struct LayoutCase {
  int tabs, widest, gap, group;
  int tabsPerRow, rowCount;
  std::vector<int> rowStarts;
  int tabWidth;
};

TEST(TabLayoutTest, RowsAndStretchedWidthOfTheWorkedLayouts) {
  const LayoutCase cases[] = {
      // Four labels, the widest 40 pixels, "y" 6 wide, placeholder 294: one row.
      {4, 40, 6, 294, 4, 1, {0}, 68},
      // Five labels of 60 in 200: rows of two, the third holding one tab.
      {5, 60, 6, 200, 2, 3, {0, 2, 4}, 96},
      // Exactly full: 3 tabs of 50 with gaps of 10 need 5 + 3 * 60 = 185.
      {3, 50, 10, 185, 3, 1, {0}, 54},
      {4, 50, 10, 184, 2, 2, {0, 2}, 86},
      // Not even one tab fits: one tab a row, as wide as the placeholder allows.
      {3, 120, 6, 100, 1, 3, {0, 1, 2}, 99},
      // No tabs: one empty row.
      {0, 0, 6, 100, 0, 1, {0}, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tabs << " tabs of " << c.widest << " in " << c.group);
    const TabRows rows = LayOutTabRows(c.tabs, c.widest, c.gap, c.group);
    EXPECT_EQ(rows.tabsPerRow, c.tabsPerRow);
    EXPECT_EQ(rows.rowCount, c.rowCount);
    EXPECT_EQ(rows.rowStarts, c.rowStarts);
    EXPECT_EQ(rows.tabWidth, c.tabWidth);
  }
}

TEST(TabLayoutTest, AFullRowFillsThePlaceholderToLessThanOnePixelPerTab) {
  for (int group = 150; group <= 400; group += 7) {
    for (int widest = 10; widest <= 90; widest += 11) {
      const TabRows rows = LayOutTabRows(6, widest, 6, group);
      const int n = rows.tabsPerRow;
      ASSERT_GE(n, 1);
      if (widest + 6 + 3 > group) continue;  // the one-tab-a-row case
      const int used = n * (rows.tabWidth + 1) + (n - 1) * 6;
      EXPECT_LE(used, group) << group << " " << widest;
      EXPECT_GT(used, group - n) << group << " " << widest;
      EXPECT_GE(rows.tabWidth, widest);
    }
  }
}

TEST(TabLayoutTest, TheDialogGrowsByTheStripWidensLeftPerRowAndStaysOnTheScreen) {
  EXPECT_EQ(TabStripHeight(13, 1), 25);  // T + 12 with one row
  EXPECT_EQ(TabStripHeight(13, 3), 63);  // (T + 6) * 3 + 6

  const RECT window{100, 50, 430, 300};
  EXPECT_EQ(GrownDialogRect(window, 25, 1, 768), (RECT{100, 50, 430, 325}));
  EXPECT_EQ(GrownDialogRect(window, 63, 3, 768), (RECT{84, 50, 430, 363}));
  // Left of the screen: starts at 0 with its grown width.
  EXPECT_EQ(GrownDialogRect(RECT{10, 50, 340, 300}, 63, 3, 768), (RECT{0, 50, 346, 363}));
  // Below the screen: moved up by the overshoot.
  EXPECT_EQ(GrownDialogRect(RECT{100, 600, 430, 750}, 25, 1, 768), (RECT{100, 593, 430, 768}));
}

}  // namespace
}  // namespace mox
