// The list box: virtual (a million items from a source cost only the lines in view), owner
// drawing with the item's context, rectangle, action and state, the double-click
// notification, and the own-string operations with LBS_SORT.
#include <gtest/gtest.h>

#include <QListView>
#include <set>

#include "GuiTestHarness.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/Window.h"

namespace mox::platform {
namespace {

// Drives a list box through its methods, window messages and simulated mouse clicks, and checks
// what comes back. The fixture holds the parent window, and each test creates its own list in it
// as child 100, so notifications end up in the parent's record of commands. Text comes either from
// an item source that counts its fetches or from strings the list keeps itself. Draw requests are
// stored by an override during a paint, so a test paints first and reads them afterwards.
class ParentWindow : public Window {
 public:
  std::vector<std::pair<int, int>> commands;  // (id, notification code)
  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    // HIWORD is unsigned; the cast gives a negative code its sign back, so 0xFFFE is stored as -2
    // and not 65534.
    commands.emplace_back(LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)));
    return Window::OnCommand(wParam, lParam);
  }
};

class MillionLines : public ListItemSource {
 public:
  int ItemCount() const override { return count; }
  int count = 1'000'000;
  std::string ItemText(int index) const override {
    ++fetched;
    return "line " + std::to_string(index);
  }
  // Counts calls, not distinct items: the same line fetched twice adds two. Mutable because
  // ItemText is const.
  mutable int fetched = 0;
};

class CountingList : public OwnerDrawListBox {
 public:
  static constexpr int kItemHeight = 16;
  std::vector<DRAWITEMSTRUCT> draws;
  int measures = 0;

  void MeasureItem(MEASUREITEMSTRUCT& measure) override {
    ++measures;
    measure.itemHeight = kItemHeight;
  }
  // The expectations here run for every item drawn, in whichever test paints; the copy is kept for
  // checks after the paint.
  void DrawItem(DRAWITEMSTRUCT& draw) override {
    EXPECT_NE(draw.hDC, nullptr);
    EXPECT_EQ(draw.hwndItem, Handle());
    EXPECT_EQ(draw.rcItem.bottom - draw.rcItem.top, kItemHeight);
    draws.push_back(draw);
  }
  // The set drops repeated draws of an item and sorts, so begin() is the lowest index drawn and
  // rbegin() the highest.
  std::set<UINT> DrawnItems() const {
    std::set<UINT> items;
    for (const DRAWITEMSTRUCT& d : draws) items.insert(d.itemID);
    return items;
  }
};

class ListBoxTest : public testing::GuiTest {
 protected:
  static constexpr int kHeight = 200;

  // The parent must exist before MakeList passes it on; a fatal failure here keeps the test body
  // from running.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(parent_.Create("", "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 260},
                               nullptr));
  }
  bool MakeList(OwnerDrawListBox& list, std::uint32_t style) {
    return list.Create("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 200, kHeight},
                       &parent_, 100);
  }
  // Grabbing renders the viewport at once, without waiting for a paint event. The picture is
  // discarded; the calls to DrawItem are what counts.
  void Paint(OwnerDrawListBox& list) { list.View()->viewport()->grab(); }

  ParentWindow parent_;
};

TEST_F(ListBoxTest, AMillionItemsDrawOnlyTheLinesInView) {
  // Declared before the list, so it is destroyed after the list that points to it.
  MillionLines lines;
  CountingList list;
  ASSERT_TRUE(MakeList(list, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL));
  list.SetItemSource(&lines);
  EXPECT_EQ(list.GetCount(), 1'000'000);
  // With a fixed height one measurement serves all million items.
  EXPECT_EQ(list.measures, 1);
  // 200 / 16 gives 12 whole lines; two more allow for lines cut at the top and bottom, 14 in all.
  const std::size_t visible = kHeight / CountingList::kItemHeight + 2;

  // The rows are laid out a batch at a pass of the event loop; they show once all are.
  ASSERT_TRUE(WaitUntil([&] {
    // Each try paints again, because draws fills only during a paint.
    Paint(list);
    return !list.draws.empty();
  }));
  std::set<UINT> drawn = list.DrawnItems();
  EXPECT_LE(drawn.size(), visible);
  EXPECT_EQ(*drawn.begin(), 0u);
  // The count runs from the moment the source was attached, so setting up the list may not read
  // through the texts either.
  EXPECT_LE(lines.fetched, int(visible));

  // Without this the lines from the top would still be in the set, and its lowest index would stay
  // 0.
  list.draws.clear();
  ASSERT_EQ(list.SetTopIndex(700'000), 0);
  Paint(list);
  drawn = list.DrawnItems();
  ASSERT_FALSE(drawn.empty());
  EXPECT_LE(drawn.size(), visible);
  EXPECT_GE(*drawn.begin(), 700'000u);
  EXPECT_LE(*drawn.rbegin(), 700'000u + visible);
  EXPECT_EQ(list.GetTopIndex(), 700'000);
  EXPECT_EQ(list.GetText(999'999), "line 999999");
  // The last valid index is 999,999; one past it yields empty text.
  EXPECT_EQ(list.GetText(1'000'000), "");
}

// WS_BORDER is a one-pixel line in the window text colour round the list, as the platform
// draws it, and its client area is inside it.
TEST_F(ListBoxTest, ABorderIsOnePlainLine) {
  OwnerDrawListBox list;
  ASSERT_TRUE(MakeList(list, LBS_HASSTRINGS | WS_BORDER));
  list.AddString("one");
  const QImage image = GrabWindow(&list);
  // Halfway down, the side columns are clear of the corners and of the single item at the top.
  const int middle = image.height() / 2;
  EXPECT_EQ(PixelAt(image, 0, middle), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(image, image.width() - 1, middle), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(image, image.width() / 2, image.height() - 1), RGB(0, 0, 0));
  // The columns just inside each side must be neither black, a second line, nor mid-grey, as in a
  // shaded edge.
  for (const int x : {1, image.width() - 2}) {
    EXPECT_NE(PixelAt(image, x, middle), RGB(0, 0, 0)) << x;
    EXPECT_NE(PixelAt(image, x, middle), RGB(128, 128, 128)) << x;
  }
  EXPECT_EQ(list.GetClientRect(), (RECT{0, 0, 198, kHeight - 2}));
}

TEST_F(ListBoxTest, DrawIsCalledWithTheActionAndTheSelectedState) {
  CountingList list;
  ASSERT_TRUE(MakeList(list, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VSCROLL));
  for (const char* text : {"[-a-]", "[-c-]", "Path"}) list.AddString(text);
  EXPECT_EQ(list.measures, 3);  // a variable list measures every item
  // Selected before the only paint, since every stored draw is checked for its state.
  ASSERT_EQ(list.SetCurSel(1), 1);
  EXPECT_EQ(list.GetCurSel(), 1);
  Paint(list);
  ASSERT_EQ(list.DrawnItems(), (std::set<UINT>{0, 1, 2}));
  for (const DRAWITEMSTRUCT& draw : list.draws) {
    EXPECT_EQ(draw.CtlType, ODT_LISTBOX);
    EXPECT_EQ(draw.CtlID, 100u);
    EXPECT_TRUE(draw.itemAction & ODA_DRAWENTIRE);
    EXPECT_EQ((draw.itemState & ODS_SELECTED) != 0, draw.itemID == 1);
    // Unscrolled, the three items start at 0, 16 and 32.
    EXPECT_EQ(draw.rcItem.top, int(draw.itemID) * CountingList::kItemHeight);
  }
}

// As a native list box: only the left button selects, and only its double click notifies
// the parent; right and middle clicks leave the list as it was.
TEST_F(ListBoxTest, OnlyTheLeftButtonSelectsAndItsDoubleClickNotifiesTheParent) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    // A new list for each button, so a selection made by the left one cannot carry over.
    CountingList list;
    ASSERT_TRUE(MakeList(list, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL));
    list.AddString("[-a-]");
    list.AddString("Path");
    RECT item;
    ASSERT_TRUE(list.GetItemRect(1, &item));
    const POINT inItem{item.left + 5, item.top + 5};
    // The parent is shared by all three rounds, so its record is emptied before the clicks.
    parent_.commands.clear();
    MouseClick(&list, inItem, button);
    MouseDoubleClick(&list, inItem, button);
    const bool left = button == Qt::LeftButton;
    EXPECT_EQ(list.GetCurSel(), left ? 1 : LB_ERR);
    // Looks for the pair anywhere in the record, so other commands and their order do not matter.
    auto notified = [&](int code) {
      const auto& commands = parent_.commands;
      return std::find(commands.begin(), commands.end(), std::make_pair(100, code)) !=
             commands.end();
    };
    EXPECT_EQ(notified(LBN_DBLCLK), left);
    EXPECT_EQ(notified(LBN_SELCHANGE), left);
  }
}

TEST_F(ListBoxTest, OwnStringsSortInsertDeleteAndReportErrors) {
  OwnerDrawListBox list;
  ASSERT_TRUE(MakeList(list, LBS_SORT | LBS_HASSTRINGS | WS_VSCROLL));
  EXPECT_EQ(list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("pear")), 0);
  EXPECT_EQ(list.AddString("Apple"), 0);
  EXPECT_EQ(list.AddString("banana"), 1);
  // The order is now Apple, apple, banana, pear: case does not separate the first two.
  EXPECT_EQ(list.AddString("apple"), 1);            // after the equal text
  EXPECT_EQ(list.InsertString(-1, "aardvark"), 4);  // inserting never sorts
  EXPECT_EQ(list.SendMessage(LB_GETCOUNT), 5);
  char buffer[32] = {};
  // The result is the length without the terminating null, 6 for "banana".
  EXPECT_EQ(list.SendMessage(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_STREQ(buffer, "banana");
  EXPECT_EQ(list.SendMessage(LB_GETTEXTLEN, 3), 4);
  // Five items end at index 4, so 5 is the first invalid one.
  EXPECT_EQ(list.SendMessage(LB_GETTEXT, 5, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
  EXPECT_EQ(list.SendMessage(LB_SETCURSEL, 3), 3);
  EXPECT_EQ(list.SendMessage(LB_GETCURSEL), 3);
  // Returns the number of items left, and the later ones move down by one.
  EXPECT_EQ(list.DeleteString(0), 4);
  EXPECT_EQ(list.GetText(0), "apple");
  EXPECT_EQ(list.DeleteString(9), LB_ERR);
  const int stops[] = {10};
  EXPECT_TRUE(list.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)));
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  // An empty list must also get through a paint.
  Paint(list);
}

}  // namespace
}  // namespace mox::platform
