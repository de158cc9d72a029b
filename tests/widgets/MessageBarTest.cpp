// The message bar: pane texts (pane numbers, the 99-byte bound that keeps a long path's
// end and never splits a UTF-8 character), the repaint rectangles, texts clipped to their
// panes so that a new text leaves nothing of the last one on the screen, the raised strip
// with its sunken panes on the light-grey background, the close it ignores, and the panes a
// screen reader finds, asked through the toolkit's accessibility: texts named by what they
// show.
#include "AccessibleProbe.h"
#include "GuiTestHarness.h"
#include "platform/graphics/SystemMetrics.h"
#include "widgets/MessageBar.h"

namespace mox {
namespace {

using platform::COLORREF;
using platform::RECT;
using platform::RGB;

class MessageBarTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(parent_.Create("BarParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{40, 40, 740, 340}, nullptr));
    bar = new MessageBar(&parent_);
    ASSERT_TRUE(platform::IsWindow(bar->Handle()));
    bar->MoveWindow(0, 100, 640, 27, true);
    ProcessEvents();
  }
  void TearDown() override {
    platform::ResetSysColors();
    parent_.DestroyWindow();
    GuiTest::TearDown();
  }

  platform::Window parent_;
  MessageBar* bar = nullptr;
};

TEST(MessageBarTextTest, ShortTextsAreKeptWholeLongOnesKeepTheirEnd) {
  EXPECT_EQ(MessageBar::FitPaneText(""), "");
  const std::string exact(99, 'x');
  EXPECT_EQ(MessageBar::FitPaneText(exact), exact);
  std::string path;
  for (int i = 0; i < 20; ++i) path += "/directory" + std::to_string(i);
  path += "/last/";
  const std::string kept = MessageBar::FitPaneText(path);
  EXPECT_EQ(kept.size(), 99u);
  EXPECT_EQ(kept, path.substr(path.size() - 99));
  EXPECT_TRUE(kept.ends_with("/directory19/last/"));
}

TEST(MessageBarTextTest, NeverCutsInsideAUtf8Character) {
  // "é" is two bytes: 100 of them put the cut inside one character whichever way.
  for (const std::string unit : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x93\x81"}) {
    std::string text;
    while (text.size() < 300) text += unit;
    const std::string kept = MessageBar::FitPaneText(text);
    EXPECT_LE(kept.size(), 99u);
    EXPECT_GT(kept.size(), 99u - unit.size());
    EXPECT_EQ(kept.size() % unit.size(), 0u);
    EXPECT_EQ(kept.substr(0, unit.size()), unit);
  }
}

TEST(MessageBarTextTest, StrayContinuationBytesDoNotEmptyThePane) {
  const std::string stray(300, '\x80');
  const std::string kept = MessageBar::FitPaneText(stray);
  EXPECT_EQ(kept.size(), 96u);
}

TEST_F(MessageBarTest, PanesOneAndTwoAreSelectedByNumberEveryOtherNumberIsPaneThree) {
  bar->SetPaneText(1, "one");
  bar->SetPaneText(2, "two");
  EXPECT_EQ(bar->PaneText(1), "one");
  EXPECT_EQ(bar->PaneText(2), "two");
  for (int pane : {0, 3, 4, -1, 99}) {
    bar->SetPaneText(pane, "three " + std::to_string(pane));
    EXPECT_EQ(bar->PaneText(3), "three " + std::to_string(pane));
  }
  EXPECT_EQ(bar->PaneText(1), "one");
  EXPECT_EQ(bar->PaneText(2), "two");
  bar->SetPaneText(1, "");
  EXPECT_EQ(bar->PaneText(1), "");
}

TEST_F(MessageBarTest, SetPaneTextInvalidatesOnlyThatPanesInterior) {
  const int b = bar->GetClientRect().bottom;
  ASSERT_EQ(b, 25);
  EXPECT_EQ(MessageBar::PaneRepaintRect(0, b), (RECT{11, 5, 298, b - 6}));
  EXPECT_EQ(MessageBar::PaneRepaintRect(1, b), (RECT{311, 5, 458, b - 6}));
  EXPECT_EQ(MessageBar::PaneRepaintRect(2, b), (RECT{471, 5, 578, b - 6}));
  bar->ValidateRect(nullptr);
  bar->SetPaneText(2, "File Count : 12");
  RECT update{};
  ASSERT_TRUE(bar->GetUpdateRect(&update));
  EXPECT_EQ(update, (RECT{311, 5, 458, b - 6}));
}

// A text longer than its pane stops at the pane's edge: the next pane stays empty.
TEST_F(MessageBarTest, ALongTextIsClippedToItsPane) {
  std::string path;
  for (int i = 0; i < 8; ++i) path += "/gjpqy-directory" + std::to_string(i);
  bar->SetPaneText(1, path);
  bar->SetPaneText(2, path);
  bar->Invalidate();  // the whole bar, as when it is uncovered
  const QImage image = GrabClient(bar);
  const int b = bar->GetClientRect().bottom;
  int inkInPaneOne = 0;
  for (int y = 0; y < b; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const COLORREF c = platform::testing::GuiTest::PixelAt(image, x, y);
      const bool ink = platform::GetRValue(c) < 128 && c != RGB(0, 0, 0);
      const bool frameRow = y <= 4 || y >= b - 6;
      if (!ink || frameRow) continue;
      const bool inPaneOne = x >= 11 && x < 298;
      const bool inPaneTwo = x >= 311 && x < 458;
      ASSERT_TRUE(inPaneOne || inPaneTwo || x == 10 || x == 310) << x << "," << y;
      inkInPaneOne += inPaneOne ? 1 : 0;
    }
  }
  EXPECT_GT(inkInPaneOne, 200);
}

// What the screen shows after SetPaneText is what a full repaint shows: nothing of a
// longer text before it (its end, its descenders) stays behind.
TEST_F(MessageBarTest, ANewTextLeavesNothingOfTheOneBefore) {
  auto screen = [&] {
    ProcessEvents();
    return GrabFromScreen(bar);
  };
  bar->SetPaneText(1, "Ready. Double-click a drive, or Path to type a directory, to analyse it.");
  bar->SetPaneText(2, "File Count : 1234567890123456789012345678901234567890");
  bar->Invalidate();
  screen();
  bar->SetPaneText(1, "/usr/");
  bar->SetPaneText(2, "File Count : 12");
  const QImage updated = screen();
  bar->Invalidate();
  const QImage repainted = screen();
  ASSERT_FALSE(updated.isNull());
  ASSERT_EQ(updated.size(), repainted.size());
  int differing = 0;
  for (int y = 0; y < updated.height(); ++y)
    for (int x = 0; x < updated.width(); ++x)
      differing += updated.pixel(x, y) != repainted.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(MessageBarTest, PaintsARaisedStripWithThreeSunkenPanes) {
  const QImage image = GrabClient(bar);
  const int b = bar->GetClientRect().bottom;
  const int r = bar->GetClientRect().right;
  auto at = [&](int x, int y) { return platform::testing::GuiTest::PixelAt(image, x, y); };
  const COLORREF grey = RGB(192, 192, 192), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const COLORREF shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW);
  EXPECT_EQ(at(5, 0), white);
  EXPECT_EQ(at(r - 1, 0), white);
  EXPECT_EQ(at(5, b - 1), black);
  EXPECT_EQ(at(5, b - 2), shadow);
  EXPECT_EQ(at(5, 10), grey);
  for (int left : {10, 310, 470}) {
    const int right = left == 10 ? 300 : left == 310 ? 460 : 580;
    EXPECT_EQ(at(left + 20, 3), black) << left;      // top edge, dark
    EXPECT_EQ(at(left + 20, 4), shadow) << left;     // and its shadow below
    EXPECT_EQ(at(left, 10), shadow) << left;         // left edge
    EXPECT_EQ(at(left + 20, b - 6), white) << left;  // bottom edge, light
    EXPECT_EQ(at(right, 10), white) << left;         // right edge
    EXPECT_EQ(at(left + 20, 12), grey) << left;      // empty pane
  }
}

TEST_F(MessageBarTest, TextsAreDrawnOnLightGreyAndShadowsFollowTheSystemColour) {
  const int index = platform::COLOR_BTNSHADOW;
  const COLORREF green = RGB(0, 128, 0);
  platform::SetSysColors(1, &index, &green);
  bar->SetPaneText(1, "WWWWWWWWWW");
  bar->Invalidate();
  const QImage image = GrabClient(bar);
  // Dark text (smoothed at its edges) on light grey, nothing else in the pane.
  int ink = 0, other = 0;
  for (int x = 12; x < 290; ++x)
    for (int y = 5; y < 18; ++y) {
      const COLORREF c = platform::testing::GuiTest::PixelAt(image, x, y);
      if (c == RGB(192, 192, 192)) continue;
      const bool greyish = platform::GetRValue(c) == platform::GetGValue(c) &&
                           platform::GetGValue(c) == platform::GetBValue(c);
      ++(greyish && platform::GetRValue(c) < 192 ? ink : other);
    }
  EXPECT_GT(ink, 60);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(platform::testing::GuiTest::PixelAt(image, 50, 4), green);
}

TEST_F(MessageBarTest, IgnoresACloseRequest) {
  bar->SendMessage(platform::WM_CLOSE);
  ProcessEvents();
  EXPECT_TRUE(platform::IsWindow(bar->Handle()));
}

TEST_F(MessageBarTest, AScreenReaderReadsThePanesAsTheyAreNow) {
  using platform::testing::AccessibleRole;
  bar->SetPaneText(1, "Finished.");
  bar->SetPaneText(2, "File Count : 3");
  bar->SetPaneText(3, "2.7 s");
  const platform::testing::AccessibleNode client = platform::testing::AccessibleClient(bar);
  EXPECT_EQ(client.role, AccessibleRole::StatusBar);
  EXPECT_EQ(client.name, "Message bar");
  const std::vector<platform::testing::AccessibleNode> panes =
      platform::testing::AccessibleParts(bar);
  ASSERT_EQ(panes.size(), 3u);
  const char* texts[] = {"Finished.", "File Count : 3", "2.7 s"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(panes[i].role, AccessibleRole::StaticText);
    EXPECT_EQ(panes[i].name, texts[i]);
    const RECT r = MessageBar::PaneRepaintRect(i, bar->GetClientRect().bottom);
    platform::POINT corner{r.left, r.top};
    bar->ClientToScreen(&corner);
    EXPECT_EQ(panes[i].screenRect.left, corner.x);
    EXPECT_EQ(panes[i].screenRect.top, corner.y);
  }

  // What a pane shows now is what it is read as.
  bar->SetPaneText(1, "/home/ann/");
  EXPECT_EQ(platform::testing::AccessibleParts(bar)[0].name, "/home/ann/");
}

}  // namespace
}  // namespace mox
