// The button bar: the raised strip and a button up, down and disabled, pixel by pixel (the
// print button at x 86); the commands each button posts; press, drag and release with the
// capture; latching and push buttons; a button whose picture is missing; and what a screen
// reader finds, asked through the toolkit's accessibility as one asks: a tool bar whose
// buttons are push buttons named by their bubble texts.
#include "AccessibleProbe.h"
#include "BarTestSupport.h"

namespace mox::widgets_test {
namespace {

// The print button: rectangle (86, 3, 120, 31), its 28 by 22 picture.
constexpr int kPrint = 0;

TEST_F(BarTest, IsAsWideAsTheScreenAndPaintsARaisedStrip) {
  EXPECT_EQ(bar->GetClientRect(),
            (RECT{0, 0, platform::GetSystemMetrics(platform::SM_CXSCREEN), 34}));
  const QImage image = GrabClient(bar);
  const int r = image.width() - 1;
  for (int x : {0, 5, 300, r}) {
    EXPECT_EQ(At(image, x, 0), kWhite) << x;
    EXPECT_EQ(At(image, x, 33), kBlack) << x;
    EXPECT_EQ(At(image, x, 32), kShadow) << x;
    EXPECT_EQ(At(image, x, 1), kLightGrey) << x;
  }
  EXPECT_EQ(At(image, 165, 15), kLightGrey);  // the wider gap before help
}

TEST_F(BarTest, AnUpButtonHasItsBorderPictureLightAndShadow) {
  const QImage image = GrabClient(bar);
  // The black border over columns 86 to 119 and rows 3 to 30.
  for (int y : {3, 15, 30}) {
    EXPECT_EQ(At(image, 86, y), kBlack) << y;
    EXPECT_EQ(At(image, 119, y), kBlack) << y;
  }
  for (int x : {86, 100, 119}) {
    EXPECT_EQ(At(image, x, 3), kBlack) << x;
    EXPECT_EQ(At(image, x, 30), kBlack) << x;
  }
  EXPECT_EQ(At(image, 85, 15), kLightGrey);
  EXPECT_EQ(At(image, 120, 15), kLightGrey);
  ExpectPictureAt(image, 88, 5, "PRINTICON");
  // White along column 87 and row 4; two pixels of shadow along columns 117 and 118 and
  // rows 28 and 29; light grey where the picture ends before them.
  for (int y : {4, 15, 28}) EXPECT_EQ(At(image, 87, y), kWhite) << y;
  for (int x : {87, 100, 117}) EXPECT_EQ(At(image, x, 4), kWhite) << x;
  for (int y : {5, 15, 28}) EXPECT_EQ(At(image, 118, y), kShadow) << y;
  for (int y : {5, 15, 27}) EXPECT_EQ(At(image, 117, y), kShadow) << y;
  for (int x : {87, 100, 118}) EXPECT_EQ(At(image, x, 29), kShadow) << x;
  for (int x : {88, 100, 117}) EXPECT_EQ(At(image, x, 28), kShadow) << x;
  EXPECT_EQ(At(image, 116, 15), kLightGrey);
  EXPECT_EQ(At(image, 100, 27), kLightGrey);
}

TEST_F(BarTest, APressedButtonIsDrawnDownAtOnceAndPostsItsCommandOnRelease) {
  GrabClient(bar);
  MousePress(bar, Centre(Button(kPrint)));
  EXPECT_TRUE(Button(kPrint).down);
  EXPECT_EQ(platform::Window::GetCapture(), bar);
  // Drawn through a client DC, not by invalidation.
  EXPECT_FALSE(bar->GetUpdateRect(nullptr));
  const QImage down = GrabClient(bar);
  ExpectPictureAt(down, 89, 6, "PRINTICON");
  for (int y : {4, 15, 29}) EXPECT_EQ(At(down, 87, y), kShadow) << y;
  for (int x : {87, 100, 118}) EXPECT_EQ(At(down, x, 4), kShadow) << x;
  EXPECT_EQ(At(down, 88, 15), kLightGrey);
  // No lower-right shadow.
  for (const POINT p : {POINT{118, 15}, POINT{117, 15}, POINT{100, 29}, POINT{100, 28}})
    EXPECT_EQ(At(down, p.x, p.y), kLightGrey) << p.x << "," << p.y;

  MouseRelease(bar, Centre(Button(kPrint)));
  EXPECT_FALSE(Button(kPrint).down);
  EXPECT_EQ(platform::Window::GetCapture(), nullptr);
  EXPECT_TRUE(parent.commands.empty());  // posted, not sent
  ProcessEvents();
  EXPECT_EQ(parent.commands, (std::vector<int>{1001}));
  const QImage up = GrabClient(bar);
  ExpectPictureAt(up, 88, 5, "PRINTICON");
  EXPECT_EQ(At(up, 118, 15), kShadow);
}

TEST_F(BarTest, EachButtonPostsItsCommandToTheParent) {
  for (int i = 0; i < static_cast<int>(kProgramButtons.size()); ++i) {
    Click(Centre(Button(i)));
    ProcessEvents();
  }
  EXPECT_EQ(parent.commands, (std::vector<int>{1001, 102, 1002, 104, 105, 107}));
}

TEST_F(BarTest, DraggingOutDrawsTheButtonUpAndOnlyAReleaseInsidePosts) {
  const POINT inside = Centre(Button(kPrint));
  const POINT outside{300, 15};
  MousePress(bar, inside);
  MouseMove(bar, outside);
  EXPECT_FALSE(Button(kPrint).down);
  EXPECT_EQ(g_bubble, nullptr);  // no bubble while a button is held
  MouseMove(bar, inside);
  EXPECT_TRUE(Button(kPrint).down);
  MouseRelease(bar, inside);
  ProcessEvents();
  EXPECT_EQ(parent.commands, (std::vector<int>{1001}));

  // Pressed, then released outside the button (and outside the bar): nothing is sent.
  parent.commands.clear();
  MousePress(bar, inside);
  MouseRelease(bar, POINT{100, 80});
  ProcessEvents();
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_FALSE(Button(kPrint).down);
  EXPECT_EQ(At(GrabClient(bar), 118, 15), kShadow);  // drawn up
}

TEST_F(BarTest, APressBesideTheButtonsCapturesAndTheReleaseOnlyEndsTheCapture) {
  MousePress(bar, POINT{400, 15});
  EXPECT_TRUE(bar->Captured());
  EXPECT_EQ(platform::Window::GetCapture(), bar);
  // With the mouse button held, the buttons passed over show their bubbles.
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  EXPECT_EQ(g_bubble->CurrentButton(), &Button(kPrint));
  MouseRelease(bar, Centre(Button(kPrint)));
  ProcessEvents();
  EXPECT_FALSE(bar->Captured());
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_FALSE(Button(kPrint).down);
}

TEST_F(BarTest, DisabledButtonsAreDimmedIgnorePressesAndShowNoBubble) {
  GrabClient(bar);
  bar->DisableAllButtons();
  RECT update{};
  ASSERT_TRUE(bar->GetUpdateRect(&update));
  EXPECT_EQ(update, bar->GetClientRect());
  const QImage dimmed = GrabClient(bar);
  // The picture combined with the light-grey brush; the border and edges as they were.
  ExpectPictureAt(dimmed, 88, 5, "PRINTICON", kLightGrey);
  EXPECT_EQ(At(dimmed, 86, 15), kBlack);
  EXPECT_EQ(At(dimmed, 87, 15), kWhite);
  EXPECT_EQ(At(dimmed, 118, 15), kShadow);

  for (int i = 0; i < static_cast<int>(kProgramButtons.size()); ++i) {
    MouseMove(bar, Centre(Button(i)));
    Click(Centre(Button(i)));
    EXPECT_FALSE(Button(i).down);
  }
  ProcessEvents();
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_EQ(g_bubble, nullptr);

  bar->EnableAllButtons();
  ExpectPictureAt(GrabClient(bar), 88, 5, "PRINTICON");
  Click(Centre(Button(kPrint)));
  ProcessEvents();
  EXPECT_EQ(parent.commands, (std::vector<int>{1001}));
}

TEST_F(BarTest, ALatchingButtonPostsAtEveryPressAndFlipsItsState) {
  // Class names other than "Button" (in any letter case) make latching buttons.
  bar->AddButton("BUTTON", 7, 300, 3, 34, 28, "OPTICON", "OPTICON", "Y", "Y", "Push");
  bar->AddButton("Latch", 8, 340, 3, 34, 28, "OPTICON", "OPTICON", "Y", "N", "Latch");
  BarButton& push = Button(6);
  BarButton& latch = Button(7);
  EXPECT_TRUE(push.push);
  EXPECT_FALSE(latch.push);
  EXPECT_TRUE(latch.bevel);
  EXPECT_FALSE(latch.outline);
  EXPECT_EQ(latch.Inset(), 1);

  MousePress(bar, Centre(latch));
  EXPECT_TRUE(latch.down);
  ProcessEvents();
  EXPECT_EQ(parent.commands, (std::vector<int>{8}));  // at the press
  MouseRelease(bar, Centre(latch));
  ProcessEvents();
  EXPECT_TRUE(latch.down);  // a release changes nothing
  EXPECT_EQ(parent.commands, (std::vector<int>{8}));
  Click(Centre(latch));
  ProcessEvents();
  EXPECT_FALSE(latch.down);
  EXPECT_EQ(parent.commands, (std::vector<int>{8, 8}));
}

TEST_F(BarTest, AButtonWithoutItsPictureShowsItsBackgroundOnly) {
  bar->AddButton("Button", 9, 300, 3, 34, 28, "NOSUCHPICTURE", "NOSUCHPICTURE", "Y", "Y", "None");
  bar->Invalidate();
  const QImage image = GrabClient(bar);
  EXPECT_EQ(At(image, 300, 15), kBlack);
  for (int x : {301, 302, 316, 331, 332}) EXPECT_EQ(At(image, x, 15), kLightGrey) << x;
  EXPECT_EQ(At(image, 316, 4), kLightGrey);
}

TEST_F(BarTest, AScreenReaderFindsTheButtonsByTheirBubbleTexts) {
  using platform::testing::AccessibleRole;
  const platform::testing::AccessibleNode client = platform::testing::AccessibleClient(bar);
  EXPECT_EQ(client.role, AccessibleRole::ToolBar);
  EXPECT_EQ(client.name, "Button bar");
  const std::vector<platform::testing::AccessibleNode> buttons =
      platform::testing::AccessibleParts(bar);
  ASSERT_EQ(buttons.size(), kProgramButtons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].role, AccessibleRole::Button);
    EXPECT_EQ(buttons[i].name, kProgramButtons[i].text);
    RECT onScreen = Button(static_cast<int>(i)).rect;
    bar->ClientToScreen(&onScreen);
    EXPECT_EQ(buttons[i].screenRect, onScreen);
    EXPECT_FALSE(buttons[i].disabled);
  }
  bar->DisableAllButtons();
  EXPECT_TRUE(platform::testing::AccessibleParts(bar)[0].disabled);
  bar->EnableAllButtons();
  EXPECT_FALSE(platform::testing::AccessibleParts(bar)[0].disabled);
}

}  // namespace
}  // namespace mox::widgets_test
