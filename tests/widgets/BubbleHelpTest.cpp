// Bubble help: shown at the first move over a button, below it; its yellow body, shadow,
// rounded corners and centred text (also on two lines); moved, not recreated, from button
// to button; hidden by the timer once the pointer has left the bar and at once by a press;
// never activated; a close request goes on to the main window; a failed creation.

#include "BarTestSupport.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/windowing/WindowClass.h"

namespace mox::widgets_test {
namespace {

constexpr int kPrint = 0;
constexpr int kHelp = 1;
constexpr COLORREF kYellow = RGB(255, 255, 128);
constexpr COLORREF kDarkGrey = RGB(64, 64, 64);

class BubbleTest : public BarTest {
 protected:
  // The bubble's window rectangle for a button and a text height and width.
  RECT ExpectedRect(const BarButton& button, int width, int height) {
    POINT corner{button.rect.left, button.rect.bottom + 5};
    bar->ClientToScreen(&corner);
    return RECT{corner.x, corner.y, corner.x + width + 20, corner.y + height + 10};
  }
  // The cell height of a font, on the screen.
  static int CellHeight(const platform::LOGFONT& logFont) {
    platform::Font font(logFont);
    auto dc = platform::DeviceContext::CreateScreenDC();
    dc->SelectObject(&font);
    return dc->GetTextMetrics().tmHeight;
  }
  // The size of text in the bubble's font: a character height of 8 pixels, grown to the cell
  // of the dialog font (8-point "MS Sans Serif") where it would be smaller.
  platform::SIZE TextSize(const std::string& text) {
    platform::LOGFONT logFont{};
    logFont.lfHeight = -8;
    logFont.lfWeight = platform::FW_THIN;
    logFont.lfPitchAndFamily = platform::FF_SWISS | platform::VARIABLE_PITCH;
    logFont.lfQuality = platform::PROOF_QUALITY;
    logFont.SetFaceName("MS Sans Serif");
    const int dialogCell = CellHeight(platform::DialogFontRecord("MS Sans Serif", 8));
    if (CellHeight(logFont) < dialogCell) logFont.lfHeight = dialogCell;
    platform::Font font(logFont);
    auto dc = platform::DeviceContext::CreateScreenDC();
    dc->SelectObject(&font);
    return dc->GetTextExtent(text);
  }
  // The columns and rows of the text's dark pixels between rows top and bottom, with margin
  // columns left out at both sides (to keep clear of the body's rounded outline).
  static RECT InkBounds(const QImage& image, int top, int bottom, int margin) {
    RECT ink{image.width(), image.height(), -1, -1};
    for (int y = top; y < bottom; ++y)
      for (int x = margin; x < image.width() - 2 - margin; ++x) {
        const COLORREF c = At(image, x, y);
        if (c == kYellow || platform::GetRValue(c) > 160) continue;
        ink = RECT{std::min<int>(ink.left, x), std::min<int>(ink.top, y),
                   std::max<int>(ink.right, x), std::max<int>(ink.bottom, y)};
      }
    return ink;
  }
};

TEST_F(BubbleTest, TheFirstMoveOverAButtonShowsItBelowTheButtonAtOnce) {
  ASSERT_TRUE(ShowAndActivate(&parent));
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->GetWindowText(), "Bubble");
  EXPECT_EQ(g_bubble->GetStyle() & WS_POPUP, static_cast<std::uint32_t>(WS_POPUP));
  EXPECT_EQ(g_bubble->GetParent(), nullptr);
  EXPECT_EQ(g_bubble->GetClassName(), g_bubbleClass);
  EXPECT_EQ(g_bubble->CurrentButton(), &Button(kPrint));
  EXPECT_EQ(g_bubble->Line1(), "Print Report");
  const platform::SIZE text = TextSize("Print Report");
  EXPECT_EQ(g_bubble->GetWindowRect(), ExpectedRect(Button(kPrint), text.cx, text.cy));
  // Its text is no smaller than the dialogs' text.
  EXPECT_GE(text.cy, CellHeight(platform::DialogFontRecord("MS Sans Serif", 8)));
  // Never activated, never holding the focus.
  EXPECT_EQ(platform::Window::GetActiveWindow(), &parent);
  EXPECT_NE(platform::Window::GetFocus(), g_bubble);
}

TEST_F(BubbleTest, TheClassSavesBitsOverLightGrey) {
  const platform::WindowClassInfo* info = platform::FindWindowClass(g_bubbleClass);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classStyle, 0x803u);
  EXPECT_EQ(info->cursorId, platform::IDC_ARROW);
  ASSERT_NE(info->background, nullptr);
  EXPECT_EQ(info->background->Color(), kLightGrey);
}

TEST_F(BubbleTest, PaintsAYellowRoundedBodyOverItsShadowWithTheTextCentred) {
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  const QImage image = GrabClient(g_bubble);
  const int cw = image.width(), ch = image.height();
  const int midX = cw / 2, midY = ch / 2;
  // Above the body and in its rounded corners: the class's light grey.
  EXPECT_EQ(At(image, midX, 0), kLightGrey);
  EXPECT_EQ(At(image, midX, 1), kLightGrey);
  EXPECT_EQ(At(image, 0, 2), kLightGrey);
  EXPECT_EQ(At(image, cw - 1, ch - 1), kLightGrey);
  // The body: black outline, yellow inside.
  EXPECT_EQ(At(image, midX, 2), kBlack);
  EXPECT_EQ(At(image, midX, 3), kYellow);
  EXPECT_EQ(At(image, 0, midY), kBlack);
  EXPECT_EQ(At(image, 1, midY), kYellow);
  // The shadow, outlined too, two pixels right of and below the body, and nowhere else.
  EXPECT_EQ(At(image, midX, ch - 3), kBlack);
  EXPECT_EQ(At(image, midX, ch - 2), kDarkGrey);
  EXPECT_EQ(At(image, midX, ch - 1), kBlack);
  int shadowRight = 0, shadowElsewhere = 0;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      if (At(image, x, y) != kDarkGrey) continue;
      if (x == cw - 2) ++shadowRight;
      if (y < ch / 2 && x < cw - 3) ++shadowElsewhere;
    }
  EXPECT_GT(shadowRight, 0);
  EXPECT_EQ(shadowElsewhere, 0);
  // The text, from three pixels below the body's top, centred on (cw - 2) / 2.
  const RECT rows = InkBounds(image, 3, ch - 3, 12);
  ASSERT_GE(rows.right, rows.left);
  EXPECT_GE(rows.top, 5);
  const RECT ink = InkBounds(image, 5, ch - 5, 6);
  EXPECT_LE(std::abs((ink.left + ink.right) / 2 - (cw - 2) / 2), 2);
}

TEST_F(BubbleTest, TwoLinesStandOneUnderTheOther) {
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  g_bubble->Hide();
  g_bubble->ShowBubble(&Button(kHelp), "First line", "And the second line");
  EXPECT_EQ(g_bubble->Line1(), "First line");
  EXPECT_EQ(g_bubble->Line2(), "And the second line");
  const platform::SIZE one = TextSize("First line");
  const platform::SIZE two = TextSize("And the second line");
  EXPECT_EQ(g_bubble->GetWindowRect(),
            ExpectedRect(Button(kHelp), std::max(one.cx, two.cx), 2 * one.cy));
  const QImage image = GrabClient(g_bubble);
  const int ch = image.height();
  const int secondTop = 2 + (ch - 4) / 2;
  const RECT first = InkBounds(image, 5, secondTop, 6);
  const RECT second = InkBounds(image, secondTop, ch - 5, 6);
  ASSERT_GE(first.right, first.left);
  ASSERT_GE(second.right, second.left);
  EXPECT_GT(second.right - second.left, first.right - first.left);  // the longer line
  EXPECT_LE(std::abs((first.left + first.right) - (second.left + second.right)), 4);
  EXPECT_LT(first.bottom, second.top);

  // An override without a second line shows one line.
  g_bubble->Hide();
  g_bubble->ShowBubble(&Button(kPrint), "Only", "");
  EXPECT_EQ(g_bubble->Line2(), "");
  EXPECT_EQ(g_bubble->GetWindowRect().bottom - g_bubble->GetWindowRect().top,
            TextSize("Only").cy + 10);
}

TEST_F(BubbleTest, JumpsToEachFurtherButtonAndIsMovedNotRecreated) {
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  BubbleWindow* bubble = g_bubble;
  const platform::HWND handle = bubble->Handle();
  MouseMove(bar, Centre(Button(kHelp)));
  EXPECT_EQ(g_bubble, bubble);
  EXPECT_EQ(bubble->Handle(), handle);
  EXPECT_EQ(bubble->Line1(), "MoxTALLY Online Help");
  const platform::SIZE text = TextSize("MoxTALLY Online Help");
  EXPECT_EQ(bubble->GetWindowRect(), ExpectedRect(Button(kHelp), text.cx, text.cy));
  const QImage image = GrabClient(bubble);
  EXPECT_GT(InkBounds(image, 5, image.height() - 5, 6).right, 0);

  // Moving within the same button changes nothing and repaints nothing.
  ProcessEvents();
  MouseMove(bar, POINT{Centre(Button(kHelp)).x + 3, 10});
  EXPECT_FALSE(bubble->GetUpdateRect(nullptr));
  EXPECT_EQ(bubble->CurrentButton(), &Button(kHelp));
}

TEST_F(BubbleTest, StaysOnTheBarAndHidesWithinHalfASecondOnceThePointerLeavesIt) {
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  // Off the buttons but on the bar: the last bubble stays.
  MouseMove(bar, POINT{400, 15});
  GuiTest::WaitUntil([] { return false; }, 700);
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->CurrentButton(), &Button(kPrint));

  MouseMove(&parent, POINT{200, 150});  // below the bar
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_TRUE(GuiTest::WaitUntil([] { return !g_bubble->IsWindowVisible(); }, 1000));
  EXPECT_EQ(g_bubble->CurrentButton(), nullptr);

  // The next move over a button shows it again.
  MouseMove(bar, Centre(Button(kHelp)));
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->Line1(), "MoxTALLY Online Help");
}

// A bar that is off the screen has no bubble, wherever the pointer is: its frame minimised
// or hidden, the bubble goes within half a second.
TEST_F(BubbleTest, HidesWhenItsFrameIsMinimisedOrHidden) {
  for (const int command : {platform::SW_MINIMIZE, platform::SW_HIDE}) {
    ASSERT_TRUE(ShowAndActivate(&parent));
    MouseMove(bar, POINT{400, 15});
    MouseMove(bar, Centre(Button(kPrint)));
    ASSERT_NE(g_bubble, nullptr);
    ASSERT_TRUE(g_bubble->IsWindowVisible()) << command;
    parent.ShowWindow(command);
    EXPECT_TRUE(GuiTest::WaitUntil([] { return !g_bubble->IsWindowVisible(); }, 1000)) << command;
    EXPECT_EQ(g_bubble->CurrentButton(), nullptr);
    parent.ShowWindow(platform::SW_RESTORE);
  }
}

TEST_F(BubbleTest, APressOnTheBarHidesItAtOnce) {
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  MousePress(bar, POINT{400, 15});
  EXPECT_FALSE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->CurrentButton(), nullptr);
  MouseRelease(bar, POINT{400, 15});
  MouseMove(bar, POINT{90, 10});  // the print button again
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->CurrentButton(), &Button(kPrint));
}

TEST_F(BubbleTest, DisabledButtonsShowNoBubbleButAShownOneStays) {
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  bar->DisableAllButtons();
  MouseMove(bar, Centre(Button(kHelp)));
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->CurrentButton(), &Button(kPrint));
}

TEST_F(BubbleTest, ACloseRequestClosesItAndAsksTheMainWindowToCloseToo) {
  App().SetMainWindow(&parent);
  MouseMove(bar, Centre(Button(kPrint)));
  ASSERT_NE(g_bubble, nullptr);
  const platform::HWND handle = g_bubble->Handle();
  g_bubble->SendMessage(platform::WM_CLOSE);
  EXPECT_EQ(g_bubble, nullptr);
  EXPECT_FALSE(platform::IsWindow(handle));
  EXPECT_EQ(parent.closeRequests, 0);  // posted
  ProcessEvents();
  EXPECT_EQ(parent.closeRequests, 1);
  App().SetMainWindow(nullptr);
}

TEST_F(BubbleTest, AWindowThatCannotBeMadeIsReportedOnceAndShowsNothing) {
  std::vector<platform::ModalRequest> boxes;
  platform::ScopedModalScript script([&](const platform::ModalRequest& request) {
    boxes.push_back(request);
    return platform::ModalAnswer(IDOK);
  });
  g_bubbleClass = "NoSuchBubbleClass";
  MouseMove(bar, Centre(Button(kPrint)));
  MouseMove(bar, Centre(Button(kHelp)));
  RegisterBubbleClass();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error Creating BubbleHelp Class");
  EXPECT_EQ(boxes[0].caption, "MoxBAR");
  EXPECT_EQ(boxes[0].owner, nullptr);
  ASSERT_NE(g_bubble, nullptr);  // kept, without a window
  EXPECT_FALSE(platform::IsWindow(g_bubble->Handle()));
  EXPECT_EQ(g_bubble->CurrentButton(), nullptr);
  MousePress(bar, POINT{400, 15});  // hiding a windowless bubble is harmless
  MouseRelease(bar, POINT{400, 15});
}

}  // namespace
}  // namespace mox::widgets_test
