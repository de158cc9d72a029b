// The help viewer: a small window of ours that shows the program's help file (HTML, or
// plain text) opened at its contents, one viewer per owner window. HELP_CONTENTS opens it
// beside the owner's window (or brings it forward where it is), Escape or HELP_QUIT closes
// it. A help file that is missing
// or unreadable is reported inside the viewer itself, so the caller need not test for it.
// Called by the Help command and by the main frame when it goes away.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Window;

// HELP_CONTENTS (also HELP_CONTEXT, which opens at the contents too) or HELP_QUIT. False
// for a command the viewer does not know.
bool WinHelp(Window* owner, const std::string& helpFile, unsigned command, std::uintptr_t data);

// What the owner's viewer shows: whether it is open, the file it was asked for, and its text
// as plain text (the help file's text, or the report of a missing file).
struct HelpViewerState {
  bool open = false;
  std::string file;
  std::string text;
  // Where the viewer's window is, frame included, in screen coordinates.
  RECT windowRect{};
  bool active = false;  // the viewer is the active window (it takes the keys)
};
HelpViewerState HelpViewerStateFor(Window* owner);

}  // namespace mox::platform
