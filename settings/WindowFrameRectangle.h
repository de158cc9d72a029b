// The frame rectangle of a platform window, for the settings store: the main frame hands
// one over its own window to LoadSettings and SaveSettings. Relies on platform/windowing/Window.h.
#pragma once

#include "platform/windowing/Window.h"
#include "settings/FrameRectangle.h"

namespace mox {

class WindowFrameRectangle : public FrameRectangle {
 public:
  explicit WindowFrameRectangle(platform::Window& window) : window_(window) {}

  platform::RECT GetWindowRect() const override { return window_.GetWindowRect(); }
  bool MoveWindow(int x, int y, int width, int height, bool repaint) override {
    return window_.MoveWindow(x, y, width, height, repaint);
  }

 private:
  platform::Window& window_;
};

}  // namespace mox
