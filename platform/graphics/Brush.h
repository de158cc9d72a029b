// A brush: a solid colour, or the hollow (null) brush that fills nothing. Used to fill
// rectangles, as the fill of Rectangle and RoundRect, and as the pattern of BitBlt's
// pattern raster operations (MERGECOPY dims a disabled button's picture with it).
#pragma once

#include "platform/graphics/GdiObject.h"
#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Brush : public GdiObject {
 public:
  Brush() : GdiObject(GdiObjectType::Brush) {}
  explicit Brush(COLORREF color);

  bool CreateSolidBrush(COLORREF color);
  void DeleteObject() { created_ = false; }
  bool IsCreated() const override { return created_; }

  bool IsNull() const { return null_; }
  COLORREF Color() const { return color_; }

 private:
  friend GdiObject* GetStockObject(int id);
  friend class SystemColorTable;
  void MakeNull();

  bool created_ = false;
  bool null_ = false;
  COLORREF color_ = 0;
};

}  // namespace mox::platform
