// QtPainterBackend: see the header. Solid lines and all rectangle edges are filled as pixel
// rectangles (exact under any device pixel ratio); diagonal and styled lines are walked
// with Bresenham's algorithm, which stops before the end point. BitBlt evaluates the
// ternary raster operation bit by bit over pattern, source and (when the operation reads
// it) destination, so MERGECOPY and every other code give exact pixels.
#include "platform/graphics/QtPainterBackend.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/SystemMetrics.h"

namespace mox::platform {
namespace {

// Every screen-side answer is scaled from this fixed density, for the screen and for memory DCs
// alike. DeviceCaps returns it for LOGPIXELSX and LOGPIXELSY and derives the millimetre sizes from
// it, so the two stay consistent with each other.
constexpr int kDisplayDpi = 96;

QColor ToQColor(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A COLORREF keeps red in its lowest byte while a QRgb keeps blue there, so the channels are taken
// apart and packed again. Pure red 0x000000FF becomes 0xFFFF0000; a plain cast would swap red and
// blue.
QRgb ToQRgb(COLORREF color) {
  return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

QString ToQString(const std::string& text) {
  // fromUtf8 replaces invalid sequences, so any bytes are safe to show.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The on/off run lengths of a styled one-pixel pen; empty for a continuous line.
std::vector<int> DashPattern(int style) {
  // Entries alternate on and off, starting with on, and Line wraps round at the end of the list.
  // The number of entries must stay even, otherwise a gap would turn into a dash after the first
  // round.
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// Result of a ternary raster operation on 24-bit colours: bit k of the operation code is the
// result for pattern bit (k >> 2), source bit (k >> 1) and destination bit (k & 1).
QRgb ApplyRop3(unsigned code, QRgb pattern, QRgb source, QRgb destination) {
  // Each set bit of the code adds one product term, and the terms are ORed together. For
  // MERGECOPY, code 0xC0, only k = 6 and k = 7 are set: pattern & source & ~destination, and
  // pattern & source & destination. Together they give pattern & source whatever the destination
  // holds.
  std::uint32_t result = 0;
  for (unsigned k = 0; k < 8; ++k) {
    if (((code >> k) & 1u) == 0) continue;
    const std::uint32_t p = (k & 4u) ? pattern : ~pattern;
    const std::uint32_t s = (k & 2u) ? source : ~source;
    const std::uint32_t d = (k & 1u) ? destination : ~destination;
    result |= p & s & d;
  }
  // The inverted operands also flip the alpha byte, so it is dropped and forced to opaque.
  return 0xFF000000u | (result & 0x00FFFFFFu);
}

// The source matters only if some pair of result bits whose indices differ just in the source bit
// (k and k + 2) disagrees. SRCCOPY, code 0xCC, gives 0x33 against 0x00 and reads it; PATCOPY, code
// 0xF0, gives 0x30 on both sides and does not.
bool RopReadsSource(unsigned code) {
  return ((code >> 2) & 0x33u) != (code & 0x33u);
}
// The same test for neighbouring bits k and k + 1, which differ only in the destination bit.
// SRCCOPY gives 0x44 on both sides and needs no destination; SRCAND, code 0x88, gives 0x44 against
// 0x00 and does.
bool RopReadsDestination(unsigned code) {
  return ((code >> 1) & 0x55u) != (code & 0x55u);
}

}  // namespace

QtPainterBackend::QtPainterBackend(Kind kind, QPaintDevice* device)
    : kind_(kind), device_(device) {}

// The device is not owned and has to outlive the backend, because the destructor still ends the
// painter on it. If Begin fails here, painter_ stays null and MayDraw discards the drawing calls.
QtPainterBackend::QtPainterBackend(QPaintDevice* device, Start start)
    : QtPainterBackend(Kind::Device, device) {
  ownPainter_ = std::make_unique<QPainter>();
  if (start == Start::Now) Begin();
}

QtPainterBackend::QtPainterBackend(QPainter* painter)
    : QtPainterBackend(Kind::Borrowed, painter ? painter->device() : nullptr) {
  // A null painter is accepted and leaves a backend that draws nothing. ownPainter_ stays empty
  // for the borrowed kind, so Begin returns false and End leaves the caller's painter running.
  painter_ = painter;
  if (painter_) {
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
}

std::unique_ptr<QtPainterBackend> QtPainterBackend::ForMemory() {
  std::unique_ptr<QtPainterBackend> backend(new QtPainterBackend(Kind::Memory, nullptr));
  backend->ownPainter_ = std::make_unique<QPainter>();
  return backend;
}

std::unique_ptr<QtPainterBackend> QtPainterBackend::ForScreen() {
  std::unique_ptr<QtPainterBackend> backend(new QtPainterBackend(Kind::Screen, nullptr));
  backend->ownPainter_ = std::make_unique<QPainter>();
  // One real pixel gives the painter something to be active on, so drawing calls take their normal
  // path and are clipped away. The image has to exist before device_ is set, and device_ before
  // Begin.
  backend->image_ = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
  backend->device_ = backend->image_.get();
  backend->Begin();
  return backend;
}

QtPainterBackend::~QtPainterBackend() {
  if (kind_ == Kind::Borrowed) {
    // Pairs with the save() in the constructor, so the borrowed painter must still be alive and
    // active at this point.
    if (painter_) painter_->restore();
  } else {
    // image_ is declared after ownPainter_ and is therefore destroyed before it. Ending the
    // painter here keeps it from being active on an image that is already gone.
    End();
  }
}

// Starts the own painter on the current device. Calling it again while the painter is active does
// not restart it. It returns false for a borrowed painter, and for a memory DC with no bitmap
// selected yet, since there is no device.
bool QtPainterBackend::Begin() {
  if (!ownPainter_ || !device_) return false;
  if (!ownPainter_->isActive() && !ownPainter_->begin(device_)) return false;
  // QPainter::begin resets the painter's state, so the hint is set after it. Antialiasing would
  // blend edge pixels and break the exact pixel placement.
  ownPainter_->setRenderHint(QPainter::Antialiasing, false);
  painter_ = ownPainter_.get();
  return true;
}

void QtPainterBackend::End() {
  if (ownPainter_ && ownPainter_->isActive()) ownPainter_->end();
  // A null painter_ makes MayDraw refuse further drawing, while device_ stays set so that text can
  // still be measured after the end.
  if (kind_ != Kind::Borrowed) painter_ = nullptr;
}

// The gate is asked last, and only when there is an active painter to draw with. FillPixels does
// not check this itself, so a method must pass here before it fills anything.
bool QtPainterBackend::MayDraw() const {
  return painter_ && painter_->isActive() && (!gate_ || gate_());
}

QImage* QtPainterBackend::TargetImage(POINT* offset) const {
  *offset = POINT{};
  QImage* image = nullptr;
  if (kind_ == Kind::Memory || kind_ == Kind::Screen) {
    image = image_.get();
  } else if (device_ && device_->devType() == QInternal::Image) {
    // The device type tag was checked just before, which is what makes this downcast valid.
    image = static_cast<QImage*>(device_);
  }
  if (!image) return nullptr;
  if (painter_ && painter_->isActive()) {
    const QTransform transform = painter_->deviceTransform();
    // A shift can be expressed as an offset, but with scaling or rotation a logical pixel no
    // longer matches one image pixel. The null result then makes Pixel return CLR_INVALID and
    // makes BitBlt fail for operations that read the destination.
    if (transform.type() > QTransform::TxTranslate) return nullptr;
    *offset = POINT{static_cast<int>(transform.dx()), static_cast<int>(transform.dy())};
  }
  return image;
}

void QtPainterBackend::FillPixels(int left, int top, int width, int height, COLORREF color) {
  // Callers rely on empty and negative sizes being ignored here: the sides of a frame only one
  // pixel high, for example, arrive with height -1.
  if (width <= 0 || height <= 0) return;
  painter_->fillRect(QRect(left, top, width, height), ToQColor(color));
}

int QtPainterBackend::DeviceCaps(int index) const {
  auto* paged = dynamic_cast<QPagedPaintDevice*>(device_);
  // Only a paged device takes the printer branch. A memory DC falls through to the screen values
  // below, whatever bitmap is selected, and so does painting on a widget or an image.
  if (paged && kind_ != Kind::Memory && kind_ != Kind::Screen) {
    // Printers have one resolution in both directions.
    const int dpi = device_->logicalDpiX();
    const QPageLayout layout = paged->pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    switch (index) {
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case HORZRES:
        return device_->width();
      case VERTRES:
        return device_->height();
      case HORZSIZE:
        return device_->widthMM();
      case VERTSIZE:
        return device_->heightMM();
      case LOGPIXELSX:
        return dpi;
      case LOGPIXELSY:
        return device_->logicalDpiY();
      case PHYSICALWIDTH:
        return full.width();
      case PHYSICALHEIGHT:
        return full.height();
      case PHYSICALOFFSETX:
        // The offsets are the distance from the corner of the sheet to the corner of the printable
        // area, in device pixels.
        return paint.left();
      case PHYSICALOFFSETY:
        return paint.top();
      case BITSPIXEL:
        return 24;
      case PLANES:
        return 1;
      case NUMCOLORS:
        return -1;
      case ASPECTX:
      case ASPECTY:
        return 1000;
      case ASPECTXY:
        return 1414;
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64;
      default:
        return 0;
    }
  }
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return screenWidth;
    case VERTRES:
      return screenHeight;
    case HORZSIZE:
      // 254 / (dpi * 10) is 25.4 mm per inch in whole numbers. A width of 1920 gives 1920 * 254 /
      // 960 = 508 mm. Multiplying first keeps the precision that dividing first would lose.
      return screenWidth * 254 / (kDisplayDpi * 10);
    case VERTSIZE:
      return screenHeight * 254 / (kDisplayDpi * 10);
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kDisplayDpi;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case COLORRES:
      return 24;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      // The diagonal of the two values above: the square root of 36² + 36² is about 50.9. The
      // printer's 1000 and 1414 are related in the same way.
      return 51;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64;
    default:
      return 0;
  }
}

TEXTMETRIC QtPainterBackend::Metrics(const Font& font) const {
  const QFontMetrics metrics(font.QtFont(), device_);
  const LOGFONT& logFont = font.GetLogFont();
  TEXTMETRIC tm;
  tm.tmAscent = metrics.ascent();
  tm.tmDescent = metrics.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell height that exceeds the font's pixel size, held at zero when the cell is
  // the smaller of the two.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - font.QtFont().pixelSize());
  tm.tmExternalLeading = std::max(0, metrics.leading());
  tm.tmAveCharWidth = metrics.averageCharWidth();
  tm.tmMaxCharWidth = metrics.maxWidth();
  tm.tmWeight = logFont.lfWeight <= 0 ? FW_NORMAL : logFont.lfWeight;
  tm.tmItalic = logFont.lfItalic ? 1 : 0;
  tm.tmUnderlined = logFont.lfUnderline ? 1 : 0;
  tm.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
  // A narrow and a wide letter with the same advance are taken as the sign of a fixed-pitch font.
  // Despite its name, TMPF_FIXED_PITCH is set for variable-pitch fonts, hence the inverted choice
  // below. Only the family in the high four bits comes from the LOGFONT; the low bits are rebuilt.
  const bool fixed =
      metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
  tm.tmPitchAndFamily =
      static_cast<std::uint8_t>((logFont.lfPitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                                (fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = logFont.lfCharSet;
  tm.tmDigitizedAspectX = DeviceCaps(LOGPIXELSX);
  tm.tmDigitizedAspectY = DeviceCaps(LOGPIXELSY);
  return tm;
}

int QtPainterBackend::TextWidth(const Font& font, const std::string& text) const {
  const QFontMetrics metrics(font.QtFont(), device_);
  return metrics.horizontalAdvance(ToQString(text));
}

// Draws from the start up to but not including the end, so joined segments do not paint their
// shared point twice. Pens wider than one pixel are left to QPainter and come out solid whatever
// their style; one-pixel pens are placed pixel by pixel.
void QtPainterBackend::Line(const DrawState& state, POINT from, POINT to) {
  if (!state.pen || state.pen->Style() == PS_NULL || !MayDraw()) return;
  const Pen& pen = *state.pen;
  if (pen.Width() > 1) {
    painter_->setPen(
        QPen(ToQColor(pen.Color()), pen.Width(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    return;
  }
  const int dx = std::abs(to.x - from.x);
  const int dy = std::abs(to.y - from.y);
  const int steps = std::max(dx, dy);
  // Start and end coincide, and since the end is excluded there is nothing to draw.
  if (steps == 0) return;
  const std::vector<int> dashes = DashPattern(pen.Style());
  if (dashes.empty() && (dx == 0 || dy == 0)) {
    // Axis-aligned solid line: one rectangle of pixels, from the start up to the end.
    const int left = to.x < from.x ? to.x + 1 : from.x;
    const int top = to.y < from.y ? to.y + 1 : from.y;
    FillPixels(left, top, dx == 0 ? 1 : dx, dy == 0 ? 1 : dy, pen.Color());
    return;
  }
  const int sx = to.x > from.x ? 1 : -1;
  const int sy = to.y > from.y ? 1 : -1;
  // The error term decides after each pixel whether x, y or both advance. From (0,0) to (4,2) it
  // starts at 4 - 2 = 2 and the loop paints (0,0), (1,0), (2,1) and (3,1), four steps that stop
  // before the end point. On a horizontal or vertical line the flat axis never moves, so the -1
  // that its sign gets does no harm.
  int err = dx - dy;
  int x = from.x;
  int y = from.y;
  std::size_t dash = 0;
  int dashLeft = dashes.empty() ? 0 : dashes[0];
  for (int i = 0; i < steps; ++i) {
    // Even entries of the pattern are dashes and odd ones gaps. Gaps get the background colour in
    // OPAQUE mode and are otherwise left untouched.
    const bool on = dashes.empty() || dash % 2 == 0;
    if (on) {
      FillPixels(x, y, 1, 1, pen.Color());
    } else if (state.bkMode == OPAQUE) {
      FillPixels(x, y, 1, 1, state.bkColor);
    }
    // The pattern advances once per step along the longer axis. PS_DOT paints steps 0 to 2, skips
    // 3 to 5 and paints again from 6.
    if (!dashes.empty() && --dashLeft == 0) {
      dash = (dash + 1) % dashes.size();
      dashLeft = dashes[dash];
    }
    // Both tests must use the error from before this step. Reading err again after the x step
    // would change the decision for y.
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void QtPainterBackend::Rectangle(const DrawState& state, const RECT& rect) {
  if (!MayDraw()) return;
  const bool outlined = state.pen && state.pen->Style() != PS_NULL;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!outlined) {
    // Without an outline the filled area is one pixel smaller at the right and bottom.
    if (state.brush && !state.brush->IsNull()) {
      FillPixels(rect.left, rect.top, width - 1, height - 1, state.brush->Color());
    }
    return;
  }
  // The pen is limited to half the shorter side, but never below one pixel, so opposite edges of a
  // small rectangle do not run past each other. A pen of 5 on a 6 by 20 rectangle becomes 3.
  const int w = std::min({state.pen->Width(), std::max(1, width / 2), std::max(1, height / 2)});
  if (state.brush && !state.brush->IsNull()) {
    FillPixels(rect.left + w, rect.top + w, width - 2 * w, height - 2 * w, state.brush->Color());
  }
  if (w == 1 && !DashPattern(state.pen->Style()).empty()) {
    // The right and bottom edges lie on the last covered pixel, hence the - 1. Each side leaves
    // out its end point, which the next side paints as its start, and the dash pattern starts
    // afresh on every side.
    const POINT corners[] = {{rect.left, rect.top},
                             {rect.right - 1, rect.top},
                             {rect.right - 1, rect.bottom - 1},
                             {rect.left, rect.bottom - 1},
                             {rect.left, rect.top}};
    for (int i = 0; i < 4; ++i) Line(state, corners[i], corners[i + 1]);
    return;
  }
  const COLORREF color = state.pen->Color();
  FillPixels(rect.left, rect.top, width, w, color);
  FillPixels(rect.left, rect.bottom - w, width, w, color);
  // The left and right edges fit between the top and bottom ones, so the corners are painted once.
  FillPixels(rect.left, rect.top + w, w, height - 2 * w, color);
  FillPixels(rect.right - w, rect.top + w, w, height - 2 * w, color);
}

void QtPainterBackend::RoundRect(const DrawState& state, const RECT& rect, int ellipseWidth,
                                 int ellipseHeight) {
  if (!MayDraw()) return;
  // Filled shapes cover the pixels whose centres lie inside, so a path on the rectangle's
  // edges spans left to right - 1 exactly; the outline is the band between it and the
  // shape inset by the pen width.
  const bool outlined = state.pen && state.pen->Style() != PS_NULL;
  const int w = outlined ? state.pen->Width() : 0;
  // The caller passes the full width and height of the corner ellipse, while the path wants radii.
  // The inner shape loses the pen width from both: an ellipse width of 10 with a pen of 2 gives
  // radii 5 and 3, which keeps the band even round the corner.
  const double rx = ellipseWidth / 2.0;
  const double ry = ellipseHeight / 2.0;
  QPainterPath outer;
  outer.addRoundedRect(QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                       rx, ry);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(rect.left + w, rect.top + w, rect.right - rect.left - 2 * w,
                              rect.bottom - rect.top - 2 * w),
                       std::max(0.0, rx - w), std::max(0.0, ry - w));
  if (state.brush && !state.brush->IsNull()) {
    painter_->fillPath(outlined ? inner : outer, ToQColor(state.brush->Color()));
  }
  if (outlined) painter_->fillPath(outer.subtracted(inner), ToQColor(state.pen->Color()));
}

void QtPainterBackend::FillRect(const RECT& rect, const Brush& brush) {
  if (brush.IsNull() || !MayDraw()) return;
  FillPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, brush.Color());
}

void QtPainterBackend::FrameRect(const RECT& rect, const Brush& brush) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (brush.IsNull() || width <= 0 || height <= 0 || !MayDraw()) return;
  const COLORREF color = brush.Color();
  FillPixels(rect.left, rect.top, width, 1, color);
  FillPixels(rect.left, rect.bottom - 1, width, 1, color);
  // The sides skip the rows already painted above. With a height of 1 or 2 nothing remains for
  // them and FillPixels ignores the call.
  FillPixels(rect.left, rect.top + 1, 1, height - 2, color);
  FillPixels(rect.right - 1, rect.top + 1, 1, height - 2, color);
}

void QtPainterBackend::Text(const DrawState& state, const PlacedText& text) {
  if (!state.font || !MayDraw()) return;
  if (text.clip) {
    const RECT& clip = *text.clip;
    // Saved only when there is a clip, and restored at the end under the same condition; the two
    // must stay paired. A clip already active on the painter is narrowed rather than replaced.
    painter_->save();
    painter_->setClipRect(
        QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top),
        painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  // The background covers the whole text cell and has to come before the glyphs. It is painted
  // after the clip is set, so it is clipped as well.
  if (state.bkMode == OPAQUE) {
    FillPixels(text.cellTopLeft.x, text.cellTopLeft.y, text.width, text.metrics.tmHeight,
               state.bkColor);
  }
  painter_->setFont(state.font->QtFont());
  painter_->setPen(ToQColor(state.textColor));
  // QPainter places text by its baseline, so the ascent is added to the top of the cell: top 100
  // with ascent 12 draws at y = 112.
  painter_->drawText(QPoint(text.cellTopLeft.x, text.cellTopLeft.y + text.metrics.tmAscent),
                     ToQString(text.text));
  if (text.clip) painter_->restore();
}

bool QtPainterBackend::BitBlt(const DrawState& state, const RECT& dest, const DcBackend* source,
                              POINT sourceOrigin, DWORD rop) {
  // The operation index sits in bits 16 to 23 of the raster code: SRCCOPY, 0x00CC0020, gives 0xCC.
  const unsigned code = (rop >> 16) & 0xFFu;
  const QImage* sourceImage = source ? source->SourceImage() : nullptr;
  const bool readsSource = RopReadsSource(code);
  // A needed source without an image is a failure. An operation that ignores the source, such as
  // PATCOPY, goes on with a null source.
  if (readsSource && !sourceImage) return false;
  int x = dest.left;
  int y = dest.top;
  int width = dest.right - dest.left;
  int height = dest.bottom - dest.top;
  int sx = sourceOrigin.x;
  int sy = sourceOrigin.y;
  if (readsSource) {
    // Only the part that lies inside the source bitmap is copied.
    if (sx < 0) {
      // sx is negative here, so this moves the target right by the missing columns and narrows the
      // copy. With sx = -3 and width 10, x grows by 3, width becomes 7 and reading starts at
      // source column 0.
      x -= sx;
      width += sx;
      sx = 0;
    }
    if (sy < 0) {
      y -= sy;
      height += sy;
      sy = 0;
    }
    width = std::min(width, sourceImage->width() - sx);
    height = std::min(height, sourceImage->height() - sy);
  }
  // A copy clipped down to nothing counts as success.
  if (width <= 0 || height <= 0) return true;

  POINT offset{};
  const QImage* target = nullptr;
  if (RopReadsDestination(code)) {
    target = TargetImage(&offset);
    if (!target) return false;
  }
  // A call discarded by the gate or by an inactive painter also reports success. The failures
  // above are reported first, whatever the gate says.
  if (!MayDraw()) return true;

  const QRgb pattern =
      (state.brush && !state.brush->IsNull()) ? ToQRgb(state.brush->Color()) : qRgb(0, 0, 0);
  // The result is built in a separate image and drawn only when complete. A copy within the same
  // bitmap therefore reads no pixel that it has already overwritten, even when the areas overlap.
  QImage result(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(row));
    for (int column = 0; column < width; ++column) {
      const QRgb s = readsSource ? sourceImage->pixel(sx + column, sy + row) : 0;
      QRgb d = 0;
      if (target) {
        const int tx = x + column + offset.x;
        const int ty = y + row + offset.y;
        // Destination pixels outside the target image count as black instead of being read out of
        // bounds.
        if (tx >= 0 && ty >= 0 && tx < target->width() && ty < target->height()) {
          d = target->pixel(tx, ty);
        }
      }
      out[column] = ApplyRop3(code, pattern, s, d);
    }
  }
  painter_->drawImage(QPoint(x, y), result);
  return true;
}

bool QtPainterBackend::SelectBitmap(Bitmap* bitmap) {
  if (kind_ != Kind::Memory || !bitmap || !bitmap->IsCreated()) return false;
  const std::shared_ptr<QImage>& image = bitmap->SharedImage();
  // Selecting the current bitmap again keeps the running painter and its state.
  if (image == image_) return true;
  // A bitmap can be selected into one DC at a time.
  if (image->paintingActive()) return false;
  // The old painter must end before image_ is replaced, because dropping this reference may
  // destroy the image it paints on. The shared pointer then keeps the new image alive for as long
  // as it is selected.
  End();
  image_ = image;
  device_ = image_.get();
  return Begin();
}

const QImage* QtPainterBackend::SourceImage() const {
  if (kind_ == Kind::Memory || kind_ == Kind::Screen) return image_.get();
  if (device_ && device_->devType() == QInternal::Image) return static_cast<QImage*>(device_);
  return nullptr;
}

// Reads in the painter's logical coordinates, shifted by its translation. CLR_INVALID stands for a
// point outside the image as well as for a device that has no readable image. The draw gate plays
// no part in reading.
COLORREF QtPainterBackend::Pixel(int x, int y) const {
  POINT offset{};
  const QImage* image = TargetImage(&offset);
  if (!image) return CLR_INVALID;
  x += offset.x;
  y += offset.y;
  if (x < 0 || y < 0 || x >= image->width() || y >= image->height()) return CLR_INVALID;
  const QRgb pixel = image->pixel(x, y);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QPainter* QtPainterBackend::Painter() const {
  return painter_ && painter_->isActive() ? painter_ : nullptr;
}

}  // namespace mox::platform
