// A pen: line style, width in device units and colour, used by MoveTo/LineTo and as the
// outline of Rectangle and RoundRect. Created by the drawing code of the views, bars and tab
// strip; read by the device context.
#pragma once

#include "platform/graphics/GdiObject.h"
#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Pen : public GdiObject {
 public:
  Pen() : GdiObject(GdiObjectType::Pen) {}
  Pen(int style, int width, COLORREF color);

  // Replaces the pen (an earlier one is deleted first). Unknown styles draw solid.
  bool CreatePen(int style, int width, COLORREF color);
  void DeleteObject() { created_ = false; }
  bool IsCreated() const override { return created_; }

  int Style() const { return style_; }
  // Width in device units; 0 and 1 both mean one pixel.
  int Width() const { return width_; }
  COLORREF Color() const { return color_; }

 private:
  friend GdiObject* GetStockObject(int id);
  bool created_ = false;
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = 0;
};

}  // namespace mox::platform
