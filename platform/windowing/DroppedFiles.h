// Files dropped on a window from a file manager, as the platform's shell hands them over: a
// window that accepts them (DragAcceptFiles) is posted WM_DROPFILES, wParam a drop handle that
// names the files (DragQueryFile) until DragFinish lets it go. Posted, so a window may start
// long work on a drop without holding up the program the files came from. Only files of this
// machine are taken (a drag of anything else is not accepted); their names are bytes, as the
// file system has them. Callers: the main frame. Relies on Qt's drag and drop.
#pragma once

#include <string>

#include "platform/windowing/Messages.h"

namespace mox::platform {

struct DropTag;
using HDROP = DropTag*;

// From now on (or no longer) the window takes files dropped anywhere on it.
void DragAcceptFiles(HWND window, bool accept);

// The number of files a drop names.
UINT DragQueryFileCount(HDROP drop);
// The full name of the drop's file at index; empty past the last.
std::string DragQueryFile(HDROP drop, UINT index);
// Lets the drop go; its handle is dead from then on. A drop never finished goes with the
// window it was made for.
void DragFinish(HDROP drop);

// The drop handle that wParam of WM_DROPFILES carries.
inline HDROP DropFromParam(WPARAM wParam) {
  return reinterpret_cast<HDROP>(wParam);
}

}  // namespace mox::platform
