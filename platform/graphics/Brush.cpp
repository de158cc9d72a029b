// Brush: a solid colour or the hollow brush; the device context's backend fills with it.
#include "platform/graphics/Brush.h"

namespace mox::platform {

Brush::Brush(COLORREF color) : Brush() {
  CreateSolidBrush(color);
}

bool Brush::CreateSolidBrush(COLORREF color) {
  color_ = color & 0x00FFFFFF;
  null_ = false;
  created_ = true;
  return true;
}

void Brush::MakeNull() {
  null_ = true;
  color_ = 0;
  created_ = true;
}

}  // namespace mox::platform
