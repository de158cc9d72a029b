// Dialog units: the coordinates of dialog templates, scaled by the dialog font. One
// horizontal unit is a quarter of the font's average character width (the average width of
// the 52 letters A-Z and a-z, rounded), one vertical unit an eighth of its height. Used by
// Dialog (building controls, MapDialogRect) and by the page machinery.
#pragma once

#include <string>

#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Font;

struct DialogBaseUnits {
  int x = 0;  // average character width, pixels
  int y = 0;  // character cell height, pixels
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// a * b / c rounded to the nearest integer (halves away from zero); 0 when c is 0.
int MulDiv(int a, int b, int c);

// The base units of a font, measured on a screen device context.
DialogBaseUnits BaseUnitsOf(const Font& font);

// The logical font of a template's font line ("MS Sans Serif", 8): the point size as a
// character height at the screen's resolution, normal weight.
LOGFONT DialogFontRecord(const std::string& faceName, int pointSize);

// Dialog units to pixels, each of the four values on its own: left and right by x / 4, top
// and bottom by y / 8. A rectangle given as (x, y, cx, cy) thus becomes (x, y, width,
// height) in pixels, as the page machinery reads it.
RECT DialogUnitsToPixels(const RECT& rect, DialogBaseUnits units);

}  // namespace mox::platform
