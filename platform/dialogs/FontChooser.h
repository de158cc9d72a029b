// The font chooser common dialog: edits a logical-font record in place. With
// CF_INITTOLOGFONTSTRUCT it opens on the record's font (its face resolved to the installed
// family it stands for). Confirming a change writes the chosen face, size (as a negative,
// character height at the screen's 96 pixels per inch), weight, italic and pitch into the
// record (underline and strike-out too with CF_EFFECTS, whose group is shown only then);
// confirming the font it opened on unchanged leaves the record exactly as it was, and so
// does cancelling. Runs on Qt's font dialog or, in tests, through the modal seam. Called by
// the preferences dialog's Choose command.
#pragma once

#include <cstdint>

#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Window;

struct ChooseFontRequest {
  Window* owner = nullptr;
  // The font to edit; with CF_INITTOLOGFONTSTRUCT the dialog opens on it.
  LOGFONT* logFont = nullptr;
  std::uint32_t flags = 0;
  // Out: the chosen size in tenths of a point.
  int pointSize = 0;
};

// True when the user confirmed a font (then *request.logFont holds it).
bool ChooseFont(ChooseFontRequest& request);

// The character height in pixels of a point size at the screen resolution, rounded, as the
// platform turns point sizes into a record's (negative) lfHeight.
int PointsToPixels(double points);

}  // namespace mox::platform
