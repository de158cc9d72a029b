// The selection marking that the drive list and the report lists share: the selected item
// gets a one-pixel frame in the highlight colour (its background is never filled), and an
// item that has just lost the selection is framed in the window colour, which removes it.
// Called from the lists' item drawing; relies on the platform's device context and system
// colours.
#pragma once

#include "platform/dialogs/ControlMessages.h"

namespace mox {

void DrawSelectionFrame(const platform::DRAWITEMSTRUCT& draw);

}  // namespace mox
