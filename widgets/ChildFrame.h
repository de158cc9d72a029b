// The child-window frame: the light-grey sizing border with three-dimensional edges that the
// drive window and every report window paint over the border the platform draws. Both
// route WM_PAINT, WM_NCPAINT, WM_SETFOCUS, WM_KILLFOCUS and WM_ACTIVATE to DrawChildFrame,
// which lets the window's default handling run first and then draws the frame through a
// window DC (in window coordinates, over the MDI child's frame and caption). Active and
// inactive windows look the same. Relies on the platform's window DCs, pens and metrics.
#pragma once

#include "platform/windowing/Window.h"

namespace mox {

namespace platform {
class DeviceContext;
}

// The sizing border's width and height and a caption button's size, in pixels.
struct ChildFrameMetrics {
  int frameX = 0;
  int frameY = 0;
  int buttonX = 0;
  int buttonY = 0;
  // As the system metrics give them now.
  static ChildFrameMetrics FromSystem();
};

// Draws the frame of a window width by height pixels into dc (window coordinates).
void PaintChildFrame(platform::DeviceContext& dc, int width, int height,
                     const ChildFrameMetrics& metrics);

// The handler of the five frame messages: runs the default handling of the message window
// is handling, draws the frame over the whole window and returns 1.
platform::LRESULT DrawChildFrame(platform::Window& window);

}  // namespace mox
