// The widgets that carry windows of our own: WindowWidget, whose events become messages and
// whose drawing goes to a retained surface, and the overlay interface of frames whose
// non-client area window DCs draw over (the MDI child frame).
// Callers: Window (creation), the frames, the window DCs. Relies on Qt Widgets.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

class QPainter;

namespace mox::platform {

class Window;

// The widget of a window of our own: its events become messages, and everything drawn on it
// goes to a retained surface that paint events show. Its update region is the window's,
// kept apart from Qt's so that showing the surface again does not mean painting again.
class WindowWidget : public QWidget {
 public:
  WindowWidget(Window* window, QWidget* parent, Qt::WindowFlags flags = {});
  // A child window whose class has no background brush: its surface starts clear and
  // erasing leaves it as it is, so what its parent painted beneath shows through wherever
  // the window itself has not drawn.
  void MakeSeeThrough();
  ~WindowWidget() override;

  Window* OwnerWindow() const { return window_; }
  void Detach() { window_ = nullptr; }

  QImage& Surface() { return surface_; }
  const QRegion& UpdateRegion() const { return invalid_; }
  bool EraseNeeded() const { return erase_; }
  void AddToUpdateRegion(const QRegion& region, bool erase);
  void Validate(const QRegion& region);
  // Takes the update region for a paint: returns it and whether to erase, and clears both.
  QRegion BeginPaint(bool* erase);
  bool InPaintEvent() const { return inPaint_; }
  // Paints the window now when its update region is not empty (UpdateWindow).
  void PaintNow();
  // Sends WM_PAINT for the update region, painting the surface. False when the widget went.
  bool RunPaintCycle();
  // The painter of a DC drawing on the surface now, shared by further DCs.
  QPainter* activePainter = nullptr;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void EnsureSurfaceSize();

  Window* window_;
  QImage surface_;
  QRegion invalid_;
  bool erase_ = false;
  bool inPaint_ = false;
  bool seeThrough_ = false;
};

// A frame widget that lets window DCs draw over its non-client area (the MDI child frame):
// the drawing lands in an overlay image that the frame shows over its own painting.
class NonClientSurface {
 public:
  virtual ~NonClientSurface() = default;
  virtual QImage& NonClientImage() = 0;
  virtual void NonClientChanged() = 0;
  // The painter of a window DC drawing on the overlay now, shared by further DCs.
  QPainter* activePainter = nullptr;
};

}  // namespace mox::platform
