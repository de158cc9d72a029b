// The stand-in for the 3D-controls library: its eight operations with the library's
// semantics. On this platform the 3D look itself comes from the application's classic
// style (SystemMetrics' InstallClassicLook); what the program relies on is kept exactly:
// the library is active only after a successful registration; while active, the control-
// colour answer gives the dialog background, static texts, buttons and combo boxes the
// button-text colour on the button-face colour and returns the face brush; the old-style
// colour answer never gives a brush; the dialog-frame painter does the default handling of
// its message and then, while active, borders a visible modal-frame dialog in 3D.
// Called by start-up and exit, the main frame (colour change) and Dialog3D.
#pragma once

#include <string>

#include "platform/windowing/Messages.h"

namespace mox::platform {

class Brush;
class DeviceContext;
class Window;

class Ctl3d {
 public:
  // Registration with the program's module instance (any value: the program has one).
  // Succeeds, and makes the library active.
  static bool Register(const void* instance);
  // From now on every dialog of the program is subclassed when it is created.
  static bool AutoSubclass(const void* instance);
  // Colours and brushes follow the system colours (they are read when used).
  static bool ColorChange();
  // Gives every child control of the dialog the 3D drawing; nothing while inactive.
  static bool SubclassDialog(Window* dialog, unsigned controlMask);
  // The answer to a WM_CTLCOLOR* message: the face brush with colours set, or null.
  static Brush* ControlColor(UINT message, DeviceContext& dc, Window* control);
  // The old-style (WM_CTLCOLOR with a kind) answer: no brush.
  static Brush* OldStyleColor(DeviceContext& dc, Window* control, unsigned kind);
  // Default handling of WM_SETTEXT, WM_NCACTIVATE or WM_NCPAINT, then the 3D border.
  static LRESULT PaintDialogFrame(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // Releases the library's hooks and brushes; the library is inactive afterwards.
  static bool Unregister(const void* instance);

  static bool IsActive();
  static bool IsAutoSubclassing();
  static bool IsSubclassed(const Window* dialog);
  // Whether a control-colour message for a control of this class gets the face colours.
  static bool GivesFaceColours(UINT message, const std::string& controlClass);
};

}  // namespace mox::platform
