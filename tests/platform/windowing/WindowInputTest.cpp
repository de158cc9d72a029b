// Mouse input as messages (client coordinates, MK_ flags, double clicks by class style),
// mouse capture, the pointer position, focus messages, timers and files dropped on a window.
#include <QApplication>
#include <QDialog>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/windowing/DroppedFiles.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/WindowClass.h"

namespace mox::platform::testing {
namespace {

// Feeds mouse, keyboard, file-drop and timer input to real windows and checks the messages that
// come out. The fixture builds one active top-level window with two children that do not overlap,
// left at (0, 0) and right at (200, 50), each 100 by 100. A LoggingWindow records what reaches its
// WindowProc, so a test sends input through a harness helper and then asks Count or Last what
// arrived. Posted messages and timers need the event loop, so the tests that depend on them run
// ProcessEvents or WaitUntil before they look.
class InputTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(CreateTopLevel(top, Rect(50, 60, 400, 300)));
    ASSERT_TRUE(CreateChild(left, top, Rect(0, 0, 100, 100), 1));
    ASSERT_TRUE(CreateChild(right, top, Rect(200, 50, 100, 100), 2));
    ASSERT_TRUE(ShowAndActivate(&top));
    // Creating and showing the windows sends messages of its own; clearing the children's logs
    // lets counts start at zero for the test's input.
    left.log.clear();
    right.log.clear();
  }
  LoggingWindow top, left, right;
};

POINT PointOf(const LoggedMessage& m) {
  return POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
}

// A window that accepts dropped files takes them anywhere on it, a child's place included, and
// is posted WM_DROPFILES naming them (bytes, as the file system has them); a drag of anything
// but local files is not taken, nor is one on a window that no longer accepts them.
TEST_F(InputTest, FilesDroppedOnAWindowArePostedToIt) {
  // Keeps one list of paths per WM_DROPFILES, so the number of drops and the files within each can
  // be checked separately.
  struct Dropped : LoggingWindow {
    std::vector<std::vector<std::string>> drops;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_DROPFILES) {
        const HDROP drop = DropFromParam(wParam);
        std::vector<std::string>& files = drops.emplace_back();
        for (UINT i = 0; i < DragQueryFileCount(drop); ++i) files.push_back(DragQueryFile(drop, i));
        // The index just past the last file gives an empty string, not a path.
        EXPECT_EQ(DragQueryFile(drop, DragQueryFileCount(drop)), "");
        // Finished with only after the names are stored in files; drop is not used past this
        // point.
        DragFinish(drop);
      }
      return LoggingWindow::WindowProc(message, wParam, lParam);
    }
  } target;
  ASSERT_TRUE(CreateTopLevel(target, Rect(60, 70, 300, 200)));
  ASSERT_TRUE(ShowAndActivate(&target));
  EXPECT_FALSE(DropUrls(&target, POINT{10, 10}, {"file:///srv/data"}));
  DragAcceptFiles(target.Handle(), true);
  DragAcceptFiles(target.Handle(), true);  // once is enough
  // %E9 becomes the single byte 0xE9, which is not valid UTF-8 before a dot; the path must come
  // back with that raw byte and not converted.
  ASSERT_TRUE(DropUrls(&target, POINT{10, 10}, {"file:///srv/data", "file:///tmp/caf%E9.txt"}));
  EXPECT_TRUE(target.drops.empty());  // posted, not sent
  ProcessEvents();
  ASSERT_EQ(target.drops.size(), 1u);
  EXPECT_EQ(target.drops[0], (std::vector<std::string>{"/srv/data", "/tmp/caf\xE9.txt"}));
  EXPECT_FALSE(DropUrls(&target, POINT{10, 10}, {"https://example.org/report.txt"}));
  // One remote URL spoils the whole drop: the local file beside it is not delivered either, as the
  // later count of 2 confirms.
  EXPECT_FALSE(DropUrls(&target, POINT{10, 10}, {"file:///a", "https://example.org/b"}));
  LoggingWindow child;
  ASSERT_TRUE(CreateChild(child, target, Rect(100, 50, 80, 80)));
  // The child itself never called DragAcceptFiles; its parent did, and the message goes there. %20
  // turns into a space in the path.
  EXPECT_TRUE(DropUrls(&child, POINT{5, 5}, {"file:///srv/in%20a%20child"}));
  ProcessEvents();
  ASSERT_EQ(target.drops.size(), 2u);
  EXPECT_EQ(target.drops[1], std::vector<std::string>{"/srv/in a child"});
  DragAcceptFiles(target.Handle(), false);
  EXPECT_FALSE(DropUrls(&target, POINT{10, 10}, {"file:///srv/data"}));
  // A drop the window goes before it is dispatched goes with it.
  DragAcceptFiles(target.Handle(), true);
  EXPECT_TRUE(DropUrls(&target, POINT{10, 10}, {"file:///srv/data"}));
  target.DestroyWindow();
  ProcessEvents();
  EXPECT_EQ(target.drops.size(), 2u);
}

TEST_F(InputTest, MouseMessagesCarryClientCoordinatesAndKeyFlags) {
  MousePress(&right, POINT{7, 9}, Qt::LeftButton, Qt::ShiftModifier);
  const LoggedMessage* down = right.Last(WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(PointOf(*down), (POINT{7, 9}));
  EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  MouseRelease(&right, POINT{7, 9}, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_NE(right.Last(WM_LBUTTONUP), nullptr);
  // A button-up message reports the state after the release, so MK_LBUTTON is gone and only Shift
  // remains.
  EXPECT_EQ(right.Last(WM_LBUTTONUP)->wParam, static_cast<WPARAM>(MK_SHIFT));
  EXPECT_EQ(left.Count(WM_LBUTTONDOWN), 0);

  MousePress(&right, POINT{3, 4}, Qt::RightButton);
  EXPECT_EQ(right.Count(WM_RBUTTONDOWN), 1);
  MouseRelease(&right, POINT{3, 4}, Qt::RightButton);
  EXPECT_EQ(right.Count(WM_RBUTTONUP), 1);
}

TEST_F(InputTest, DoubleClickIsAMessageOnlyForClassesThatAskForIt) {
  MouseDoubleClick(&right, POINT{5, 5});
  EXPECT_EQ(right.Count(WM_LBUTTONDBLCLK), 1);  // unregistered classes get double clicks

  LoggingWindow plain;
  // CS_DBLCLKS is left out, so the second press of a double click arrives as another
  // WM_LBUTTONDOWN: two downs and no WM_LBUTTONDBLCLK.
  const std::string cls = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  ASSERT_TRUE(plain.Create(cls.c_str(), "", WS_CHILD | WS_VISIBLE, Rect(0, 150, 100, 50), &top));
  plain.log.clear();
  MouseDoubleClick(&plain, POINT{5, 5});
  EXPECT_EQ(plain.Count(WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(plain.Count(WM_LBUTTONDOWN), 2);
}

TEST_F(InputTest, CaptureRoutesMouseMessagesToTheCapturingWindow) {
  // SetCapture returns the previous holder of the capture, null here because there was none.
  EXPECT_EQ(left.SetCapture(), nullptr);
  EXPECT_EQ(Window::GetCapture(), &left);
  MouseMove(&right, POINT{10, 20});
  const LoggedMessage* move = left.Last(WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  // right's (10, 20) is (210, 70) in left's client coordinates.
  EXPECT_EQ(PointOf(*move), (POINT{210, 70}));
  EXPECT_EQ(right.Count(WM_MOUSEMOVE), 0);

  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  // Capture changes which window hears of the move, not where the pointer is, so the cursor is
  // still at right's (10, 20) in screen coordinates.
  POINT expected{10, 20};
  right.ClientToScreen(&expected);
  EXPECT_EQ(cursor, expected);

  EXPECT_TRUE(Window::ReleaseCapture());
  EXPECT_EQ(Window::GetCapture(), nullptr);
  EXPECT_EQ(left.Count(WM_CAPTURECHANGED), 1);
  MouseMove(&right, POINT{11, 21});
  EXPECT_EQ(right.Count(WM_MOUSEMOVE), 1);
}

TEST_F(InputTest, FocusMessagesNameTheOtherWindow) {
  left.SetFocus();
  ASSERT_EQ(Window::GetFocus(), &left);
  EXPECT_EQ(left.Count(WM_SETFOCUS), 1);
  // SetFocus returns the window that had the focus. Each side learns of the other: WM_KILLFOCUS
  // carries the window gaining it, WM_SETFOCUS the one losing it.
  EXPECT_EQ(right.SetFocus(), &left);
  const LoggedMessage* kill = left.Last(WM_KILLFOCUS);
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(HandleFromParam(kill->wParam), right.Handle());
  const LoggedMessage* set = right.Last(WM_SETFOCUS);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(HandleFromParam(set->wParam), left.Handle());
  EXPECT_EQ(Window::GetActiveWindow(), &top);
}

// A toolkit window opened over ours (as the font chooser is) is the active window while
// it is up; the window beneath it is not reported as active.
TEST_F(InputTest, ActiveWindowStopsAtTheTopLevelWindowThatIsActive) {
  auto* chooser = new QDialog(top.FrameWidget());
  chooser->setGeometry(100, 100, 200, 100);
  chooser->show();
  chooser->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == chooser; }));
  // The dialog is a plain Qt widget with no Window object of ours, so both lookups give null and
  // do not fall back to top.
  EXPECT_EQ(Window::GetActiveWindow(), nullptr);
  EXPECT_EQ(GetActiveWindowHandle(), nullptr);
  delete chooser;
  ASSERT_TRUE(ShowAndActivate(&top));
  EXPECT_EQ(Window::GetActiveWindow(), &top);
}

TEST_F(InputTest, KeystrokesBecomeKeyDownCharAndKeyUp) {
  left.SetFocus();
  left.log.clear();
  KeyClick(Qt::Key_A);
  // Keeps only the key messages, in order. The down and up messages carry the key 'A' whatever the
  // case, while WM_CHAR carries the typed character, 'a' without Shift.
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const auto& m : left.log) {
    if (m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_KEYUP)
      keys.emplace_back(m.message, m.wParam);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{
                      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}}));
  EXPECT_FALSE(KeyReleased(left.Last(WM_KEYDOWN)->lParam));
  EXPECT_TRUE(KeyReleased(left.Last(WM_KEYUP)->lParam));

  left.log.clear();
  KeyClick(Qt::Key_X, Qt::AltModifier);
  // With Alt held the press comes as WM_SYSKEYDOWN in place of WM_KEYDOWN; at least one is
  // required and the exact number is left open.
  EXPECT_EQ(left.Count(WM_SYSKEYDOWN) > 0, true);
  EXPECT_EQ(left.Count(WM_KEYDOWN), 0);
}

TEST_F(InputTest, PopupShownTopmostWithoutActivationLeavesActivationAndFocusAlone) {
  const std::string cls = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS, IDC_ARROW);
  LoggingWindow bubble;
  ASSERT_TRUE(bubble.CreateEx(0, cls.c_str(), "Bubble", WS_POPUP, Rect(0, 0, 100, 25), nullptr));
  left.SetFocus();
  ASSERT_EQ(Window::GetActiveWindow(), &top);
  EXPECT_FALSE(bubble.IsWindowVisible());
  // Shows and places the bubble in one call without activating it. Position plus size gives the
  // far corner: 300 + 80 = 380 and 200 + 20 = 220.
  bubble.SetWindowPos(HWND_TOPMOST, 300, 200, 80, 20, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ProcessEvents();
  EXPECT_TRUE(bubble.IsWindowVisible());
  EXPECT_EQ(bubble.GetWindowRect(), (RECT{300, 200, 380, 220}));
  EXPECT_EQ(Window::GetActiveWindow(), &top);
  EXPECT_EQ(Window::GetFocus(), &left);
  EXPECT_EQ(bubble.Count(WM_SETFOCUS), 0);
  bubble.ShowWindow(SW_HIDE);
  EXPECT_FALSE(bubble.IsWindowVisible());
}

// A timer procedure is a plain function with no object to write to, so it leaves what it was given
// in these globals.
int g_timerCalls = 0;
HWND g_timerWindow = nullptr;
std::uintptr_t g_timerId = 0;

void CountingTimerProc(HWND window, UINT message, std::uintptr_t id, std::uint32_t) {
  EXPECT_EQ(message, WM_TIMER);
  g_timerWindow = window;
  g_timerId = id;
  ++g_timerCalls;
}

TEST_F(InputTest, TimerProcedureIsCalledUntilTheTimerIsKilled) {
  g_timerCalls = 0;
  EXPECT_EQ(left.SetTimer(8, 1, CountingTimerProc), 8u);
  // Two calls show that the timer repeats; a single call would also fit a timer that fires once.
  ASSERT_TRUE(WaitUntil([] { return g_timerCalls >= 2; }));
  EXPECT_EQ(g_timerWindow, left.Handle());
  EXPECT_EQ(g_timerId, 8u);
  EXPECT_TRUE(left.KillTimer(8));
  // The second kill finds no timer 8 any more and returns false.
  EXPECT_FALSE(left.KillTimer(8));
  EXPECT_EQ(left.Count(WM_TIMER), 0);  // the procedure, not the message
}

TEST_F(InputTest, TimerWithoutProcedureSendsWmTimerAndEndsWithItsWindow) {
  auto* owner = new LoggingWindow;
  ASSERT_TRUE(CreateChild(*owner, top, Rect(0, 0, 10, 10)));
  owner->SetTimer(3, 1);
  ASSERT_TRUE(WaitUntil([&] { return owner->Count(WM_TIMER) > 0; }));
  EXPECT_EQ(owner->Last(WM_TIMER)->wParam, 3u);
  // Saved now because owner cannot be asked once it is deleted; the last check uses it to show
  // that timer 3 went with the window.
  const HWND handle = owner->Handle();
  delete owner;  // destroys the window and its timer
  EXPECT_FALSE(KillTimer(handle, 3));
}

}  // namespace
}  // namespace mox::platform::testing
