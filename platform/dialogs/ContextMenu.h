// A context menu: the menu of commands a list shows at the pointer (its right button) or at
// its selected item (Shift+F10, the menu key). It runs modally until an item is chosen or the
// menu is dismissed, through the modal seam, so that a test answers it with the command it
// picks. The owner may go while the menu is open (the program ending): nothing is chosen then.
// Called by the report list.
#pragma once

#include <vector>

#include "platform/dialogs/ModalSeam.h"
#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

// Shows items at screen (a point of the screen) over owner; returns the command chosen, 0
// when none was (dismissed, or a greyed item).
UINT TrackContextMenu(Window* owner, POINT screen, const std::vector<MenuChoice>& items);

}  // namespace mox::platform
