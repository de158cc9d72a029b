// Window message numbers and the small types that travel with messages: the message
// parameter types, the opaque window handle, show-window commands, mouse-key flags,
// system commands, window-class styles, cursor ids, hook ids and codes, and helpers that
// pack and unpack message parameters and keyboard flags. The values are the platform's
// public ones, so handlers written against its documentation read unchanged.
// Used by the windowing and dialog layers of platform/ and by every window of the program.
#pragma once

#include <cstdint>

namespace mox::platform {

// Message parameters. WPARAM and LPARAM are pointer-sized so a handle or a pointer fits.
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window handle: opaque, compared and hashed, never dereferenced. Its value is unique
// among the live windows also in its low 16 bits, and a destroyed window's handle never
// names a later window.
struct WindowHandleTag;
using HWND = WindowHandleTag*;

inline std::uintptr_t HandleValue(HWND window) {
  return reinterpret_cast<std::uintptr_t>(window);
}
inline LPARAM HandleToLParam(HWND window) {
  return static_cast<LPARAM>(HandleValue(window));
}
inline WPARAM HandleToWParam(HWND window) {
  return HandleValue(window);
}
inline HWND HandleFromParam(std::uintptr_t value) {
  return reinterpret_cast<HWND>(value);
}
inline HWND HandleFromParam(std::intptr_t value) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

// Packing and unpacking of 16-bit halves.
constexpr std::uint16_t LOWORD(std::uintptr_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}
constexpr std::uint16_t HIWORD(std::uintptr_t value) {
  return static_cast<std::uint16_t>((value >> 16) & 0xFFFF);
}
constexpr std::uint32_t MAKELONG(unsigned low, unsigned high) {
  return (static_cast<std::uint32_t>(low) & 0xFFFF) |
         ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16);
}
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
  return MAKELONG(low, high);
}
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
  return static_cast<LPARAM>(MAKELONG(low, high));
}
// Signed coordinates of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM value) {
  return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(value)));
}
constexpr int GET_Y_LPARAM(LPARAM value) {
  return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(value)));
}

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_MDICREATE = 0x0220;
inline constexpr UINT WM_MDIDESTROY = 0x0221;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
inline constexpr UINT WM_MDIRESTORE = 0x0223;
inline constexpr UINT WM_MDINEXT = 0x0224;
inline constexpr UINT WM_MDIMAXIMIZE = 0x0225;
inline constexpr UINT WM_MDITILE = 0x0226;
inline constexpr UINT WM_MDICASCADE = 0x0227;
inline constexpr UINT WM_MDIICONARRANGE = 0x0228;
inline constexpr UINT WM_MDIGETACTIVE = 0x0229;
inline constexpr UINT WM_MDISETMENU = 0x0230;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE states (low word of wParam).
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;
inline constexpr UINT WA_CLICKACTIVE = 2;

// WM_SIZE kinds (wParam).
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// WM_MDITILE flags (wParam).
inline constexpr UINT MDITILE_VERTICAL = 0x0000;
inline constexpr UINT MDITILE_HORIZONTAL = 0x0001;
inline constexpr UINT MDITILE_SKIPDISABLED = 0x0002;

// Show-window commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags and the insert-after handles that name a place rather than a window.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = HandleFromParam(std::uintptr_t{0});
inline const HWND HWND_BOTTOM = HandleFromParam(std::uintptr_t{1});
inline const HWND HWND_TOPMOST = HandleFromParam(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = HandleFromParam(static_cast<std::intptr_t>(-2));

// GetWindow relations. Siblings are walked from the top of the z-order down.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// The "choose it for me" position and size of window creation.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Mouse-key flags of the mouse messages (wParam).
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// System commands (WM_SYSCOMMAND wParam).
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_NEXTWINDOW = 0xF040;
inline constexpr UINT SC_PREVWINDOW = 0xF050;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Window-class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;

// Standard cursor ids.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZEALL = 32646;

// Hooks: the keyboard hook id and the hook codes.
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int HC_ACTION = 0;
inline constexpr int HC_NOREMOVE = 3;

// Keyboard-message flags (lParam of WM_KEYDOWN/WM_KEYUP/WM_CHAR and of the keyboard
// hook): bits 0-15 repeat count, 16-23 scan code, 24 extended key, 29 Alt held,
// 30 the key was down before, 31 the key is being released.
inline constexpr std::uint32_t KF_EXTENDED_BIT = 1u << 24;
inline constexpr std::uint32_t KF_ALTDOWN_BIT = 1u << 29;
inline constexpr std::uint32_t KF_REPEAT_BIT = 1u << 30;
inline constexpr std::uint32_t KF_UP_BIT = 1u << 31;

constexpr unsigned KeyRepeatCount(LPARAM flags) {
  return LOWORD(static_cast<std::uintptr_t>(flags));
}
constexpr bool KeyAltDown(LPARAM flags) {
  return (static_cast<std::uint32_t>(flags) & KF_ALTDOWN_BIT) != 0;
}
constexpr bool KeyWasDown(LPARAM flags) {
  return (static_cast<std::uint32_t>(flags) & KF_REPEAT_BIT) != 0;
}
constexpr bool KeyReleased(LPARAM flags) {
  return (static_cast<std::uint32_t>(flags) & KF_UP_BIT) != 0;
}
constexpr LPARAM MakeKeyFlags(unsigned repeatCount, unsigned scanCode, bool altDown, bool wasDown,
                              bool released) {
  std::uint32_t flags = (repeatCount & 0xFFFF) | ((scanCode & 0xFF) << 16);
  if (altDown) flags |= KF_ALTDOWN_BIT;
  if (wasDown) flags |= KF_REPEAT_BIT;
  if (released) flags |= KF_UP_BIT;
  // Sign-extended like a 32-bit LPARAM: bit 31 makes the value negative.
  return static_cast<LPARAM>(static_cast<std::int32_t>(flags));
}

// Key state as GetKeyState reports it: high bit while down, low bit toggled per press.
inline constexpr short KEY_DOWN_MASK = static_cast<short>(0x8000);
inline constexpr short KEY_TOGGLED_MASK = 0x0001;

// Command-message source codes (high word of WM_COMMAND's wParam for menus and accelerators).
inline constexpr UINT CMD_FROM_MENU = 0;
inline constexpr UINT CMD_FROM_ACCELERATOR = 1;

// First command id the MDI client gives to the window-menu entries of its children.
inline constexpr UINT MDI_FIRST_CHILD_COMMAND = 0xFF00;

}  // namespace mox::platform
