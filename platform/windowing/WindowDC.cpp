// Window DCs: painters over a window's retained surface (client area) or over the overlay
// of its frame (whole window), wrapped in DeviceContexts.
#include "platform/windowing/WindowDC.h"

#include <QImage>
#include <QPainter>

#include "platform/windowing/Window.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace detail {

// Chooses the image a DC draws on and a painter for it: the frame's overlay for whole-window
// drawing where the frame has one, else the client's retained surface, else a throwaway image. The
// DC classes inherit this first, so the painter exists when DeviceContext is built from it. A
// surface records its active painter and a DC opened meanwhile borrows it, so nested DCs must end
// innermost first. A DC's destructor clears that record and requests a refresh before the painter
// is ended or restored.
WindowPainter::WindowPainter(Window* window, Area area) : area(area) {
  QPaintDevice* device = nullptr;
  QPainter** active = nullptr;
  QPoint origin(0, 0);
  QWidget* frame = window ? window->FrameWidget() : nullptr;
  QWidget* client = window ? window->ClientWidget() : nullptr;
  auto* nonClient = dynamic_cast<NonClientSurface*>(frame);
  if (area == Area::Whole && nonClient != nullptr) {
    QImage& image = nonClient->NonClientImage();
    if (image.size() != frame->size()) {
      image = QImage(frame->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
    }
    device = &image;
    active = &nonClient->activePainter;
    surfaceOwner = nonClient;
  } else if (auto* ww = dynamic_cast<WindowWidget*>(client)) {
    QImage& image = ww->Surface();
    // A painter cannot open on an empty image, so each side is at least 1: a 0 by 20 widget gets a
    // 1 by 20 surface.
    if (image.size() != ww->size().expandedTo(QSize(1, 1))) {
      QImage fresh(ww->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
      fresh.fill(Qt::white);
      image = std::move(fresh);
    }
    device = &image;
    active = &ww->activePainter;
    surfaceOwner = ww;
    // The client's surface stands in for the whole window here. With the client at (4, 23) in the
    // frame, window point (4, 23) lands on surface point (0, 0).
    if (area == Area::Whole && frame != nullptr && frame != client)
      origin = client->mapTo(frame, QPoint(0, 0));
  }
  if (device == nullptr) {
    scratch = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    device = scratch.get();
  }
  if (active != nullptr && *active != nullptr) {
    painter = *active;
    painter->save();
  } else {
    owned = std::make_unique<QPainter>(device);
    painter = owned.get();
    if (active != nullptr) *active = painter;
  }
  // Whole-window coordinates start at the frame's corner, which lies outside the client.
  if (!origin.isNull()) painter->translate(-origin);
}

WindowPainter::~WindowPainter() {
  if (owned) {
    owned->end();
  } else if (painter != nullptr) {
    painter->restore();
  }
}

}  // namespace detail

namespace {

// Clears the shared-painter mark of the surface when the owning DC ends.
void ReleaseSurface(detail::WindowPainter& wp, Window* window) {
  // A borrower leaves the mark alone, since the outer DC is still drawing with that painter.
  if (!wp.owned) return;
  QWidget* frame = window ? window->FrameWidget() : nullptr;
  QWidget* client = window ? window->ClientWidget() : nullptr;
  if (auto* nc = dynamic_cast<NonClientSurface*>(frame); nc != nullptr && wp.surfaceOwner == nc) {
    nc->activePainter = nullptr;
  } else if (auto* ww = dynamic_cast<WindowWidget*>(client);
             ww != nullptr && wp.surfaceOwner == ww) {
    ww->activePainter = nullptr;
  }
}

void ShowSurface(Window* window, bool whole) {
  QWidget* frame = window ? window->FrameWidget() : nullptr;
  QWidget* client = window ? window->ClientWidget() : nullptr;
  if (whole) {
    if (auto* nc = dynamic_cast<NonClientSurface*>(frame)) {
      nc->NonClientChanged();
      return;
    }
  }
  // Calling update() from inside the paint event would schedule another paint after each one.
  if (auto* ww = dynamic_cast<WindowWidget*>(client); ww != nullptr && !ww->InPaintEvent())
    ww->update();
}

}  // namespace

PaintDC::PaintDC(Window* window)
    : detail::WindowPainter(window, Area::Paint), DeviceContext(painter), window_(window) {
  auto* ww = window ? dynamic_cast<WindowWidget*>(window->ClientWidget()) : nullptr;
  if (ww == nullptr) return;
  bool erase = false;
  const QRegion region = ww->BeginPaint(&erase);
  // Clipping comes before WM_ERASEBKGND is sent, so a background fill stays inside the update
  // region.
  painter->setClipRegion(region);
  const QRect bounds = region.boundingRect();
  // Right and bottom are exclusive: left 10 with width 20 gives 30, where QRect::right() would
  // give 29.
  paintRect_ = RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(),
                    bounds.top() + bounds.height()};
  if (erase) {
    // DeviceContext is the second base, so its address can differ from the PaintDC's; the inner
    // cast passes the pointer a receiver can cast back to DeviceContext.
    erase_ =
        window->SendMessage(WM_ERASEBKGND,
                            reinterpret_cast<WPARAM>(static_cast<DeviceContext*>(this)), 0) == 0;
  }
}

PaintDC::~PaintDC() {
  if (IsWindow(window_ ? window_->Handle() : nullptr)) {
    ReleaseSurface(*this, window_);
    ShowSurface(window_, false);
  }
}

ClientDC::ClientDC(Window* window)
    : detail::WindowPainter(window, Area::Client), DeviceContext(painter), window_(window) {}

ClientDC::~ClientDC() {
  if (IsWindow(window_ ? window_->Handle() : nullptr)) {
    ReleaseSurface(*this, window_);
    ShowSurface(window_, false);
  }
}

WindowDC::WindowDC(Window* window)
    : detail::WindowPainter(window, Area::Whole), DeviceContext(painter), window_(window) {}

WindowDC::~WindowDC() {
  if (IsWindow(window_ ? window_->Handle() : nullptr)) {
    ReleaseSurface(*this, window_);
    // A frame without an overlay falls through to updating the client, matching the surface chosen
    // for drawing.
    ShowSurface(window_, true);
  }
}

std::unique_ptr<DeviceContext> GetDC(Window* window) {
  return std::make_unique<ClientDC>(window);
}

std::unique_ptr<DeviceContext> GetWindowDC(Window* window) {
  return std::make_unique<WindowDC>(window);
}

}  // namespace mox::platform
