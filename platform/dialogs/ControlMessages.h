// Control messages, notifications and flags of the dialog services: button, edit and list-box
// messages and notification codes, message-box flags and results, the flags of the common
// dialogs (Save As, Print, font chooser), the help viewer commands, owner-draw codes and the
// records that travel with WM_MEASUREITEM / WM_DRAWITEM. The values are the platform's public
// ones, so code written against the platform's documentation reads unchanged.
// Used by platform/ (dialogs, controls, the owner-drawn list) and by the program's dialogs.
// Window and control style bits live in WinStyles.h, message numbers in Messages.h.
#pragma once

#include <cstdint>

#include "platform/graphics/GdiTypes.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/Messages.h"

// Dialog results. These are macros because the resource script's preprocessor uses them too
// (WinStyles.h defines the first two).
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDABORT
#define IDABORT 3
#endif
#ifndef IDRETRY
#define IDRETRY 4
#endif
#ifndef IDIGNORE
#define IDIGNORE 5
#endif
#ifndef IDYES
#define IDYES 6
#endif
#ifndef IDNO
#define IDNO 7
#endif

namespace mox::platform {

// Button notifications (WM_COMMAND code) and messages.
inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned BN_PAINT = 1;
inline constexpr unsigned BN_HILITE = 2;
inline constexpr unsigned BN_UNHILITE = 3;
inline constexpr unsigned BN_DISABLE = 4;
inline constexpr unsigned BN_DOUBLECLICKED = 5;
inline constexpr unsigned BN_SETFOCUS = 6;
inline constexpr unsigned BN_KILLFOCUS = 7;

inline constexpr unsigned BM_GETCHECK = 0x00F0;
inline constexpr unsigned BM_SETCHECK = 0x00F1;
inline constexpr unsigned BM_GETSTATE = 0x00F2;
inline constexpr unsigned BM_SETSTATE = 0x00F3;
inline constexpr unsigned BM_SETSTYLE = 0x00F4;
inline constexpr unsigned BM_CLICK = 0x00F5;

inline constexpr unsigned BST_UNCHECKED = 0;
inline constexpr unsigned BST_CHECKED = 1;
inline constexpr unsigned BST_INDETERMINATE = 2;

// Edit notifications and messages.
inline constexpr unsigned EN_SETFOCUS = 0x0100;
inline constexpr unsigned EN_KILLFOCUS = 0x0200;
inline constexpr unsigned EN_CHANGE = 0x0300;
inline constexpr unsigned EN_UPDATE = 0x0400;
inline constexpr unsigned EN_ERRSPACE = 0x0500;
inline constexpr unsigned EN_MAXTEXT = 0x0501;
inline constexpr unsigned EN_HSCROLL = 0x0601;
inline constexpr unsigned EN_VSCROLL = 0x0602;

inline constexpr unsigned EM_GETSEL = 0x00B0;
inline constexpr unsigned EM_SETSEL = 0x00B1;
// lParam: a RECT that receives the formatting rectangle, the part of the client area the
// text is drawn in.
inline constexpr unsigned EM_GETRECT = 0x00B2;
inline constexpr unsigned EM_GETMODIFY = 0x00B8;
inline constexpr unsigned EM_SETMODIFY = 0x00B9;
inline constexpr unsigned EM_REPLACESEL = 0x00C2;
inline constexpr unsigned EM_LIMITTEXT = 0x00C5;
inline constexpr unsigned EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr unsigned EM_SETREADONLY = 0x00CF;
inline constexpr unsigned EM_GETLIMITTEXT = 0x00D5;

// List-box notifications, messages and results.
inline constexpr int LBN_ERRSPACE = -2;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
inline constexpr int LBN_SELCANCEL = 3;
inline constexpr int LBN_SETFOCUS = 4;
inline constexpr int LBN_KILLFOCUS = 5;

inline constexpr unsigned LB_ADDSTRING = 0x0180;
inline constexpr unsigned LB_INSERTSTRING = 0x0181;
inline constexpr unsigned LB_DELETESTRING = 0x0182;
inline constexpr unsigned LB_RESETCONTENT = 0x0184;
inline constexpr unsigned LB_SETCURSEL = 0x0186;
inline constexpr unsigned LB_GETCURSEL = 0x0188;
inline constexpr unsigned LB_GETTEXT = 0x0189;
inline constexpr unsigned LB_GETTEXTLEN = 0x018A;
inline constexpr unsigned LB_GETCOUNT = 0x018B;
inline constexpr unsigned LB_DIR = 0x018D;
inline constexpr unsigned LB_GETTOPINDEX = 0x018E;
inline constexpr unsigned LB_SETTABSTOPS = 0x0192;
inline constexpr unsigned LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr unsigned LB_SETTOPINDEX = 0x0197;
inline constexpr unsigned LB_GETITEMRECT = 0x0198;
inline constexpr unsigned LB_SETITEMHEIGHT = 0x01A0;
inline constexpr unsigned LB_GETITEMHEIGHT = 0x01A1;

inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// Combo-box notifications, messages and results.
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int CBN_DROPDOWN = 7;

inline constexpr unsigned CB_LIMITTEXT = 0x0141;
inline constexpr unsigned CB_ADDSTRING = 0x0143;
inline constexpr unsigned CB_DELETESTRING = 0x0144;
inline constexpr unsigned CB_GETCOUNT = 0x0146;
inline constexpr unsigned CB_GETCURSEL = 0x0147;
inline constexpr unsigned CB_GETLBTEXT = 0x0148;
inline constexpr unsigned CB_GETLBTEXTLEN = 0x0149;
inline constexpr unsigned CB_INSERTSTRING = 0x014A;
inline constexpr unsigned CB_RESETCONTENT = 0x014B;
inline constexpr unsigned CB_SETCURSEL = 0x014E;
inline constexpr unsigned CB_SHOWDROPDOWN = 0x014F;
inline constexpr unsigned CB_GETDROPPEDSTATE = 0x0157;

inline constexpr int CB_OKAY = 0;
inline constexpr int CB_ERR = -1;

// Directory-listing fill flags of LB_DIR.
inline constexpr unsigned DDL_READWRITE = 0x0000;
inline constexpr unsigned DDL_DIRECTORY = 0x0010;
inline constexpr unsigned DDL_DRIVES = 0x4000;
inline constexpr unsigned DDL_EXCLUSIVE = 0x8000;

// Message-box flags: buttons, icon, default button, modality.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;

inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0x00F0;

inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;
inline constexpr unsigned MB_DEFMASK = 0x0F00;

inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;

// Save As / Open flags.
inline constexpr std::uint32_t OFN_READONLY = 0x00000001;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
inline constexpr std::uint32_t OFN_SHOWHELP = 0x00000010;
inline constexpr std::uint32_t OFN_NOVALIDATE = 0x00000100;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr std::uint32_t OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr std::uint32_t OFN_CREATEPROMPT = 0x00002000;
inline constexpr std::uint32_t OFN_NOREADONLYRETURN = 0x00008000;

// Font chooser flags.
inline constexpr std::uint32_t CF_SCREENFONTS = 0x00000001;
inline constexpr std::uint32_t CF_PRINTERFONTS = 0x00000002;
inline constexpr std::uint32_t CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
inline constexpr std::uint32_t CF_SHOWHELP = 0x00000004;
inline constexpr std::uint32_t CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr std::uint32_t CF_EFFECTS = 0x00000100;
inline constexpr std::uint32_t CF_LIMITSIZE = 0x00002000;
inline constexpr std::uint32_t CF_FIXEDPITCHONLY = 0x00004000;
inline constexpr std::uint32_t CF_FORCEFONTEXIST = 0x00010000;
inline constexpr std::uint32_t CF_SCALABLEONLY = 0x00020000;
inline constexpr std::uint32_t CF_NOFACESEL = 0x00080000;
inline constexpr std::uint32_t CF_NOSTYLESEL = 0x00100000;
inline constexpr std::uint32_t CF_NOSIZESEL = 0x00200000;

// Print dialog flags.
inline constexpr std::uint32_t PD_ALLPAGES = 0x00000000;
inline constexpr std::uint32_t PD_SELECTION = 0x00000001;
inline constexpr std::uint32_t PD_PAGENUMS = 0x00000002;
inline constexpr std::uint32_t PD_NOSELECTION = 0x00000004;
inline constexpr std::uint32_t PD_NOPAGENUMS = 0x00000008;
inline constexpr std::uint32_t PD_COLLATE = 0x00000010;
inline constexpr std::uint32_t PD_PRINTTOFILE = 0x00000020;
inline constexpr std::uint32_t PD_PRINTSETUP = 0x00000040;
inline constexpr std::uint32_t PD_NOWARNING = 0x00000080;
inline constexpr std::uint32_t PD_RETURNDC = 0x00000100;
inline constexpr std::uint32_t PD_RETURNIC = 0x00000200;
inline constexpr std::uint32_t PD_RETURNDEFAULT = 0x00000400;
inline constexpr std::uint32_t PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr std::uint32_t PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr std::uint32_t PD_HIDEPRINTTOFILE = 0x00100000;

// Help viewer commands.
inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_CONTENTS = 0x0003;
inline constexpr unsigned HELP_INDEX = HELP_CONTENTS;
inline constexpr unsigned HELP_HELPONHELP = 0x0004;

// Owner-draw: control types, drawing actions and item states.
inline constexpr unsigned ODT_MENU = 1;
inline constexpr unsigned ODT_LISTBOX = 2;
inline constexpr unsigned ODT_COMBOBOX = 3;
inline constexpr unsigned ODT_BUTTON = 4;
inline constexpr unsigned ODT_STATIC = 5;

inline constexpr unsigned ODA_DRAWENTIRE = 0x0001;
inline constexpr unsigned ODA_SELECT = 0x0002;
inline constexpr unsigned ODA_FOCUS = 0x0004;

inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_GRAYED = 0x0002;
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_CHECKED = 0x0008;
inline constexpr unsigned ODS_FOCUS = 0x0010;
inline constexpr unsigned ODS_DEFAULT = 0x0020;

// Kinds of the old-style control-colour call (WM_CTLCOLOR): message number - WM_CTLCOLORMSGBOX.
inline constexpr unsigned CTLCOLOR_MSGBOX = 0;
inline constexpr unsigned CTLCOLOR_EDIT = 1;
inline constexpr unsigned CTLCOLOR_LISTBOX = 2;
inline constexpr unsigned CTLCOLOR_BTN = 3;
inline constexpr unsigned CTLCOLOR_DLG = 4;
inline constexpr unsigned CTLCOLOR_SCROLLBAR = 5;
inline constexpr unsigned CTLCOLOR_STATIC = 6;

// Dialog messages: the default push button's id.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr UINT DC_HASDEFID = 0x534B;  // high word of DM_GETDEFID's answer

// Dialog-code answers of WM_GETDLGCODE.
inline constexpr unsigned DLGC_WANTARROWS = 0x0001;
inline constexpr unsigned DLGC_WANTTAB = 0x0002;
inline constexpr unsigned DLGC_WANTALLKEYS = 0x0004;
inline constexpr unsigned DLGC_HASSETSEL = 0x0008;
inline constexpr unsigned DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr unsigned DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr unsigned DLGC_RADIOBUTTON = 0x0040;
inline constexpr unsigned DLGC_WANTCHARS = 0x0080;
inline constexpr unsigned DLGC_STATIC = 0x0100;
inline constexpr unsigned DLGC_BUTTON = 0x2000;

// What an owner-drawn control sends its parent with WM_MEASUREITEM (lParam points to it): the
// item to measure; the parent fills in itemHeight (and itemWidth).
struct MEASUREITEMSTRUCT {
  UINT CtlType = ODT_LISTBOX;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};

class DeviceContext;

// What an owner-drawn control sends its parent with WM_DRAWITEM (lParam points to it): the
// item, what to draw (ODA_*), the item's state (ODS_*), and a device context that paints the
// item's rectangle in the control's client coordinates. The context lives only for the call.
struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_LISTBOX;
  UINT CtlID = 0;
  UINT itemID = 0;  // 0xFFFFFFFF for the focus mark of an empty list
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  DeviceContext* hDC = nullptr;
  RECT rcItem;
  std::uintptr_t itemData = 0;
};

// The 3D-controls library's control mask for dialog subclassing: every kind of control.
inline constexpr unsigned CTL3D_ALL = 0xFFFF;

}  // namespace mox::platform
