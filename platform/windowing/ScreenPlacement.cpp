// Stored rectangles brought onto the work area of the screens Qt reports.
#include "platform/windowing/ScreenPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mox::platform {

namespace {

// Distances in 64 bits: a damaged rectangle may span the whole range of int.
std::int64_t DistanceSquared(const QRect& area, std::int64_t x, std::int64_t y) {
  const std::int64_t dx =
      x < area.left() ? area.left() - x : std::max<std::int64_t>(0, x - area.right());
  const std::int64_t dy =
      y < area.top() ? area.top() - y : std::max<std::int64_t>(0, y - area.bottom());
  return dx * dx + dy * dy;
}

}  // namespace

RECT PlaceOnScreen(const RECT& rect) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return rect;
  const std::int64_t left = rect.left, top = rect.top;
  const std::int64_t width = std::max<std::int64_t>(0, std::int64_t{rect.right} - left);
  const std::int64_t height = std::max<std::int64_t>(0, std::int64_t{rect.bottom} - top);

  const QRect desktop = screens.front()->availableVirtualGeometry();
  const bool onDesktop = left >= desktop.left() && top >= desktop.top() &&
                         left + width <= std::int64_t{desktop.left()} + desktop.width() &&
                         top + height <= std::int64_t{desktop.top()} + desktop.height();
  if (onDesktop) {
    // Inside the desktop's bounds, but the screens need not fill them: it must touch one.
    const QRect placed(rect.left, rect.top, int(width), int(height));
    for (const QScreen* s : screens) {
      if (s->availableGeometry().intersects(placed)) return rect;
    }
  }

  // The screen whose work area is nearest to the rectangle's centre.
  const std::int64_t cx = left + width / 2, cy = top + height / 2;
  QRect area = screens.front()->availableGeometry();
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const QScreen* s : screens) {
    const std::int64_t d = DistanceSquared(s->availableGeometry(), cx, cy);
    if (d < best) {
      best = d;
      area = s->availableGeometry();
    }
  }
  const int w = int(std::min<std::int64_t>(width, area.width()));
  const int h = int(std::min<std::int64_t>(height, area.height()));
  const int x = int(std::clamp<std::int64_t>(left, area.left(), area.left() + area.width() - w));
  const int y = int(std::clamp<std::int64_t>(top, area.top(), area.top() + area.height() - h));
  return RECT{x, y, x + w, y + h};
}

}  // namespace mox::platform
