// The main frame: the report commands refused unless a report window is the active child,
// the layout of the client area, Show Drive Window, the window commands and Ctrl+D.
#include "AppTestSupport.h"
#include "app/ReportWindow.h"
#include "platform/dialogs/HelpViewer.h"
#include "resources/resource.h"
#include "widgets/MessageBar.h"

namespace mox::app_test {
namespace {

using platform::RECT;

// Drives the running main frame with key presses and WM_COMMAND messages, then checks the child
// windows, rectangles and recorded boxes that result. The fixture starts the application and
// activates the frame before each test, with the drive window as the one child. Dialogs and
// message boxes collect in boxes, so earlier entries must be cleared before a later step's are
// judged. Key presses need ProcessEvents before their effect can be checked, because an
// accelerator posts its command.
struct ReportKey {
  Qt::Key key;
  platform::UINT command;
};
// Used in two ways: pressed with Ctrl to go through the accelerators, and sent directly as
// WM_COMMAND.
constexpr ReportKey kReportKeys[] = {
    {Qt::Key_S, ID_FILE_SAVE_ANALYSIS},
    {Qt::Key_P, ID_FILE_PRINT},
    {Qt::Key_F, ID_OPTIONS_FILE_TYPE_REPORT},
};

class MainFrameTest : public AppTest {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, so no test runs against an
  // inactive frame.
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
    ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  }
  // Converts a window's screen rectangle to the frame's client coordinates, so expected values do
  // not depend on where the frame stands.
  RECT InFrameClient(platform::Window* window) const {
    RECT rect = window->GetWindowRect();
    g_mainFrame->ScreenToClient(&rect);
    return rect;
  }
  // A failed ASSERT leaves only this helper; the calling test still goes on to its next statement.
  void ExpectEveryReportKeyRefused() {
    for (const ReportKey& k : kReportKeys) {
      boxes.clear();
      KeyClick(k.key, Qt::ControlModifier);
      ProcessEvents();  // the accelerator's command is posted
      ASSERT_EQ(boxes.size(), 1u) << k.command;
      EXPECT_EQ(boxes[0].text, "You must activate a report window first.");
      EXPECT_EQ(boxes[0].caption, "MoxTALLY");
      EXPECT_EQ(boxes[0].owner, g_mainFrame);
    }
  }
};

TEST_F(MainFrameTest, ReportCommandsRefuseWithOnlyTheDriveWindowOpen) {
  ASSERT_EQ(ChildCount(), 1u);
  EXPECT_EQ(g_mainFrame->ActiveReportWindow(), nullptr);
  ExpectEveryReportKeyRefused();
  EXPECT_EQ(ChildCount(), 1u);
}

TEST_F(MainFrameTest, ReportCommandsRefuseWhenAReportExistsButTheDriveWindowIsActive) {
  auto* report = new ReportWindow(g_settings, g_mainFrame);
  ProcessEvents();
  g_mainFrame->MDIActivate(Drives());
  ProcessEvents();
  ASSERT_EQ(g_mainFrame->MDIGetActive(), Drives());
  ExpectEveryReportKeyRefused();

  // The same commands pass the test once the report is the active child (and go on to their
  // own dialogs: Save As, Print, the file type report).
  g_mainFrame->MDIActivate(report);
  ProcessEvents();
  EXPECT_EQ(g_mainFrame->ActiveReportWindow(), report);
  // The helper leaves the last key's refusal in boxes; without this the loop below would find that
  // text and fail.
  boxes.clear();
  for (const ReportKey& k : kReportKeys)
    g_mainFrame->SendMessage(platform::WM_COMMAND, k.command, 0);
  for (const ShownBox& box : boxes) EXPECT_NE(box.text, "You must activate a report window first.");
}

// The strip takes 34 pixels at the top and the bar's top edge lies 26 above the bottom, hence h -
// 60. With h = 440 the MDI client spans 34 to 414 and the bar 414 to 441, one pixel past the
// client area.
TEST_F(MainFrameTest, LayoutPutsTheClientBelowTheButtonStripAndTheMessageBarAtTheBottom) {
  for (const auto& [width, height] :
       {std::pair{640, 480}, std::pair{500, 300}, std::pair{800, 200}}) {
    g_mainFrame->MoveWindow(20, 20, width, height, true);
    ProcessEvents();
    // The size passed to MoveWindow is the outer one, so the expectations start from the client
    // size actually obtained.
    const RECT client = g_mainFrame->GetClientRect();
    const int w = client.right, h = client.bottom;
    EXPECT_EQ(InFrameClient(g_mainFrame->GetMdiClient()), (RECT{0, 34, w, 34 + h - 60}))
        << width << "x" << height;
    EXPECT_EQ(InFrameClient(g_messageBar), (RECT{0, h - 26, w, h + 1})) << width << "x" << height;
    // A bordered bar of 27 pixels has a client area 25 pixels high.
    EXPECT_EQ(g_messageBar->GetClientRect().bottom, 25);
  }
}

TEST_F(MainFrameTest, ShowDriveWindowRecreatesAClosedDriveWindowOnly) {
  const platform::HWND first = g_driveWindowHandle;
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_OPTIONS_SHOW_DRIVE_WINDOW, 0);
  EXPECT_EQ(g_driveWindowHandle, first);
  EXPECT_EQ(ChildCount(), 1u);

  // A minimized drive window still counts as open: the command neither replaces nor restores it.
  Drives()->ShowWindow(platform::SW_MINIMIZE);
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_OPTIONS_SHOW_DRIVE_WINDOW, 0);
  EXPECT_EQ(g_driveWindowHandle, first);
  EXPECT_TRUE(Drives()->IsIconic());

  Drives()->SendMessage(platform::WM_CLOSE);
  ProcessEvents();
  EXPECT_FALSE(platform::IsWindow(first));
  EXPECT_EQ(ChildCount(), 0u);

  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_OPTIONS_SHOW_DRIVE_WINDOW, 0);
  ProcessEvents();
  ASSERT_TRUE(platform::IsWindow(g_driveWindowHandle));
  EXPECT_NE(g_driveWindowHandle, first);
  EXPECT_EQ(ChildCount(), 1u);
  RECT rect = Drives()->GetWindowRect();
  // Right is 0 on both sides of the comparison below, which leaves the width to the looser check
  // after it.
  g_mainFrame->GetMdiClient()->ScreenToClient(&rect);
  // At its place, as tall as ever, and as wide as its entries and their space need.
  EXPECT_EQ((RECT{rect.left, rect.top, 0, rect.bottom}), (RECT{2, 10, 0, 250}));
  EXPECT_GE(rect.right, 100);
  EXPECT_EQ(Drives()->Entries(), (std::vector<std::string>{"/", "Path"}));
}

TEST_F(MainFrameTest, ControlDDoesNothing) {
  // With the drive window closed first, a Ctrl+D that opened one would show in the child count.
  Drives()->SendMessage(platform::WM_CLOSE);
  ProcessEvents();
  ASSERT_EQ(ChildCount(), 0u);
  KeyClick(Qt::Key_D, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(ChildCount(), 0u);
  EXPECT_FALSE(platform::IsWindow(g_driveWindowHandle));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFrameTest, F1OpensTheHelpFileBesideTheProgramAndAboutRunsItsDialog) {
  KeyClick(Qt::Key_F1);
  ProcessEvents();
  const platform::HelpViewerState help = platform::HelpViewerStateFor(g_mainFrame);
  EXPECT_TRUE(help.open);
  EXPECT_EQ(help.file, g_programDir + "/MOXTALLY.HLP");
  EXPECT_TRUE(boxes.empty());

  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_HELP_ABOUT, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::ModalKind::Dialog);

  // The viewer goes with the main window.
  platform::Window* frame = g_mainFrame;
  // The frame's address is saved before the close, so the lookup afterwards does not rely on
  // g_mainFrame.
  g_settings.SaveOnExit = 0;
  g_mainFrame->SendMessage(platform::WM_CLOSE);
  EXPECT_FALSE(platform::HelpViewerStateFor(frame).open);
}

TEST_F(MainFrameTest, TheSilentCommandChangesNothing) {
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_NO_ACTION, 0);
  ProcessEvents();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ChildCount(), 1u);
}

TEST_F(MainFrameTest, WindowCommandsTileAndCascadeTheChildren) {
  auto* report = new ReportWindow(g_settings, g_mainFrame);
  ProcessEvents();
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_WINDOW_TILE, 0);
  ProcessEvents();
  RECT drives = Drives()->GetWindowRect();
  RECT other = report->GetWindowRect();
  // Tiled: side by side, neither covering the other.
  EXPECT_TRUE(drives.right <= other.left || other.right <= drives.left ||
              drives.bottom <= other.top || other.bottom <= drives.top);
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_WINDOW_CASCADE, 0);
  ProcessEvents();
  drives = Drives()->GetWindowRect();
  other = report->GetWindowRect();
  EXPECT_NE(drives.left, other.left);
  EXPECT_NE(drives.top, other.top);
  // Cascaded windows differ in both left and top yet still overlap horizontally: the larger left
  // lies before the smaller right.
  EXPECT_LT(std::max(drives.left, other.left), std::min(drives.right, other.right));
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_WINDOW_ARRANGE, 0);
  ProcessEvents();
  EXPECT_EQ(ChildCount(), 2u);
}

TEST_F(MainFrameTest, ExitThroughControlQEndsTheProgram) {
  g_settings.SaveOnExit = 0;
  // The handle is copied before the exit so that it can still be tested once the window is gone.
  const platform::HWND frame = g_mainWindowHandle;
  KeyClick(Qt::Key_Q, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_FALSE(platform::IsWindow(frame));
  EXPECT_TRUE(platform::IsQuitPending());
  // With SaveOnExit at 0, leaving the program must not create the settings store.
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

}  // namespace
}  // namespace mox::app_test
