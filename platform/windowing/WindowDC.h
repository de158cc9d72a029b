// Device contexts of a window: the paint DC of a WM_PAINT handler (begins painting over
// the update region and validates it), the client DC (draws at once, outside painting) and
// the window DC (covers the whole window, the frame and caption of an MDI child included,
// in window coordinates with the origin at the window's top-left corner).
// Drawing lands on the window's retained surface, which the widget shows; so what a client
// or window DC draws stays until it is painted over, as on the classic platform.
// Callers: every WM_PAINT handler, the button bar, the bubble, the child-window frame.
#pragma once

#include <memory>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiTypes.h"

class QImage;
class QPainter;

namespace mox::platform {

class Window;

namespace detail {
// Holds the painter a window DC draws with; a base so it exists before the DeviceContext.
// A DC made while another one paints the same surface shares that painter.
struct WindowPainter {
  enum class Area { Client, Paint, Whole };
  WindowPainter(Window* window, Area area);
  ~WindowPainter();
  WindowPainter(const WindowPainter&) = delete;
  WindowPainter& operator=(const WindowPainter&) = delete;
  std::unique_ptr<QImage> scratch;  // the drawing of a window without a surface goes here
  std::unique_ptr<QPainter> owned;
  QPainter* painter = nullptr;
  void* surfaceOwner = nullptr;
  Area area;
};
}  // namespace detail

class PaintDC : private detail::WindowPainter, public DeviceContext {
 public:
  explicit PaintDC(Window* window);
  ~PaintDC();
  // The bounding rectangle of the region being painted, client coordinates.
  const RECT& PaintRect() const { return paintRect_; }
  // Whether the background still needed erasing (WM_ERASEBKGND returned 0).
  bool EraseNeeded() const { return erase_; }

 private:
  Window* window_;
  RECT paintRect_{};
  bool erase_ = false;
};

class ClientDC : private detail::WindowPainter, public DeviceContext {
 public:
  explicit ClientDC(Window* window);
  ~ClientDC();

 private:
  Window* window_;
};

class WindowDC : private detail::WindowPainter, public DeviceContext {
 public:
  explicit WindowDC(Window* window);
  ~WindowDC();

 private:
  Window* window_;
};

// Free forms: a DC for the window's client area or whole window, released by deleting it.
std::unique_ptr<DeviceContext> GetDC(Window* window);
std::unique_ptr<DeviceContext> GetWindowDC(Window* window);

}  // namespace mox::platform
