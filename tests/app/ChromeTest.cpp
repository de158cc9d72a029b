// The main frame's chrome in the running program: the button bar start-up builds under the
// menu, its buttons reaching the frame's commands, the bubble closed with the frame, and
// the frame the drive and report windows paint over their own.
#include <algorithm>

#include "AppTestSupport.h"
#include "app/ReportWindow.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/windowing/WindowClass.h"
#include "resources/resource.h"
#include "widgets/BubbleHelp.h"
#include "widgets/ButtonBar.h"

namespace mox::app_test {
namespace {

using platform::COLORREF;
using platform::POINT;
using platform::RECT;
using platform::RGB;

// Each test starts the program through the fixture, shows the main frame and then inspects it or
// drives it with mouse input and window messages. Results are read from the global window
// pointers, the recorded message boxes and grabbed pixels. Buttons are looked up by command and
// clicked at their centre, so the clicks do not depend on the bar's layout. A test that closes the
// frame itself leaves no main window for the teardown to destroy, and StopApp checks for that.
class ChromeTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
    ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  }
  // Returns null when no button carries the command; the pointer is borrowed from the bar's own
  // list.
  static BarButton* ButtonFor(int command) {
    for (const auto& button : g_buttonBar->Buttons())
      if (button->command == command) return button.get();
    return nullptr;
  }
  static POINT Centre(const BarButton& b) {
    return POINT{(b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2};
  }
  void ClickButton(int command) {
    BarButton* button = ButtonFor(command);
    // A fatal assertion leaves only this helper, so the calling test carries on after the failure.
    ASSERT_NE(button, nullptr) << command;
    MouseClick(g_buttonBar, Centre(*button));
  }
  // A few pixels of each part of the frame, in window coordinates.
  static void ExpectChildFrame(const QImage& image) {
    // R and B are the last column and row: a 100 by 80 image gives 99 and 79, and R - 1 is column
    // 98.
    const int R = image.width() - 1, B = image.height() - 1;
    const COLORREF dark = RGB(128, 128, 128), white = RGB(255, 255, 255),
                   light = RGB(192, 192, 192);
    struct Pixel {
      int x, y;
      COLORREF colour;
    };
    // The points cover the edges and also the marks near the corners: column 2 is light at mid
    // height but dark at row 22. The image must be large enough to keep its middle points clear of
    // those marks.
    const Pixel pixels[] = {
        {0, 0, dark},      {R, B, dark},      {R / 2, B, dark},      {1, B / 2, white},
        {R / 2, 1, white}, {2, B / 2, light}, {R - 1, B / 2, light}, {R / 2, B - 2, light},
        {3, 12, dark},     {R / 2, 3, dark},  {R / 2, 22, white},    {R - 3, 12, white},
        {22, 2, dark},     {R - 22, 2, dark}, {2, 22, dark},
    };
    for (const Pixel& p : pixels)
      EXPECT_EQ(PixelAt(image, p.x, p.y), p.colour) << p.x << "," << p.y;
  }
};

TEST_F(ChromeTest, StartupBuildsTheBarUnderTheMenuWithItsSixButtons) {
  ASSERT_NE(g_buttonBar, nullptr);
  EXPECT_EQ(g_buttonBar->GetParent(), g_mainFrame);
  RECT bar = g_buttonBar->GetWindowRect();
  g_mainFrame->ScreenToClient(&bar);
  // The bar is as wide as the screen, not the frame; its height of 34 is also where the MDI client
  // must begin.
  EXPECT_EQ(bar, (RECT{0, 0, platform::GetSystemMetrics(platform::SM_CXSCREEN), 34}));

  struct Expected {
    int command, x, pictureHeight;
    const char* text;
  };
  // Rows stand in the order the bar holds its buttons, since the loop compares by index. Sorted by
  // x they run 10, 48, 86, 124, then after a wider gap 182 and 220.
  const Expected expected[] = {
      {1001, 86, 22, "Print Report"},
      {102, 182, 24, "MoxTALLY Online Help"},
      {1002, 220, 24, "Exit MoxTALLY"},
      {104, 10, 24, "Preferences"},
      {105, 48, 24, "Display File Type Report"},
      {107, 124, 24, "Save Report"},
  };
  const auto& buttons = g_buttonBar->Buttons();
  // This is fatal because the loop below indexes expected by the bar's count.
  ASSERT_EQ(buttons.size(), std::size(expected));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const BarButton& b = *buttons[i];
    EXPECT_EQ(b.command, expected[i].command) << i;
    // For x = 86 the button must span 86 to 120 across and 3 to 31 down.
    EXPECT_EQ(b.rect, (RECT{expected[i].x, 3, expected[i].x + 34, 31})) << i;
    EXPECT_EQ(b.bubbleText, expected[i].text) << i;
    EXPECT_TRUE(b.push && b.bevel && b.outline && b.enabled && !b.down) << i;
    EXPECT_EQ(b.upBitmap.GetSize(), (platform::SIZE{28, expected[i].pictureHeight})) << i;
    EXPECT_EQ(b.downBitmap.GetSize(), b.upBitmap.GetSize()) << i;
  }
  // From left to right: preferences, file type report, print, save, help and exit.
  std::vector<const BarButton*> leftToRight;
  for (const auto& b : buttons) leftToRight.push_back(b.get());
  std::ranges::sort(leftToRight, {}, [](const BarButton* b) { return b->rect.left; });
  std::vector<int> commands;
  for (const BarButton* b : leftToRight) commands.push_back(b->command);
  EXPECT_EQ(commands, (std::vector<int>{104, 105, 1001, 107, 102, 1002}));

  // The MDI client starts right under the bar.
  RECT client{};
  platform::GetWindowRect(g_mdiClientHandle, &client);
  g_mainFrame->ScreenToClient(&client);
  EXPECT_EQ(client.top, 34);
}

TEST_F(ChromeTest, StartupRegistersTheBubbleClass) {
  const platform::WindowClassInfo* info = platform::FindWindowClass(g_bubbleClass);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classStyle, 0x803u);
  ASSERT_NE(info->background, nullptr);
  EXPECT_EQ(info->background->Color(), RGB(192, 192, 192));
  // Registering the class creates no bubble; the pointer stays null until one is shown.
  EXPECT_EQ(g_bubble, nullptr);
}

TEST_F(ChromeTest, TheReportButtonsRefuseWithoutAnActiveReport) {
  for (int command : {ID_FILE_SAVE_ANALYSIS, ID_FILE_PRINT, ID_OPTIONS_FILE_TYPE_REPORT}) {
    // The fixture's list grows with every box, so it is emptied to let the count of one below
    // stand for this click alone.
    boxes.clear();
    ClickButton(command);
    EXPECT_TRUE(boxes.empty()) << command;  // posted: carried out after the click
    ProcessEvents();
    ASSERT_EQ(boxes.size(), 1u) << command;
    EXPECT_EQ(boxes[0].text, "You must activate a report window first.");
    EXPECT_EQ(boxes[0].owner, g_mainFrame);
  }
}

TEST_F(ChromeTest, TheExitButtonEndsTheProgram) {
  ClickButton(ID_FILE_EXIT);
  // The exit command is carried out inside this loop, so the globals are checked only after it
  // returns.
  EXPECT_EQ(app->RunMessageLoop(), 0);
  EXPECT_EQ(g_mainFrame, nullptr);
  EXPECT_EQ(g_buttonBar, nullptr);
}

TEST_F(ChromeTest, ClosingTheFrameClosesTheBubble) {
  // Hovering is enough to bring up the bubble; no button is pressed.
  MouseMove(g_buttonBar, Centre(*ButtonFor(ID_OPTIONS_PREFERENCES)));
  ASSERT_NE(g_bubble, nullptr);
  EXPECT_TRUE(g_bubble->IsWindowVisible());
  EXPECT_EQ(g_bubble->Line1(), "Preferences");
  // The handle is copied now because g_bubble is null after the close, and the window's end could
  // not be checked through it.
  const platform::HWND bubble = g_bubble->Handle();
  // A sent message is handled before the call returns, so the checks can follow without running
  // events.
  g_mainFrame->SendMessage(platform::WM_CLOSE);
  EXPECT_EQ(g_bubble, nullptr);
  EXPECT_FALSE(platform::IsWindow(bubble));
  EXPECT_FALSE(platform::IsWindow(g_mainWindowHandle));
  EXPECT_EQ(app->RunMessageLoop(), 0);  // the bubble's own close request finds no frame
}

TEST_F(ChromeTest, TheDriveAndReportWindowsPaintTheirFrameActiveOrNot) {
  ExpectChildFrame(GrabWindow(Drives()));
  // Constructing the report is enough to make it the active MDI child, which leaves the drive
  // window inactive for the last check.
  auto* report = new ReportWindow();
  ProcessEvents();
  ASSERT_EQ(g_mainFrame->MDIGetActive(), report);
  ExpectChildFrame(GrabWindow(report));
  ExpectChildFrame(GrabWindow(Drives()));  // inactive now, and the same
}

}  // namespace
}  // namespace mox::app_test
