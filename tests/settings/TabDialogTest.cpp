// The tabbed dialog engine and its painting: set-up grows the dialog by the strip and moves
// the controls down, the page area is the placeholder; the tabs and the page frame by their
// pixels, the TabTitle over the selected label with its focus mark; clicks select through
// the hit rectangles of the last paint; rows come to the front; notifications, OK, Cancel,
// a tab without a page and the tabs-only mode.
#include <gtest/gtest.h>

#include "TabDialogTestSupport.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogUnits.h"
#include "settings/TabDialogRegistry.h"
#include "settings/TabLayout.h"

namespace mox {
namespace {

using namespace platform;
using settings_test::InClient;
using settings_test::MeasuresOf;
using settings_test::RecordingTabDialog;
using settings_test::Shown;
using settings_test::StripMeasures;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(140, 140, 140);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kFocusMark = RGB(128, 128, 128);

class TabDialogTest : public platform::testing::GuiTest {
 protected:
  // A click in the middle of the hit rectangle of tab index.
  void ClickTab(TabDialog& dialog, int index) {
    const TabStrip& strip = dialog.Strip();
    for (std::size_t i = 0; i < strip.drawnTabIndex.size(); ++i) {
      if (strip.drawnTabIndex[i] != index) continue;
      const RECT& r = strip.tabRects[i];
      MouseClick(&dialog, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      ProcessEvents();
      return;
    }
    ADD_FAILURE() << "tab " << index << " was not drawn";
  }
  static QImage Painted(TabDialog& dialog) {
    ProcessEvents();
    return GrabClient(&dialog);
  }
};

// One row of four tabs: the dialog grows by T + 12 and keeps its width and place; every
// control moves down by the strip and by the dialog frame, and the page area is the
// placeholder's rectangle.
TEST_F(TabDialogTest, SetUpGrowsTheDialogByTheStripAndMovesTheControlsDown) {
  RecordingTabDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const DialogBaseUnits units = dialog.BaseUnits();
  const StripMeasures m = MeasuresOf(dialog);
  const int strip = m.t + 12;
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);

  const RECT client = dialog.GetClientRect();
  EXPECT_EQ(client.right, MulDiv(215, units.x, 4));
  EXPECT_EQ(client.bottom, MulDiv(148, units.y, 8) + strip);
  const RECT window = dialog.GetWindowRect();
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 0);

  const RECT ok = InClient(dialog, dialog.GetDlgItem(IDOK));
  EXPECT_EQ(ok.left, MulDiv(97, units.x, 4) + frame);
  EXPECT_EQ(ok.top, MulDiv(130, units.y, 8) + frame + strip);
  EXPECT_EQ(ok.right - ok.left, MulDiv(50, units.x, 4));
  Window* placeholder = dialog.GetDlgItem(IDC_PAGE_PLACEHOLDER);
  EXPECT_FALSE(Shown(placeholder));
  EXPECT_EQ(dialog.Strip().pageRect, InClient(dialog, placeholder));

  const int groupWidth = MulDiv(196, units.x, 4);
  int widest = 0;
  for (const char* label : {"General", "Sort", "Font", "Masks"})
    widest = std::max(widest, settings_test::MeasureInDialogFont(&dialog, label).cx);
  const TabRows rows = LayOutTabRows(4, widest, m.gap, groupWidth);
  EXPECT_EQ(dialog.Strip().tabsPerRow, 4);
  EXPECT_EQ(dialog.Strip().rowCount, 1);
  EXPECT_EQ(dialog.Strip().tabWidth, rows.tabWidth);
  EXPECT_EQ(dialog.Strip().rowStarts, std::vector<int>{0});
}

// The strip by its pixels: the selected tab raised with the doubled highlight and shadow and
// open towards the page, the others single, the page frame, the TabTitle over the label with
// its focus mark.
TEST_F(TabDialogTest, PaintingDrawsTheTabsAndThePageFrameLineByLine) {
  RecordingTabDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  const QImage image = Painted(dialog);
  const StripMeasures m = MeasuresOf(dialog);
  const TabStrip& strip = dialog.Strip();
  ASSERT_EQ(strip.tabRects.size(), 4u);
  const int y = m.LabelTop(0);
  const int half = m.gap / 2;
  const int w = strip.tabWidth;
  const int mid = y + m.t / 2;

  // Tab 0 (selected) from L0 to R0, tab 1 from R0 to R1.
  const int l0 = m.frameLeft;
  const int r0 = m.frameLeft + w + m.gap;
  const int r1 = r0 + w + m.gap;
  EXPECT_EQ(strip.tabRects[0], (RECT{l0, y, l0 + w + 2 * half, y + m.t + 3}));
  EXPECT_EQ(strip.selectedLabelTop, y);
  EXPECT_EQ(strip.currentTitle, "General");

  struct Pixel {
    const char* what;
    int x, y;
    COLORREF colour;
  };
  const Pixel pixels[] = {
      {"selected: left edge", l0, mid, kBlack},
      {"selected: doubled highlight", l0 + 1, mid, kWhite},
      {"selected: doubled highlight 2", l0 + 2, mid, kWhite},
      {"selected: doubled shadow", r0 - 1, mid, kShadow},
      {"selected: doubled shadow 2", r0 - 2, mid, kShadow},
      {"selected: top", (l0 + r0) / 2, y - 5, kBlack},
      {"selected: top highlight", (l0 + r0) / 2, y - 4, kWhite},
      {"selected: top highlight 2", (l0 + r0) / 2, y - 3, kWhite},
      {"selected: open towards the page", (l0 + r0) / 2, m.top, kFace},
      {"unselected: left edge", r0, mid, kBlack},
      {"unselected: single highlight", r0 + 1, mid, kWhite},
      {"unselected: face inside it", r0 + 2, mid, kFace},
      {"unselected: single shadow", r1 - 1, mid, kShadow},
      {"unselected: face inside the shadow", r1 - 2, mid, kFace},
      {"unselected: top highlight", (r0 + r1) / 2, y - 4, kWhite},
      {"unselected: face under it", (r0 + r1) / 2, y - 3, kFace},
      {"page top under the others", (r0 + r1) / 2, m.top, kBlack},
      {"page top highlight", (r0 + r1) / 2, m.top + 1, kWhite},
      {"page top highlight 2", (r0 + r1) / 2, m.top + 2, kWhite},
      {"page top closed at the row's end", m.frameRight, m.top, kBlack},
      {"frame left", m.frameLeft, m.bottom - 10, kBlack},
      {"frame left highlight", m.frameLeft + 1, m.bottom - 10, kWhite},
      {"frame left highlight 2", m.frameLeft + 2, m.bottom - 10, kWhite},
      {"frame right", m.frameRight, m.bottom - 10, kBlack},
      {"frame right shadow", m.frameRight - 1, m.bottom - 10, kShadow},
      {"frame right shadow 2", m.frameRight - 2, m.bottom - 10, kShadow},
      {"frame bottom", (m.frameLeft + m.frameRight) / 2, m.bottom, kBlack},
      {"frame bottom shadow", (m.frameLeft + m.frameRight) / 2, m.bottom - 1, kShadow},
      {"beside the strip", m.frameRight + 4, mid, kFace},
  };
  for (const Pixel& p : pixels) {
    EXPECT_EQ(PixelAt(image, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
  }

  // The TabTitle lies over the selected label; its mark frames the label while it has the
  // focus and takes the face colour when it loses it.
  TabTitle* title = dialog.Title();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(InClient(dialog, title), (RECT{l0 + 3, y - 4, l0 + w + 2 * half - 3, y + m.t + 3}));
  ASSERT_TRUE(dialog.TitleHasFocus());
  const int labelWidth = settings_test::MeasureInDialogFont(&dialog, "General").cx;
  const int markLeft = l0 + 3 + (w + 2 * half - 6) / 2 - labelWidth / 2 - 4;
  EXPECT_EQ(PixelAt(image, markLeft, mid), kFocusMark);
  EXPECT_EQ(PixelAt(image, markLeft + 1, mid), kFace);
  dialog.GetDlgItem(IDOK)->SetFocus();
  EXPECT_FALSE(dialog.TitleHasFocus());
  EXPECT_EQ(PixelAt(Painted(dialog), markLeft, mid), kFace);
}

TEST_F(TabDialogTest, ClicksSelectThroughTheHitRectanglesOfTheLastPaint) {
  RecordingTabDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  Painted(dialog);
  ASSERT_EQ(dialog.events, std::vector<std::string>{"+General"});

  ClickTab(dialog, 2);
  EXPECT_EQ(dialog.CurrentTab(), 2);
  EXPECT_EQ(dialog.PreviousTabIndex(), 0);
  EXPECT_TRUE(Shown(dialog.GetDlgItem(IDC_CHOOSE_FONT)));
  EXPECT_FALSE(Shown(dialog.GetDlgItem(IDC_SAVE_SETTINGS_NOW)));
  EXPECT_EQ(dialog.Window::GetFocus(), dialog.Title());
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"+General", "-General", "+Font"}));
  Painted(dialog);
  EXPECT_EQ(dialog.Strip().currentTitle, "Font");

  // The slanted top above the label does not respond, nor does the selected tab.
  const RECT sort = dialog.Strip().tabRects[1];
  MouseClick(&dialog, POINT{(sort.left + sort.right) / 2, sort.top - 2});
  ClickTab(dialog, 2);
  EXPECT_EQ(dialog.CurrentTab(), 2);
  EXPECT_EQ(dialog.events.size(), 3u);
}

TEST_F(TabDialogTest, OkTellsTheSelectedTabOnceCancelNeverAndTheDialogLeavesTheRegistry) {
  for (const int end : {IDOK, IDCANCEL}) {
    RecordingTabDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(FindTabDialog(dialog.Handle()), &dialog);
    dialog.SelectTab(1);
    dialog.events.clear();
    dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(end), 0);
    EXPECT_EQ(dialog.Result(), end);
    EXPECT_EQ(dialog.events,
              end == IDOK ? std::vector<std::string>{"-Sort"} : std::vector<std::string>{});
    EXPECT_EQ(FindTabDialog(dialog.Handle()), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(IDC_SORT_BY_SIZE), nullptr);  // the pages are gone
  }
  // A dialog that goes without either leaves the registry all the same.
  HWND handle = nullptr;
  {
    RecordingTabDialog dialog;
    ASSERT_TRUE(dialog.Create());
    handle = dialog.Handle();
    dialog.DestroyWindow();
  }
  EXPECT_EQ(FindTabDialog(handle), nullptr);
}

TEST_F(TabDialogTest, NextAndPreviousWrapAndASingleTabStays) {
  RecordingTabDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.PreviousTab();
  EXPECT_EQ(dialog.CurrentTab(), 3);
  dialog.NextTab();
  EXPECT_EQ(dialog.CurrentTab(), 0);

  RecordingTabDialog single({"Only"}, {"PREF-GENERAL"});
  ASSERT_TRUE(single.Create());
  single.NextTab();
  single.PreviousTab();
  EXPECT_EQ(single.CurrentTab(), 0);
  EXPECT_EQ(single.events, std::vector<std::string>{"+Only"});
}

// A tab whose page template is missing is drawn and selectable and shows no controls; the
// other pages still come back.
TEST_F(TabDialogTest, ATabWithoutItsTemplateShowsNothingAndTheOthersStillWork) {
  RecordingTabDialog dialog({"General", "Gone", "Masks"},
                            {"PREF-GENERAL", "NO-SUCH", "PREF-MASKS"});
  ASSERT_TRUE(dialog.Create());
  ASSERT_EQ(dialog.Pages()->pages.size(), 2u);
  dialog.SelectTab(1);
  EXPECT_EQ(dialog.CurrentTab(), 1);
  EXPECT_FALSE(Shown(dialog.GetDlgItem(IDC_SAVE_SETTINGS_NOW)));
  dialog.SelectTab(2);
  EXPECT_TRUE(Shown(dialog.GetDlgItem(IDC_MASK1)));
}

TEST_F(TabDialogTest, TabsOnlyBuildsTheFirstPageAndKeepsItShown) {
  RecordingTabDialog dialog({"General", "Sort", "Font", "Masks"},
                            {"PREF-GENERAL", "PREF-SORT", "PREF-FONT", "PREF-MASKS"}, true);
  ASSERT_TRUE(dialog.Create());
  ASSERT_EQ(dialog.Pages()->pages.size(), 1u);
  dialog.SelectTab(2);
  EXPECT_EQ(dialog.CurrentTab(), 2);
  EXPECT_TRUE(Shown(dialog.GetDlgItem(IDC_SAVE_SETTINGS_NOW)));
  EXPECT_EQ(dialog.GetDlgItem(IDC_CHOOSE_FONT), nullptr);
}

// Seven tabs over a narrow placeholder take several rows: the dialog grows by
// (T + 6) per row + 6 and widens to the left by 8 per row beyond the first; a tab in a back
// row brings its row next to the page, and each back row's page edge stands 8 pixels
// further right.
TEST_F(TabDialogTest, SeveralRowsWidenTheDialogAndATabInABackRowComesToTheFront) {
  std::optional<DialogTemplate> frame = ResourceFile::Program().Dialog(IDD_PREFERENCES);
  ASSERT_TRUE(frame);
  frame->x = 40;
  frame->y = 20;
  for (DialogItemTemplate& item : frame->items)
    if (item.id == IDC_PAGE_PLACEHOLDER) item.cx = 90;
  RecordingTabDialog dialog(*frame,
                            {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"},
                            {"PREF-GENERAL", "", "", "", "", "", ""});
  ASSERT_TRUE(dialog.Create());
  const TabStrip& strip = dialog.Strip();
  const int rows = strip.rowCount;
  ASSERT_GE(rows, 3);
  const DialogBaseUnits units = dialog.BaseUnits();
  const StripMeasures m = MeasuresOf(dialog);
  const RECT window = dialog.GetWindowRect();
  EXPECT_EQ(window.left, MulDiv(40, units.x, 4) - 8 * (rows - 1));
  EXPECT_EQ(dialog.GetClientRect().bottom, MulDiv(148, units.y, 8) + (m.t + 6) * rows + 6);
  EXPECT_EQ(dialog.GetClientRect().right, MulDiv(215, units.x, 4) + 8 * (rows - 1));

  ASSERT_TRUE(ShowAndActivate(&dialog));
  Painted(dialog);
  const std::vector<int> before = strip.rowStarts;
  const int back = before[1];  // the first tab of the row behind the front one
  ClickTab(dialog, back);
  EXPECT_EQ(dialog.CurrentTab(), back);
  std::vector<int> rotated(before.begin() + 1, before.end());
  rotated.push_back(before[0]);
  EXPECT_EQ(strip.rowStarts, rotated);
  const QImage image = Painted(dialog);
  EXPECT_EQ(strip.drawnTabIndex.front(), back);
  EXPECT_EQ(strip.tabRects.front().top, m.LabelTop(0));
  EXPECT_EQ(strip.selectedLabelTop, m.LabelTop(0));
  for (int k = 1; k < rows; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(PixelAt(image, m.frameRight + 8 * k, m.bottom - 8 * k - 4), kBlack);
    EXPECT_EQ(PixelAt(image, m.frameRight + 8 * k - 1, m.bottom - 8 * k - 4), kShadow);
  }
}

}  // namespace
}  // namespace mox
