// Tests of the frame rectangle over a platform window: it passes both calls to the window.
// A window that was never created has an empty rectangle and refuses to move, which is
// what the settings store then sees; no display is needed for that.
#include "settings/WindowFrameRectangle.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(WindowFrameRectangle, PassesTheCallsToTheWindow) {
  platform::Window window;
  WindowFrameRectangle frame(window);
  EXPECT_EQ(frame.GetWindowRect(), window.GetWindowRect());
  EXPECT_EQ(frame.GetWindowRect(), platform::RECT{});
  EXPECT_FALSE(frame.MoveWindow(10, 20, 640, 480, true));
}

}  // namespace
}  // namespace mox
