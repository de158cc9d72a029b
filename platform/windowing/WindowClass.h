// Window classes: registration of a class from its class styles, cursor, background brush
// and icon, returning the name the class gets. A window created with that name takes the
// class's background (erased on WM_ERASEBKGND), cursor and redraw styles (CS_HREDRAW and
// CS_VREDRAW repaint the whole window when its size changes).
// Callers: start-up (the bubble class), the button bar, the message bar, the tab strip.
#pragma once

#include <string>

#include "platform/windowing/Messages.h"

namespace mox::platform {

class Brush;

struct WindowClassInfo {
  std::string name;
  UINT classStyle = 0;
  int cursorId = 0;             // IDC_* id, 0 for none (the parent's cursor shows)
  Brush* background = nullptr;  // null: WM_ERASEBKGND erases nothing
  int iconId = 0;
};

// Registers a class (as the framework does, under a generated name such as "Mox:803:1")
// and returns that name. The same attributes give the same name.
std::string RegisterWindowClass(UINT classStyle, int cursorId = 0, Brush* background = nullptr,
                                int iconId = 0);
// Registers a class under a name of the caller's choice.
const WindowClassInfo* RegisterNamedWindowClass(const WindowClassInfo& info);
// The class registered under name (case-insensitive), or null.
const WindowClassInfo* FindWindowClass(const std::string& name);

}  // namespace mox::platform
