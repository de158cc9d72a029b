// What a window that draws parts of its own (the buttons of a bar, the panes of a status bar)
// shows to assistive technology, such as a screen reader: the window with a role and a name,
// and each part as a child of it with its role, its name, its place and whether it is
// enabled, read from the window's owner whenever they are asked for (so they are always as
// the window shows them), as the platform's accessibility asks a window for the children it
// draws.
// Callers: the button bar and the message bar. Relies on Qt's accessibility (QAccessible),
// which assistive technology (and tests) query.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Window;

enum class AccessibleRole { ToolBar, StatusBar, PushButton, StaticText };

struct AccessiblePart {
  AccessibleRole role = AccessibleRole::StaticText;
  std::string name;
  RECT rect{};  // in the window's client coordinates
  bool enabled = true;
};

// The parts a window draws, as they are now.
class AccessiblePartSource {
 public:
  virtual ~AccessiblePartSource() = default;
  virtual std::vector<AccessiblePart> AccessibleParts() const = 0;
};

// From now on the window shows itself with role and name, and the parts source gives, to
// assistive technology; source must stay valid while the window exists.
void ShowAccessibleParts(Window& window, AccessibleRole role, const std::string& name,
                         const AccessiblePartSource& source);

}  // namespace mox::platform
