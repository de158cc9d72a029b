// Dialog units from the dialog font, measured through the graphics layer.
#include "platform/dialogs/DialogUnits.h"

#include <cstdlib>

#include "platform/dialogs/FontChooser.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"

namespace mox::platform {

int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  // The 64-bit product keeps a * b from overflowing. Rounding works on magnitudes, so signs behave
  // alike: -7 * 6 / 4 gives (42 + 2) / 4 = 11, returned as -11.
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

DialogBaseUnits BaseUnitsOf(const Font& font) {
  static const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::unique_ptr<DeviceContext> dc = DeviceContext::CreateScreenDC();
  Font* previous = dc->SelectObject(const_cast<Font*>(&font));
  // A string 338 pixels wide gives 338 / 26 = 13, then (13 + 1) / 2 = 7, the mean of 6.5 rounded
  // up.
  const SIZE extent = dc->GetTextExtent(kLetters);
  const TEXTMETRIC metrics = dc->GetTextMetrics();
  // Deselects the caller's font before the context is destroyed.
  if (previous) dc->SelectObject(previous);
  // Average of 52 letters, rounded: (width / 26 + 1) / 2.
  return DialogBaseUnits{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

LOGFONT DialogFontRecord(const std::string& faceName, int pointSize) {
  LOGFONT record;
  // A negative height selects by character height; a positive one would mean cell height,
  // including internal leading.
  record.lfHeight = -PointsToPixels(pointSize);
  record.lfWeight = FW_NORMAL;
  record.lfCharSet = DEFAULT_CHARSET;
  record.SetFaceName(faceName);
  return record;
}

RECT DialogUnitsToPixels(const RECT& rect, DialogBaseUnits units) {
  // With units {6, 13}, (7, 7, 50, 14) becomes (11, 11, 75, 23).
  return RECT{MulDiv(rect.left, units.x, 4), MulDiv(rect.top, units.y, 8),
              MulDiv(rect.right, units.x, 4), MulDiv(rect.bottom, units.y, 8)};
}

}  // namespace mox::platform
