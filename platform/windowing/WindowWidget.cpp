// The widget of our own windows: Qt events in, messages out; a retained surface that paint
// events show, painted afresh only where the window's update region says.
#include "platform/windowing/WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

WindowWidget::WindowWidget(Window* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

WindowWidget::~WindowWidget() {
  WindowSystem::Unbind(this);
}

void WindowWidget::MakeSeeThrough() {
  seeThrough_ = true;
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  surface_ = QImage();
  EnsureSurfaceSize();
}

void WindowWidget::EnsureSurfaceSize() {
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (surface_.size() == size) return;
  QImage grown(size, seeThrough_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  grown.fill(seeThrough_ ? Qt::transparent : Qt::white);
  if (!surface_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, surface_);
  }
  surface_ = std::move(grown);
}

void WindowWidget::AddToUpdateRegion(const QRegion& region, bool erase) {
  invalid_ += region.intersected(rect());
  if (erase) erase_ = true;
  if (!invalid_.isEmpty()) update(region.boundingRect());
}

void WindowWidget::Validate(const QRegion& region) {
  invalid_ -= region;
  if (invalid_.isEmpty()) erase_ = false;
}

QRegion WindowWidget::BeginPaint(bool* erase) {
  EnsureSurfaceSize();
  QRegion region = invalid_;
  *erase = erase_;
  invalid_ = QRegion();
  erase_ = false;
  return region;
}

void WindowWidget::PaintNow() {
  if (invalid_.isEmpty() || !isVisible()) return;
  RunPaintCycle();
  update();
}

bool WindowWidget::RunPaintCycle() {
  EnsureSurfaceSize();
  if (window_ == nullptr || invalid_.isEmpty()) return true;
  const bool wasInPaint = inPaint_;
  inPaint_ = true;
  QPointer<WindowWidget> self(this);
  WindowSystem::Dispatch(window_, WM_PAINT, 0, 0);
  if (self.isNull()) return false;
  inPaint_ = wasInPaint;
  // A handler that neither painted nor validated must not be asked again and again.
  invalid_ = QRegion();
  erase_ = false;
  return true;
}

bool WindowWidget::event(QEvent* event) {
  // The application's colours changed: top-level windows hear of it, as of a change of the
  // system colours.
  if (event->type() == QEvent::ApplicationPaletteChange && window_ != nullptr && isWindow()) {
    WindowSystem::Dispatch(window_, WM_SYSCOLORCHANGE, 0, 0);
  }
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    if (window_ != nullptr && isWindow()) {
      const bool active = event->type() == QEvent::WindowActivate;
      WindowSystem::Dispatch(window_, WM_NCACTIVATE, active ? 1 : 0, 0);
      if (window_ != nullptr)
        WindowSystem::Dispatch(window_, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    }
  }
  return QWidget::event(event);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
  inPaint_ = true;
  if (!RunPaintCycle()) return;
  inPaint_ = false;
  QPainter painter(this);
  for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), surface_, r);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  const QSize old = event->oldSize();
  EnsureSurfaceSize();
  if (window_ == nullptr) return;
  const WindowClassInfo* cls = window_->WindowClass();
  const bool redrawAll =
      old.isEmpty() || cls == nullptr || (cls->classStyle & (CS_HREDRAW | CS_VREDRAW)) != 0;
  // What a see-through window drew belongs to its old size; the parent shows through again.
  if (seeThrough_ && redrawAll) surface_.fill(Qt::transparent);
  QRegion exposed =
      redrawAll ? QRegion(rect()) : QRegion(rect()) - QRegion(QRect(QPoint(0, 0), old));
  if (!exposed.isEmpty()) AddToUpdateRegion(exposed, true);
  UINT kind = SIZE_RESTORED;
  if (QWidget* frame = window_->FrameWidget()) {
    if (frame->isMinimized())
      kind = SIZE_MINIMIZED;
    else if (frame->isMaximized())
      kind = SIZE_MAXIMIZED;
  }
  WindowSystem::Dispatch(
      window_, WM_SIZE, kind,
      MAKELPARAM(static_cast<unsigned>(width()), static_cast<unsigned>(height())));
}

void WindowWidget::moveEvent(QMoveEvent*) {
  if (window_ == nullptr) return;
  // What a see-through window drew belongs to its old place; it paints afresh over what
  // its parent shows at the new one.
  if (seeThrough_) {
    surface_.fill(Qt::transparent);
    AddToUpdateRegion(QRegion(rect()), true);
  }
  if (window_->FrameWidget() != this) return;
  WindowSystem::Dispatch(window_, WM_MOVE, 0, WindowSystem::PointParam(pos()));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A click anywhere in an MDI child activates it, as the platform's MDI children do.
  for (QWidget* w = parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (QMdiArea* area = sub->mdiArea(); area != nullptr && area->currentSubWindow() != sub)
        area->setActiveSubWindow(sub);
      break;
    }
  }
  if (window_) WindowSystem::DispatchMouse(window_, event, event->position().toPoint(), false);
}
void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (window_) WindowSystem::DispatchMouse(window_, event, event->position().toPoint(), false);
}
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (window_) WindowSystem::DispatchMouse(window_, event, event->position().toPoint(), false);
}
void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (window_) WindowSystem::DispatchMouse(window_, event, event->position().toPoint(), false);
}
void WindowWidget::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (window_) WindowSystem::DispatchKey(window_, event, false);
}
void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (window_) WindowSystem::DispatchKey(window_, event, false);
}
void WindowWidget::focusInEvent(QFocusEvent*) {
  if (window_) WindowSystem::DispatchFocus(window_, true, nullptr);
}
void WindowWidget::focusOutEvent(QFocusEvent*) {
  if (window_) WindowSystem::DispatchFocus(window_, false, nullptr);
}
void WindowWidget::closeEvent(QCloseEvent* event) {
  // Closing is the window's decision: WM_CLOSE, whose default destroys the window.
  if (window_)
    WindowSystem::DispatchCloseRequest(window_, event);
  else
    event->ignore();
}
void WindowWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && window_ != nullptr)
    WindowSystem::Dispatch(window_, WM_ENABLE, isEnabled() ? 1 : 0, 0);
  QWidget::changeEvent(event);
}

}  // namespace mox::platform
