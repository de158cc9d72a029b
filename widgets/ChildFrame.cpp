// The child-window frame, drawn with three one-pixel pens created for each drawing.
#include "widgets/ChildFrame.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/windowing/WindowDC.h"

namespace mox {

using namespace platform;

ChildFrameMetrics ChildFrameMetrics::FromSystem() {
  return ChildFrameMetrics{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME),
                           GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE)};
}

void PaintChildFrame(DeviceContext& dc, int width, int height, const ChildFrameMetrics& m) {
  Pen white(PS_SOLID, 1, RGB(255, 255, 255));
  Pen darkGrey(PS_SOLID, 1, RGB(128, 128, 128));
  Pen lightGrey(PS_SOLID, 1, RGB(192, 192, 192));
  const int R = width - 1;
  const int B = height - 1;
  const int fx = m.frameX, fy = m.frameY, bx = m.buttonX, by = m.buttonY;
  // The caption strip's bottom edge.
  const int captionBottom = fy + by;

  // The sizing border, light grey inside its outermost ring.
  Pen* oldPen = dc.SelectObject(&lightGrey);
  for (int i = 1; i < fx; ++i)
    dc.Polyline({{i, i}, {R - i, i}, {R - i, B - i}, {i, B - i}, {i, i}});

  // The outer edge, and the caption strip sunk in: dark at its left and top ...
  dc.SelectObject(&darkGrey);
  dc.Polyline({{0, 0}, {R, 0}, {R, B}, {0, B}, {0, 0}});
  dc.Polyline({{fx - 1, captionBottom}, {fx - 1, fy - 1}, {R - fx + 2, fy - 1}});

  // ... lit at its bottom and right, and the highlight inside the outer edge.
  dc.SelectObject(&white);
  dc.Polyline({{R - 1, 1}, {1, 1}, {1, B}});
  dc.Polyline({{fx - 1, captionBottom}, {R - fx + 1, captionBottom}, {R - fx + 1, fy - 1}});

  // Two-pixel notches marking the corner zones: the top border near both ends, the left
  // border at the caption strip's bottom.
  dc.SelectObject(&darkGrey);
  for (int x : {fx + bx, fx + bx - 1, R - fx - bx, R - fx - bx - 1}) dc.Polyline({{x, 1}, {x, fy}});
  for (int y : {captionBottom, captionBottom - 1}) dc.Polyline({{1, y}, {fx, y}});

  dc.SelectObject(oldPen);
}

LRESULT DrawChildFrame(Window& window) {
  // The platform's own painting, focus and activation work comes first; the frame goes
  // over what it drew.
  window.Default();
  if (!IsWindow(window.Handle())) return 1;
  const ChildFrameMetrics metrics = ChildFrameMetrics::FromSystem();
  const RECT rect = window.GetWindowRect();
  WindowDC dc(&window);
  PaintChildFrame(dc, rect.right - rect.left, rect.bottom - rect.top, metrics);
  return 1;
}

}  // namespace mox
