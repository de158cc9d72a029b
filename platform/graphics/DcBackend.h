// The device behind a DeviceContext: what it measures and how it draws. DeviceContext keeps
// the selected objects, colours, alignment and current position and resolves the text
// alignment; a backend only measures and draws at resolved positions. Implemented by the Qt
// painter backend (widgets, images, printers) and the recording printer surface.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/GdiTypes.h"

class QImage;
class QPainter;

namespace mox::platform {

class Pen;
class Brush;
class Font;
class Bitmap;

// What a drawing call reads of the DC's state.
struct DrawState {
  const Pen* pen = nullptr;
  const Brush* brush = nullptr;
  const Font* font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;
  UINT textAlign = 0;
};

// A text output resolved to its cell: the reference point and alignment as asked, the
// cell's top-left corner, width and metrics, and the rectangle that clips it (the cell's
// background included), if any.
struct PlacedText {
  std::string text;
  POINT reference;
  UINT align = 0;
  POINT cellTopLeft;
  int width = 0;
  TEXTMETRIC metrics;
  std::optional<RECT> clip;
};

class DcBackend {
 public:
  virtual ~DcBackend() = default;

  virtual int DeviceCaps(int index) const = 0;
  virtual TEXTMETRIC Metrics(const Font& font) const = 0;
  virtual int TextWidth(const Font& font, const std::string& text) const = 0;

  // A line without its end point.
  virtual void Line(const DrawState& state, POINT from, POINT to) = 0;
  virtual void Rectangle(const DrawState& state, const RECT& rect) = 0;
  virtual void RoundRect(const DrawState& state, const RECT& rect, int ellipseWidth,
                         int ellipseHeight) = 0;
  virtual void FillRect(const RECT& rect, const Brush& brush) = 0;
  virtual void FrameRect(const RECT& rect, const Brush& brush) = 0;
  virtual void Text(const DrawState& state, const PlacedText& text) = 0;
  virtual bool BitBlt(const DrawState& state, const RECT& dest, const DcBackend* source,
                      POINT sourceOrigin, DWORD rop) = 0;

  // Memory DCs: draw into this bitmap from now on. False where bitmaps cannot be selected.
  virtual bool SelectBitmap(Bitmap* /*bitmap*/) { return false; }
  // The pixels a BitBlt copies from; null when the backend has none.
  virtual const QImage* SourceImage() const { return nullptr; }
  virtual COLORREF Pixel(int /*x*/, int /*y*/) const { return CLR_INVALID; }
  virtual QPainter* Painter() const { return nullptr; }
};

}  // namespace mox::platform
