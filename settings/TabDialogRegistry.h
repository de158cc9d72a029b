// The process-wide map from the window handle of a tabbed dialog to its TabDialog, through
// which the tab-key hook finds the active tabbed dialog. A dialog enters it when its set-up
// begins and leaves it when it ends (OK, Cancel, or its destruction, whichever comes
// first). User-interface thread only.
#pragma once

#include "platform/windowing/Messages.h"

namespace mox {

class TabDialog;

void RegisterTabDialog(platform::HWND dialogWindow, TabDialog* dialog);
void UnregisterTabDialog(platform::HWND dialogWindow);
// The tabbed dialog of that window, or null.
TabDialog* FindTabDialog(platform::HWND window);

}  // namespace mox
