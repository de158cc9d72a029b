// The tab-key hook: a keyboard hook of the user-interface thread that switches the tabs of
// the active tabbed dialog from the keyboard. While a tabbed dialog (TabDialogRegistry.h)
// is the active window:
//   Ctrl+Tab                  the next tab (after the last, the first), anywhere in it
//   Ctrl+Shift+Tab            the previous tab (before the first, the last), anywhere in it
//   Right, Down / Left, Up    the next / previous tab, while the TabTitle has the focus
//   any other key, 8 to 0x63  the next tab after the current one, cyclically, whose label
//                             begins with that letter (either case) or digit, while the
//                             TabTitle has the focus; when none does, the key goes on
// A key that switched tabs goes no further; every other key (an auto-repeat, a release,
// Alt or Ctrl with anything but Tab) is handled as usual. Nothing is intercepted while any
// other window, the font chooser or a message box for instance, is the active one.
// Start-up installs it, with the TabTitle's window class; exit removes it.
#pragma once

#include "platform/windowing/KeyboardHook.h"

namespace mox {

// Installs the hook (a message box "TabKey Hook Failed Init" when that fails; the tabbed
// dialogs then work without keyboard switching) and registers the TabTitle class.
void InstallTabKeyHook();
void RemoveTabKeyHook();
// The hook procedure: nonzero swallows the key.
platform::LRESULT TabKeyHook(int code, platform::WPARAM virtualKey, platform::LPARAM keyFlags);

}  // namespace mox
