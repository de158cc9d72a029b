// DeviceContext: the selection, attribute and current-position state of a DC, and the
// resolution of text alignment into a text cell; the backend measures and draws.
#include "platform/graphics/DeviceContext.h"

#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DcBackend.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GdiObject.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/QtPainterBackend.h"

namespace mox::platform {
namespace {

// Puts the corners in order, so a shape may be given from any corner: (10, 8, 2, 3) becomes {2, 3,
// 10, 8}.
RECT Normalized(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return RECT{left, top, right, bottom};
}

// The length of the start of text that is at most length bytes and does not end inside a
// UTF-8 sequence.
std::size_t Utf8Prefix(const std::string& text, std::size_t length) {
  // This return also keeps text[length] below in range. Stepping back stops after three bytes, the
  // most continuation bytes a UTF-8 character has, so malformed text can still be cut inside a run
  // of them.
  if (length >= text.size()) return text.size();
  for (int back = 0; back < 3 && length > 0 && (text[length] & 0xC0) == 0x80; ++back) --length;
  return length;
}

}  // namespace

std::size_t DeviceContext::ShownPrefix(const std::string& text, int width) const {
  // The reference point is at or beyond the clip's right edge, so no glyph can show.
  if (width <= 0) return 0;
  const Font& font = ActiveFont();
  const TEXTMETRIC metrics = backend_->Metrics(font);
  // Past the edge by a few characters, so that the glyphs that show are shaped as in the whole.
  const int wanted = width + 4 * std::max(1, metrics.tmAveCharWidth);
  // The first guess takes one byte per average character: for a width of 100 and an average of 7,
  // wanted is 128 and the guess is 18 bytes. The lower bound of 1 prevents a division by zero.
  std::size_t length =
      Utf8Prefix(text, static_cast<std::size_t>(wanted / std::max(1, metrics.tmAveCharWidth)));
  while (length < text.size() && backend_->TextWidth(font, text.substr(0, length)) < wanted)
    length = Utf8Prefix(text, std::max<std::size_t>(2 * length, 4));
  return length;
}

DeviceContext::DeviceContext(QPaintDevice* device)
    : DeviceContext(std::make_unique<QtPainterBackend>(device, QtPainterBackend::Start::Now)) {}

DeviceContext::DeviceContext(QPainter* painter)
    : DeviceContext(std::make_unique<QtPainterBackend>(painter)) {}

// The other constructors delegate here, so the stock objects are selected whatever the backend.
// ActiveFont dereferences font_ without a null test and relies on this.
DeviceContext::DeviceContext(std::unique_ptr<DcBackend> backend) : backend_(std::move(backend)) {
  SelectDefaults();
}

// Defined here because the header only forward-declares DcBackend and Bitmap, and the unique_ptr
// members need the complete types to delete them.
DeviceContext::~DeviceContext() = default;

void DeviceContext::SelectDefaults() {
  pen_ = static_cast<Pen*>(GetStockObject(BLACK_PEN));
  brush_ = static_cast<Brush*>(GetStockObject(WHITE_BRUSH));
  font_ = static_cast<Font*>(GetStockObject(SYSTEM_FONT));
}

std::unique_ptr<DeviceContext> DeviceContext::CreateCompatibleDC(const DeviceContext* /*dc*/) {
  // Memory DCs draw in display terms whatever DC they are made for: the program uses them
  // only to copy pictures.
  auto dc = std::make_unique<DeviceContext>(QtPainterBackend::ForMemory());
  // The DC owns this bitmap, so the pointer returned when another bitmap is selected stays valid
  // for selecting back as long as the DC lives. It must be created before SelectObject, which
  // refuses a bitmap without pixels.
  dc->defaultBitmap_ = std::make_unique<Bitmap>();
  dc->defaultBitmap_->CreateBitmap(1, 1);
  dc->SelectObject(dc->defaultBitmap_.get());
  return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::CreateScreenDC() {
  return std::make_unique<DeviceContext>(QtPainterBackend::ForScreen());
}

GdiObject* DeviceContext::SelectObject(GdiObject* object) {
  if (!object) return nullptr;
  // The type tag decides the cast, and the overload for that kind does the checking. Any other
  // kind selects nothing.
  switch (object->Type()) {
    case GdiObjectType::Pen:
      return SelectObject(static_cast<Pen*>(object));
    case GdiObjectType::Brush:
      return SelectObject(static_cast<Brush*>(object));
    case GdiObjectType::Font:
      return SelectObject(static_cast<Font*>(object));
    case GdiObjectType::Bitmap:
      return SelectObject(static_cast<Bitmap*>(object));
  }
  return nullptr;
}

Pen* DeviceContext::SelectObject(Pen* pen) {
  if (!pen || !pen->IsCreated()) return nullptr;
  return std::exchange(pen_, pen);
}

Brush* DeviceContext::SelectObject(Brush* brush) {
  if (!brush || !brush->IsCreated()) return nullptr;
  return std::exchange(brush_, brush);
}

Font* DeviceContext::SelectObject(Font* font) {
  if (!font || !font->IsCreated()) return nullptr;
  return std::exchange(font_, font);
}

Bitmap* DeviceContext::SelectObject(Bitmap* bitmap) {
  // The backend is asked last, so it never sees a null or uncreated bitmap, and bitmap_ changes
  // only once it has accepted. A null result can also mean success with nothing selected before,
  // as with a memory DC's first bitmap.
  if (!bitmap || !bitmap->IsCreated() || !backend_->SelectBitmap(bitmap)) return nullptr;
  return std::exchange(bitmap_, bitmap);
}

COLORREF DeviceContext::SetTextColor(COLORREF color) {
  // Only the three colour bytes are kept; the top byte of a COLORREF is dropped.
  return std::exchange(textColor_, color & 0x00FFFFFF);
}

COLORREF DeviceContext::SetBkColor(COLORREF color) {
  return std::exchange(bkColor_, color & 0x00FFFFFF);
}

int DeviceContext::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(bkMode_, mode);
}

UINT DeviceContext::SetTextAlign(UINT align) {
  return std::exchange(textAlign_, align);
}

POINT DeviceContext::MoveTo(int x, int y) {
  return std::exchange(position_, POINT{x, y});
}

bool DeviceContext::LineTo(int x, int y) {
  const POINT to{x, y};
  backend_->Line(State(), position_, to);
  // The next line starts on the point this one left undrawn: after MoveTo(0, 0), LineTo(5, 0)
  // stops at pixel 4 and LineTo(5, 3) begins by colouring (5, 0).
  position_ = to;
  return true;
}

bool DeviceContext::Polyline(std::initializer_list<POINT> points) {
  if (points.size() < 2) return false;
  const DrawState state = State();
  // Each segment omits its end, which the following segment draws as its start, so joints are
  // coloured once and only the final point is left out.
  for (auto from = points.begin(), to = from + 1; to != points.end(); ++from, ++to)
    backend_->Line(state, *from, *to);
  return true;
}

bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
  backend_->Rectangle(State(), Normalized(left, top, right, bottom));
  return true;
}

bool DeviceContext::RoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                              int ellipseHeight) {
  backend_->RoundRect(State(), Normalized(left, top, right, bottom), ellipseWidth, ellipseHeight);
  return true;
}

bool DeviceContext::FillRect(const RECT& rect, const Brush* brush) {
  if (!brush || !brush->IsCreated()) return false;
  backend_->FillRect(rect, *brush);
  return true;
}

bool DeviceContext::FrameRect(const RECT& rect, const Brush* brush) {
  if (!brush || !brush->IsCreated()) return false;
  backend_->FrameRect(rect, *brush);
  return true;
}

bool DeviceContext::TextOut(int x, int y, const std::string& text) {
  return ExtTextOut(x, y, 0, nullptr, text);
}

// Resolves the text to a cell in steps that depend on each other: the reference point, the part of
// the text to draw, its size, then the corner. The backend gets the finished placement and the
// current position moves last.
bool DeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* rect,
                               const std::string& text) {
  PlacedText placed;
  if ((options & ETO_CLIPPED) && rect != nullptr) placed.clip = *rect;
  placed.align = textAlign_;
  // Under TA_UPDATECP the x and y arguments are ignored.
  placed.reference = (textAlign_ & TA_UPDATECP) ? position_ : POINT{x, y};
  // Text that starts at its reference point shows no further than the clip's right edge: only
  // its start is measured and drawn, however long it is.
  const bool cut = placed.clip && (textAlign_ & (TA_HORIZONTAL_MASK | TA_UPDATECP)) == TA_LEFT;
  placed.text =
      cut ? text.substr(0, ShownPrefix(text, placed.clip->right - placed.reference.x)) : text;
  placed.metrics = backend_->Metrics(ActiveFont());
  placed.width = backend_->TextWidth(ActiveFont(), placed.text);

  int left = placed.reference.x;
  // For a reference x of 100 and a width of 31, centred text starts at 85 (the half is rounded
  // down) and right-aligned text at 69.
  switch (textAlign_ & TA_HORIZONTAL_MASK) {
    case TA_CENTER:
      left -= placed.width / 2;
      break;
    case TA_RIGHT:
      left -= placed.width;
      break;
    default:
      break;
  }
  int top = placed.reference.y;
  // With y at 50, an ascent of 12 and a height of 16, the cell's top is 38 for TA_BASELINE and 34
  // for TA_BOTTOM; otherwise it is y itself.
  switch (textAlign_ & TA_VERTICAL_MASK) {
    case TA_BASELINE:
      top -= placed.metrics.tmAscent;
      break;
    case TA_BOTTOM:
      top -= placed.metrics.tmHeight;
      break;
    default:
      break;
  }
  placed.cellTopLeft = POINT{left, top};
  backend_->Text(State(), placed);

  // Text is never shortened under TA_UPDATECP, so the position moves by the full width and
  // successive calls join up. Right-aligned text moves it left, centred text leaves it, and y
  // doesn't change.
  if (textAlign_ & TA_UPDATECP) {
    switch (textAlign_ & TA_HORIZONTAL_MASK) {
      case TA_CENTER:
        break;
      case TA_RIGHT:
        position_.x -= placed.width;
        break;
      default:
        position_.x += placed.width;
        break;
    }
  }
  return true;
}

SIZE DeviceContext::GetTextExtent(const std::string& text) const {
  // The height comes from the font's metrics, not from the text, so an empty string still has a
  // full cell's height.
  return SIZE{backend_->TextWidth(ActiveFont(), text), backend_->Metrics(ActiveFont()).tmHeight};
}

TEXTMETRIC DeviceContext::GetTextMetrics() const {
  return backend_->Metrics(ActiveFont());
}

bool DeviceContext::BitBlt(int x, int y, int width, int height, const DeviceContext* source,
                           int xSrc, int ySrc, DWORD rop) {
  // The size becomes exclusive edges: 30 by 40 at (10, 20) gives {10, 20, 40, 60}. A null source
  // is passed on as a null backend, which suits operations that use only the brush.
  return backend_->BitBlt(State(), RECT{x, y, x + width, y + height},
                          source ? source->backend_.get() : nullptr, POINT{xSrc, ySrc}, rop);
}

COLORREF DeviceContext::GetPixel(int x, int y) const {
  return backend_->Pixel(x, y);
}

int DeviceContext::GetDeviceCaps(int index) const {
  return backend_->DeviceCaps(index);
}

QPainter* DeviceContext::Painter() const {
  return backend_->Painter();
}

const Font& DeviceContext::ActiveFont() const {
  // A selected font that its owner deleted measures and draws as the system font.
  if (font_->IsCreated()) return *font_;
  return *static_cast<Font*>(GetStockObject(SYSTEM_FONT));
}

// Gathers the attributes afresh for a drawing call. The structure holds plain pointers to the
// selected objects and owns none of them; the font goes through ActiveFont, while the pen and
// brush are passed as selected.
DrawState DeviceContext::State() const {
  DrawState state;
  state.pen = pen_;
  state.brush = brush_;
  state.font = &ActiveFont();
  state.textColor = textColor_;
  state.bkColor = bkColor_;
  state.bkMode = bkMode_;
  state.textAlign = textAlign_;
  return state;
}

}  // namespace mox::platform
