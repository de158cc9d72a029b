// Pen: only records its style, width and colour; the device context's backend turns them
// into pixels.
#include "platform/graphics/Pen.h"

namespace mox::platform {

Pen::Pen(int style, int width, COLORREF color) : Pen() {
  CreatePen(style, width, color);
}

bool Pen::CreatePen(int style, int width, COLORREF color) {
  style_ = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
  width_ = width < 1 ? 1 : width;
  color_ = color & 0x00FFFFFF;
  created_ = true;
  return true;
}

}  // namespace mox::platform
