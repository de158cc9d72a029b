// A device context with the classic drawing semantics, over a Qt paint device (a widget, an
// image, a printer) or over nothing but fixed metrics (the recording printer surface). The
// program's painting code (drive and report lists, button bar, bubble, message bar, tab
// strip, child-window frame, print run) draws only through this class; the windowing layer
// makes paint, client and window DCs from a QPainter or QPaintDevice.
//
// The rules it keeps:
// - MoveTo/LineTo never draw the end point: (0,0)→(5,0) colours pixels 0 to 4.
// - Rectangles have exclusive right and bottom edges: Rectangle(0,0,4,3) outlines columns 0
//   to 3 and rows 0 to 2 with the pen and fills the inside with the brush; FillRect and
//   FrameRect cover the same pixels.
// - TextOut places the text by the current TA_* alignment, relative to the reference point
//   (TA_TOP: the top of the cell, TA_BASELINE, TA_BOTTOM; TA_LEFT, TA_CENTER, TA_RIGHT);
//   with OPAQUE background mode the text cell (extent width × cell height) is first filled
//   with the background colour. TA_UPDATECP uses and advances the current position.
// - SelectObject returns the object of the same kind that was selected before (null when
//   the selection fails), so it can be selected back.
// - A new DC has the BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT selected, black text on a white
//   OPAQUE background, TA_LEFT|TA_TOP and the current position (0, 0); a memory DC starts
//   with a 1 by 1 bitmap.
// Text is std::string bytes, decoded as UTF-8 leniently (invalid bytes show as a
// replacement character, never fail).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/graphics/GdiTypes.h"

class QPainter;
class QPaintDevice;

namespace mox::platform {

class GdiObject;
class Pen;
class Brush;
class Font;
class Bitmap;
class DcBackend;
struct DrawState;

class DeviceContext {
 public:
  // Paints on the device with a painter of its own, begun here and ended with the DC (a
  // widget accepts a painter only inside its paint event; images and printers always).
  explicit DeviceContext(QPaintDevice* device);
  // Paints through a painter that is already active (for example the one of a widget's
  // paint event); the painter is not owned and must outlive the DC. Its state (pen, brush,
  // font, composition) is changed by the drawing and restored when the DC goes.
  explicit DeviceContext(QPainter* painter);
  // Platform side: a DC over any backend (the printer surfaces use this).
  explicit DeviceContext(std::unique_ptr<DcBackend> backend);
  virtual ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // A memory DC compatible with dc (or with the screen when dc is null), holding a 1 by 1
  // bitmap until one is selected into it.
  static std::unique_ptr<DeviceContext> CreateCompatibleDC(const DeviceContext* dc);
  // A DC of the whole screen, for measuring text (its drawing goes nowhere).
  static std::unique_ptr<DeviceContext> CreateScreenDC();

  // ---- objects ----
  GdiObject* SelectObject(GdiObject* object);
  Pen* SelectObject(Pen* pen);
  Brush* SelectObject(Brush* brush);
  Font* SelectObject(Font* font);
  // Memory DCs only: selects the bitmap to draw into and copy from; null elsewhere.
  Bitmap* SelectObject(Bitmap* bitmap);
  Pen* CurrentPen() const { return pen_; }
  Brush* CurrentBrush() const { return brush_; }
  Font* CurrentFont() const { return font_; }
  Bitmap* CurrentBitmap() const { return bitmap_; }

  // ---- attributes; each setter returns the previous value ----
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return bkColor_; }
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE; 0 (and no change) for anything else
  int GetBkMode() const { return bkMode_; }
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const { return textAlign_; }

  // ---- lines and shapes ----
  POINT MoveTo(int x, int y);  // returns the previous current position
  POINT GetCurrentPosition() const { return position_; }
  bool LineTo(int x, int y);
  // Lines through the points in turn, by the LineTo rule (the last point is not drawn);
  // the current position is neither used nor changed.
  bool Polyline(std::initializer_list<POINT> points);
  bool Rectangle(int left, int top, int right, int bottom);
  // Corners are quarter ellipses ellipseWidth by ellipseHeight.
  bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  bool FillRect(const RECT& rect, const Brush* brush);
  bool FrameRect(const RECT& rect, const Brush* brush);

  // ---- text ----
  bool TextOut(int x, int y, const std::string& text);
  // TextOut with options: ETO_CLIPPED keeps the text and its opaque cell inside rect
  // (right and bottom exclusive); text aligned left (TA_LEFT, without TA_UPDATECP) is then
  // measured and drawn only as far as it can show, so a line of any length costs what a
  // rectangle's width of it costs. Other options are ignored.
  bool ExtTextOut(int x, int y, UINT options, const RECT* rect, const std::string& text);
  SIZE GetTextExtent(const std::string& text) const;  // width and cell height
  TEXTMETRIC GetTextMetrics() const;

  // ---- bitmaps ----
  // Copies width × height pixels from (xSrc, ySrc) of source's bitmap to (x, y) with the
  // raster operation. Every operation of pattern and source alone (SRCCOPY, NOTSRCCOPY,
  // MERGECOPY, PATCOPY, BLACKNESS, WHITENESS, ...) works on every device; operations that
  // read the destination work on image-backed DCs. Source pixels outside the source bitmap
  // leave the destination unchanged.
  bool BitBlt(int x, int y, int width, int height, const DeviceContext* source, int xSrc, int ySrc,
              DWORD rop);

  // Image-backed DCs: the colour of one pixel, CLR_INVALID outside or elsewhere.
  COLORREF GetPixel(int x, int y) const;

  // ---- device ----
  int GetDeviceCaps(int index) const;

  // Platform side: the painter in use (null when the DC paints nothing, as a recording
  // surface or a printer before its document starts) and the backend.
  QPainter* Painter() const;
  DcBackend& Backend() const { return *backend_; }

 private:
  void SelectDefaults();
  // The bytes of the start of text that reaches a little past width pixels in the font
  // selected (all of it when it is narrower), measured a growing start at a time.
  std::size_t ShownPrefix(const std::string& text, int width) const;
  DrawState State() const;
  const Font& ActiveFont() const;

  std::unique_ptr<DcBackend> backend_;
  std::unique_ptr<Bitmap> defaultBitmap_;  // a memory DC's initial 1 by 1 bitmap
  Pen* pen_ = nullptr;
  Brush* brush_ = nullptr;
  Font* font_ = nullptr;
  Bitmap* bitmap_ = nullptr;
  COLORREF textColor_ = RGB(0, 0, 0);
  COLORREF bkColor_ = RGB(255, 255, 255);
  int bkMode_ = OPAQUE;
  UINT textAlign_ = TA_LEFT | TA_TOP;
  POINT position_{};
};

}  // namespace mox::platform
