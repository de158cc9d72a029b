// The stock objects: pens, brushes and fonts that exist for the whole program and that any
// device context may select. Built on first use (fonts need the Qt application).
#include <array>
#include <memory>

#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GdiObject.h"
#include "platform/graphics/Pen.h"

namespace mox::platform {
namespace {

// Builds a fixed table of drawing objects on the first request and hands out plain pointers into
// it. GetStockObject fills the table once through small helpers for brushes, pens and fonts, marks
// each object as stock, and from then on only indexes it by id. The table owns the objects for the
// rest of the run, so callers borrow them. DEFAULT_GUI_FONT sets the table size, so an id added
// above it needs this constant raised too.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

LOGFONT StockLogFont(int height, int weight, std::uint8_t pitchAndFamily, const char* face) {
  LOGFONT logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  logFont.lfPitchAndFamily = pitchAndFamily;
  logFont.SetFaceName(face);
  return logFont;
}

}  // namespace

GdiObject* GetStockObject(int id) {
  // A function-local static is initialised exactly once, even if several threads make the first
  // call together.
  static const auto objects = [] {
    std::array<std::unique_ptr<GdiObject>, kStockCount> table;
    auto brush = [&](int index, COLORREF color) {
      auto object = std::make_unique<Brush>(color);
      object->MarkStock();
      table[index] = std::move(object);
    };
    auto pen = [&](int index, int style, COLORREF color) {
      auto object = std::make_unique<Pen>(style, 1, color);
      object->MarkStock();
      table[index] = std::move(object);
    };
    auto font = [&](int index, const LOGFONT& logFont) {
      auto object = std::make_unique<Font>(logFont);
      object->MarkStock();
      table[index] = std::move(object);
    };
    brush(WHITE_BRUSH, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, RGB(192, 192, 192));
    brush(GRAY_BRUSH, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, RGB(64, 64, 64));
    brush(BLACK_BRUSH, RGB(0, 0, 0));
    // The hollow brush has no colour to pass to the brush helper, so it is made, emptied and
    // marked by hand.
    auto hollow = std::make_unique<Brush>();
    hollow->MakeNull();
    hollow->MarkStock();
    table[NULL_BRUSH] = std::move(hollow);
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
    pen(NULL_PEN, PS_NULL, RGB(0, 0, 0));
    // Two ids share this description, but each call to the font helper creates its own Font, so
    // the two pointers differ.
    const LOGFONT system = StockLogFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    font(OEM_FIXED_FONT, StockLogFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"));
    font(ANSI_FIXED_FONT, StockLogFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"));
    font(ANSI_VAR_FONT, StockLogFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
    font(SYSTEM_FONT, system);
    font(DEVICE_DEFAULT_FONT, system);
    font(SYSTEM_FIXED_FONT, StockLogFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"));
    font(DEFAULT_GUI_FONT, StockLogFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
    return table;
  }();
  // This check comes after the table is built, so even an out-of-range first call creates the
  // fonts. An id inside the range whose slot was not filled also yields null.
  if (id < 0 || id >= kStockCount) return nullptr;
  return objects[static_cast<std::size_t>(id)].get();
}

}  // namespace mox::platform
