// What the program asks of the desktop around it: the clipboard's text, and a folder opened
// in the desktop's file manager (through Qt's desktop services: on Linux, xdg-open). Text is
// bytes as the program keeps it, read as UTF-8 on the way to the desktop; a path goes as the
// file system names it. Called by the report window's line commands.
#pragma once

#include <string>

namespace mox::platform {

void SetClipboardText(const std::string& text);
std::string GetClipboardText();

// Asks the desktop to show the folder at path; false when it could not be asked (no file
// manager, no desktop services).
bool OpenFolderOnDesktop(const std::string& path);

}  // namespace mox::platform
