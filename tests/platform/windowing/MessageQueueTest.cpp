// The message queue: posted messages in order, sent messages at once, the quit request and
// the pump that reports it without dispatching it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/windowing/MessageQueue.h"

namespace mox::platform::testing {
namespace {

constexpr UINT kMsgA = WM_USER + 1;
constexpr UINT kMsgB = WM_USER + 2;
constexpr UINT kMsgC = WM_USER + 3;
constexpr UINT kStartScan = WM_USER + 10;
constexpr UINT kRequestQuit = WM_USER + 11;
constexpr UINT kAfterQuit = WM_USER + 12;

class QueueTest : public GuiTest {};

std::vector<UINT> UserMessages(const LoggingWindow& w) {
  std::vector<UINT> result;
  for (const auto& m : w.log) {
    if (m.message >= WM_USER) result.push_back(m.message);
  }
  return result;
}

TEST_F(QueueTest, PostedMessagesWaitAndArriveInOrderWhileSentOnesArriveAtOnce) {
  LoggingWindow w;
  ASSERT_TRUE(CreateTopLevel(w));
  w.log.clear();
  EXPECT_TRUE(w.PostMessage(kMsgA, 1, 10));
  EXPECT_TRUE(PostMessage(w.Handle(), kMsgB, 2, 20));
  EXPECT_TRUE(w.PostMessage(kMsgC, 3, 30));
  w.SendMessage(kMsgC + 1, 4, 40);
  ASSERT_EQ(UserMessages(w), std::vector<UINT>{kMsgC + 1});
  EXPECT_EQ(PendingMessageCount(), 3u);

  DispatchPostedMessages();
  EXPECT_EQ(UserMessages(w), (std::vector<UINT>{kMsgC + 1, kMsgA, kMsgB, kMsgC}));
  EXPECT_EQ(w.Last(kMsgB)->wParam, 2u);
  EXPECT_EQ(w.Last(kMsgB)->lParam, 20);
}

TEST_F(QueueTest, MessageToAWindowDestroyedMeanwhileIsDropped) {
  LoggingWindow keep;
  ASSERT_TRUE(CreateTopLevel(keep));
  auto* gone = new LoggingWindow;
  ASSERT_TRUE(CreateTopLevel(*gone));
  HWND goneHandle = gone->Handle();
  keep.log.clear();
  gone->PostMessage(kMsgA);
  keep.PostMessage(kMsgB);
  delete gone;
  EXPECT_FALSE(IsWindow(goneHandle));
  EXPECT_FALSE(PostMessage(goneHandle, kMsgA, 0, 0));
  DispatchPostedMessages();
  EXPECT_EQ(UserMessages(keep), std::vector<UINT>{kMsgB});
}

// A window that behaves like the directory scan: when told to start, it pumps the queue
// before every "entry" until the pump reports a quit.
class ScanningWindow : public LoggingWindow {
 public:
  Window* helper = nullptr;
  int entriesBeforeStop = -1;
  bool pumpSawQuit = false;
  bool quitStillPendingAfterStop = false;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kStartScan) {
      helper->PostMessage(kRequestQuit);  // the user closes the program mid-scan
      QElapsedTimer guard;
      guard.start();
      for (int entry = 0; guard.elapsed() < 10000; ++entry) {
        if (PumpMessages() == PumpResult::Quit) {
          pumpSawQuit = true;
          entriesBeforeStop = entry;
          quitStillPendingAfterStop = IsQuitPending();
          break;
        }
      }
      // Later pumps keep reporting it at once.
      EXPECT_EQ(PumpMessages(), PumpResult::Quit);
      return 0;
    }
    return LoggingWindow::WindowProc(message, wParam, lParam);
  }
};

class QuittingWindow : public LoggingWindow {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kRequestQuit) {
      PostQuitMessage(7);
      PostMessage(kAfterQuit);  // posted after the quit: the loop ends before it
    }
    return LoggingWindow::WindowProc(message, wParam, lParam);
  }
};

TEST_F(QueueTest, QuitPostedWhileThePumpRunsStopsThePumpAndStillEndsTheMainLoop) {
  ScanningWindow scanner;
  QuittingWindow helper;
  ASSERT_TRUE(CreateTopLevel(scanner));
  ASSERT_TRUE(CreateTopLevel(helper));
  scanner.helper = &helper;
  scanner.PostMessage(kStartScan);

  const int exitCode = App().RunMessageLoop();

  EXPECT_TRUE(scanner.pumpSawQuit);
  EXPECT_GE(scanner.entriesBeforeStop, 0);
  EXPECT_TRUE(scanner.quitStillPendingAfterStop);
  EXPECT_EQ(helper.Count(kRequestQuit), 1);
  EXPECT_EQ(exitCode, 7);
  EXPECT_FALSE(IsQuitPending());
  // The quit was not dispatched to any window, and what came after it still waits.
  EXPECT_EQ(scanner.Count(WM_QUIT) + helper.Count(WM_QUIT), 0);
  EXPECT_EQ(helper.Count(kAfterQuit), 0);
}

// A modal loop (a dialog) that a quit ends: the quit is left for the main loop outside.
class ModalWindow : public LoggingWindow {
 public:
  int modalResult = -100;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kStartScan) {
      PostQuitMessage(5);
      QEventLoop modal;
      modalResult = RunMessageLoop(modal);
      return 0;
    }
    return LoggingWindow::WindowProc(message, wParam, lParam);
  }
};

TEST_F(QueueTest, QuitEndsAModalLoopFirstAndThenTheMainLoop) {
  ModalWindow w;
  ASSERT_TRUE(CreateTopLevel(w));
  w.PostMessage(kStartScan);
  EXPECT_EQ(App().RunMessageLoop(), 5);
  EXPECT_EQ(w.modalResult, 5);
  EXPECT_FALSE(IsQuitPending());
}

TEST_F(QueueTest, QuitWaitingBeforeThePumpIsReportedOnTheFirstCall) {
  PostQuitMessage(3);
  EXPECT_EQ(PumpMessages(), PumpResult::Quit);
  EXPECT_TRUE(IsQuitPending());
  EXPECT_EQ(PendingQuitCode(), 3);
  EXPECT_EQ(App().RunMessageLoop(), 3);
}

TEST_F(QueueTest, PumpDispatchesPostedMessagesAndReportsContinue) {
  LoggingWindow w;
  ASSERT_TRUE(CreateTopLevel(w));
  w.log.clear();
  w.PostMessage(kMsgA);
  w.PostMessage(kMsgB);
  EXPECT_EQ(PumpMessages(), PumpResult::Continue);
  EXPECT_EQ(UserMessages(w), (std::vector<UINT>{kMsgA, kMsgB}));
}

TEST_F(QueueTest, DestroyingTheMainWindowPostsTheQuitThatEndsTheLoop) {
  auto* frame = new LoggingWindow;
  ASSERT_TRUE(CreateTopLevel(*frame));
  App().SetMainWindow(frame);
  frame->PostMessage(WM_CLOSE);  // the default procedure destroys it
  EXPECT_EQ(App().RunMessageLoop(), 0);
  EXPECT_EQ(App().GetMainWindow(), nullptr);
  delete frame;
}

// The application object's hooks around its main loop.
class HookedApp : public Application {
 public:
  std::vector<std::string> calls;
  bool initResult = true;

  bool InitInstance() override {
    calls.push_back("init");
    if (!initResult) return false;
    auto* frame = new LoggingWindow;  // deleted below, after the loop
    owned.reset(frame);
    EXPECT_TRUE(CreateTopLevel(*frame));
    SetMainWindow(frame);
    frame->PostMessage(WM_CLOSE);  // the user closes the main window at once
    return true;
  }
  int ExitInstance() override {
    calls.push_back("exit");
    return Application::ExitInstance() + 40;
  }
  std::unique_ptr<LoggingWindow> owned;
};

TEST_F(QueueTest, RunCallsInitRunsTheLoopUntilTheMainWindowGoesAndReturnsExitInstance) {
  HookedApp app;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(app.Run(1, argv), 40);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"init", "exit"}));
  EXPECT_FALSE(IsWindow(app.owned->Handle()));

  HookedApp refusing;
  refusing.initResult = false;
  EXPECT_EQ(refusing.Run(1, argv), 40);
  EXPECT_EQ(refusing.calls, (std::vector<std::string>{"init", "exit"}));
}

}  // namespace
}  // namespace mox::platform::testing
