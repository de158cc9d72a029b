// Message boxes: a caption, a text, an icon and a row of buttons chosen by MB_* flags; the
// result is the IDOK, IDCANCEL, IDYES... of the button pressed. The box runs through the
// modal seam, so tests answer it. Called by the program wherever it reports to the user.
#pragma once

#include <optional>
#include <string>

#include "platform/dialogs/ControlMessages.h"

namespace mox::platform {

class Window;

// Shows a message box owned by owner (may be null). Without a caption the box is titled with
// the application name, as the framework does.
int MessageBox(Window* owner, const std::string& text,
               const std::optional<std::string>& caption = std::nullopt, unsigned flags = MB_OK);

// The application's name: the application object's, else the program file's name.
std::string ApplicationName();

}  // namespace mox::platform
