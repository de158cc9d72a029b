// The lock the interface is in while a scan runs or a report file is read: the drive list
// hidden (so no double click starts a second run), the first four menu popups greyed (File,
// Options, Window, Help: no command can be chosen), the buttons disabled. Accelerators are
// not translated meanwhile anyway, since the run drains the message queue itself. The greyed
// menu stays grey when a dialog enables the frame again. Used by the scan run and by the
// opening of saved reports.
#pragma once

#include "platform/windowing/Messages.h"

namespace mox {

// The drive window's list, when the drive window exists; null otherwise.
platform::HWND DriveListHandle();

// Hides the drive list (when it exists), greys the menu, disables the buttons.
void LockInterface(platform::HWND driveList);
// Shows the drive list again (when the drive window still exists), enables the menu and the
// buttons.
void UnlockInterface(platform::HWND driveList);
// True while the interface is locked: no other run may start.
bool InterfaceLocked();

}  // namespace mox
