// How the settings store reaches the main frame's window rectangle: saving reads it,
// loading moves the frame to a stored one. The main frame provides it, most simply through
// WindowFrameRectangle over its platform window; tests provide a recording frame.
#pragma once

#include "platform/graphics/GdiTypes.h"

namespace mox {

class FrameRectangle {
 public:
  virtual ~FrameRectangle() = default;
  // The whole window (frame and caption included) in screen coordinates.
  virtual platform::RECT GetWindowRect() const = 0;
  // Moves and sizes the whole window; x, y in screen coordinates for a top-level window.
  virtual bool MoveWindow(int x, int y, int width, int height, bool repaint) = 0;
};

}  // namespace mox
