// Bringing a stored window rectangle back onto the screen. A rectangle read from settings
// may lie off every screen (the screens changed since it was saved) or be absurdly large
// (a damaged file); placing a window there would lose it or make a window no surface can
// hold. Callers: the settings store, when it restores the main frame's placement.
#pragma once

#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

// A rectangle (screen coordinates) that lies on the desktop's work area is returned as it
// is. Otherwise it is shrunk to the work area of the screen nearest to it where it is
// larger, and moved just far enough to lie inside that work area.
RECT PlaceOnScreen(const RECT& rect);

}  // namespace mox::platform
