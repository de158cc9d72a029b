// What a screen reader finds in a window, asked through the toolkit's accessibility as a
// reader asks: the role, name, place and state of a window's client and of each of its parts,
// and the items of a list as they are read. For the GUI tests of the layers above platform/,
// which see only these plain records, never the toolkit's own interfaces.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "platform/windowing/Window.h"

namespace mox::platform::testing {

enum class AccessibleRole { None, Other, ToolBar, Button, StatusBar, StaticText };

struct AccessibleNode {
  AccessibleRole role = AccessibleRole::None;  // None: no accessible was found
  std::string name;
  RECT screenRect{};  // where the reader says it is, on the screen
  bool disabled = false;
};

// The window's client area as a reader finds it.
AccessibleNode AccessibleClient(Window* window);
// Its parts in the reader's order. Each part is checked to be a child of the client, to sit
// at its own index and to be what the client finds at a point inside it (a gtest failure
// otherwise).
std::vector<AccessibleNode> AccessibleParts(Window* window);
// The names a reader reads for the items of the list view in the window's client, row by row
// (empty when there is no list view).
std::vector<std::string> AccessibleItemNames(Window* window);

}  // namespace mox::platform::testing
