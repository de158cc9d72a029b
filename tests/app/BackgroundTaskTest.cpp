// The background task: the queue drained while it runs, and one rule on every end: asked to
// stop and joined, or left to end by itself when it cannot see the request.
#include "app/BackgroundWork.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "GuiTestHarness.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Window.h"

namespace mox::app_test {
namespace {

class BackgroundTaskTest : public platform::testing::GuiTest {
 protected:
  void TearDown() override {
    platform::DiscardPostedMessages();
    GuiTest::TearDown();
  }
};

// Work that runs until it is asked to stop, and says so when it has ended.
BackgroundTask::Work UntilStopped(const std::shared_ptr<std::atomic<bool>>& ended) {
  return [ended](const std::stop_token& stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    *ended = true;
  };
}

// A window that lets the work end when a message reaches it, and then posts itself another,
// which waits for the next pass of the queue.
class Releaser : public platform::Window {
 public:
  std::atomic<bool> released{false};
  bool nextPassSeen = false;

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override {
    if (message == platform::WM_USER) {
      released = true;
      PostMessage(platform::WM_USER + 1);
    }
    if (message == platform::WM_USER + 1) nextPassSeen = true;
    return Window::WindowProc(message, wParam, lParam);
  }
};

TEST_F(BackgroundTaskTest, TheQueueIsDrainedUntilTheWorkEnds) {
  Releaser window;
  ASSERT_TRUE(window.Create("", "W", 0, platform::RECT{0, 0, 10, 10}, nullptr));
  BackgroundTask task([&](const std::stop_token&) {
    while (!window.released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  // Only a pass of the queue while the work runs lets it end; once it has ended the queue has
  // one more pass, so what the caller does next follows a fresh one.
  platform::PostMessage(window.Handle(), platform::WM_USER, 0, 0);
  EXPECT_EQ(task.PumpUntilDone(), BackgroundEnd::Done);
  EXPECT_TRUE(task.Done());
  EXPECT_TRUE(window.nextPassSeen);
  window.DestroyWindow();
}

TEST_F(BackgroundTaskTest, AQuitOrAStopWhenStopsTheWorkAndJoinsIt) {
  const auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    BackgroundTask task(UntilStopped(ended));
    platform::PostQuitMessage(0);
    EXPECT_EQ(task.PumpUntilDone(), BackgroundEnd::Quit);
    EXPECT_TRUE(*ended);
    EXPECT_TRUE(platform::IsQuitPending()) << "the quit stays for the main loop";
  }
  platform::DiscardPostedMessages();
  *ended = false;
  int asked = 0;
  BackgroundTask task(UntilStopped(ended));
  EXPECT_EQ(task.PumpUntilDone([&] { return ++asked == 3; }), BackgroundEnd::Stopped);
  EXPECT_TRUE(*ended);

  // A task that goes while its work runs (a window closed meanwhile) stops it too.
  *ended = false;
  { BackgroundTask gone(UntilStopped(ended)); }
  EXPECT_TRUE(*ended);
}

// Work blocked where it cannot see the request (a pipe nobody writes) is left to end by
// itself: a quit is not held up by it.
TEST_F(BackgroundTaskTest, WorkThatCannotStopIsLeftToEndByItself) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    BackgroundTask task([ended, in = fds[0]](const std::stop_token&) {
      char byte;
      (void)!read(in, &byte, 1);
      *ended = true;
    });
    platform::PostQuitMessage(0);
    EXPECT_EQ(task.PumpUntilDone(), BackgroundEnd::Quit);
    EXPECT_FALSE(*ended);
  }
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  while (!*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace mox::app_test
