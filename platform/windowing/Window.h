// Window objects and their message maps: the base class of every window of the program
// (frames, MDI children, bars, the bubble, dialogs and controls). A Window owns a real Qt
// widget and is named by an opaque handle; Qt events reach it as messages, which its
// message map routes to handlers, falling back to the window kind's default procedure.
// Callers: every window class of the program and the dialog and control layer of platform/.
// Relies on Qt Widgets (inside the implementation only), the device contexts of the
// graphics layer and the message queue (MessageQueue.h).
//
// How a window class declares its map (handlers may be private):
//
//   class MainFrame : public MdiFrameWindow {
//     DECLARE_MESSAGE_MAP()
//     LRESULT OnSize(WPARAM type, LPARAM size);
//     void OnClose();
//     void OnExit();
//   };
//   BEGIN_MESSAGE_MAP(MainFrame, MdiFrameWindow)
//     MapMessage(WM_SIZE, &MainFrame::OnSize),
//     MapMessage(WM_CLOSE, &MainFrame::OnClose),
//     MapCommand(1002, &MainFrame::OnExit),  // WM_COMMAND from menu, accelerator or button
//     MapCommandRange(0xE110, 0xE113, &MainFrame::OnRecentFile),  // handler gets the id
//   END_MESSAGE_MAP()
//
//   BEGIN_MESSAGE_MAP(DriveWindow, MdiChildWindow)
//     MapNotify(LBN_DBLCLK, 100, &DriveWindow::OnDriveDoubleClick),  // control 100's code
//     MapMessage(WM_NCPAINT, &DriveWindow::OnFramePaint),
//   END_MESSAGE_MAP()
//
// Handler shapes: LRESULT (WPARAM, LPARAM), void (), and for mouse messages
// void (UINT flags, POINT clientPoint). A handler may call Default() to run the default
// procedure for the message it is handling, at that point.
//
// How a control (or any window on a ready-made Qt widget) plugs in: derive from Window and
// override CreateNativeWidget to build the widget (a QLineEdit, a list view, ...). Its
// input, focus, size and close events then become messages for the map; when the map has
// no handler, or the handler calls Default(), the event goes on to the widget's own
// handling (that is the control's default procedure). Control messages sent to it
// (LB_ADDSTRING, EM_LIMITTEXT, WM_SETFONT, ...) arrive in DefWindowProc, which the control
// overrides and implements against its widget, calling Window::DefWindowProc for the rest.
// A control tells its parent about events with NotifyParent(code), which sends
// WM_COMMAND (MAKEWPARAM(id, code), own handle) to the parent.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Messages.h"

class QWidget;

namespace mox::platform {

class Window;
class Brush;
class DeviceContext;
class GdiObject;
struct WindowClassInfo;

// ---- Message maps ----------------------------------------------------------------------

struct MessageMapEntry {
  enum class Kind { Message, Command, Notification };
  Kind kind = Kind::Message;
  UINT message = 0;  // Kind::Message
  UINT id = 0;       // Command and Notification: control or command id
  UINT code = 0;     // Notification: the notification code (high word of wParam)
  std::function<LRESULT(Window&, WPARAM, LPARAM)> handler;
  UINT lastId = 0;  // Command: the last id of a range of commands; 0 for id alone
};

// One class's table, chained to its base class's table. Lookups search this table in
// order, then the base's.
class MessageMap {
 public:
  MessageMap(const MessageMap* base, std::initializer_list<MessageMapEntry> entries);
  const MessageMapEntry* FindMessage(UINT message) const;
  // A notification entry for (code, id), else for codes 0 and 1 (menu, accelerator,
  // button click) a command entry for id.
  const MessageMapEntry* FindCommand(UINT id, UINT code) const;
  const MessageMap* Base() const { return base_; }

 private:
  const MessageMap* base_;
  std::vector<MessageMapEntry> entries_;
};

template <class T>
MessageMapEntry MapMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {
      MessageMapEntry::Kind::Message, message, 0, 0,
      [handler](Window& w, WPARAM wp, LPARAM lp) { return (static_cast<T&>(w).*handler)(wp, lp); }};
}
template <class T>
MessageMapEntry MapMessage(UINT message, void (T::*handler)()) {
  return {MessageMapEntry::Kind::Message, message, 0, 0, [handler](Window& w, WPARAM, LPARAM) {
            (static_cast<T&>(w).*handler)();
            return LRESULT{0};
          }};
}
// Mouse messages: the MK_* flags and the point in client coordinates.
template <class T>
MessageMapEntry MapMessage(UINT message, void (T::*handler)(UINT, POINT)) {
  return {MessageMapEntry::Kind::Message, message, 0, 0,
          [handler](Window& w, WPARAM wp, LPARAM lp) {
            (static_cast<T&>(w).*handler)(static_cast<UINT>(wp),
                                          POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return LRESULT{0};
          }};
}
template <class T>
MessageMapEntry MapCommand(UINT id, void (T::*handler)()) {
  return {MessageMapEntry::Kind::Command, 0, id, 0, [handler](Window& w, WPARAM, LPARAM) {
            (static_cast<T&>(w).*handler)();
            return LRESULT{0};
          }};
}
// The commands first to last, one handler that is given the command id.
template <class T>
MessageMapEntry MapCommandRange(UINT first, UINT last, void (T::*handler)(UINT)) {
  return {MessageMapEntry::Kind::Command,
          0,
          first,
          0,
          [handler](Window& w, WPARAM wp, LPARAM) {
            (static_cast<T&>(w).*handler)(LOWORD(wp));
            return LRESULT{0};
          },
          last};
}
template <class T>
MessageMapEntry MapNotify(UINT code, UINT id, void (T::*handler)()) {
  return {MessageMapEntry::Kind::Notification, 0, id, code, [handler](Window& w, WPARAM, LPARAM) {
            (static_cast<T&>(w).*handler)();
            return LRESULT{0};
          }};
}

#define DECLARE_MESSAGE_MAP() \
 protected:                   \
  const ::mox::platform::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(Class, BaseClass)                         \
  const ::mox::platform::MessageMap* Class::GetMessageMap() const { \
    using ThisClass [[maybe_unused]] = Class;                       \
    static const ::mox::platform::MessageMap map(BaseClass::GetMessageMap(), {
#define END_MESSAGE_MAP() \
  });                     \
  return &map;            \
  }

// ---- Windows ---------------------------------------------------------------------------

// What CreateEx was given, as the window sees it in WM_CREATE (lParam points to it) and in
// CreateNativeWidget.
struct CreateParams {
  std::string className;  // as given; registered classes keep their generated name
  std::string caption;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  RECT rect{};  // in the parent's client coordinates (screen for top-level windows)
  Window* parent = nullptr;
  UINT id = 0;
  const WindowClassInfo* windowClass = nullptr;  // null for unregistered names
};

class Window {
 public:
  Window();
  // A window still alive is destroyed first (without PostNcDestroy).
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ---- creation and destruction ----
  // rect is in the parent's client coordinates; CW_USEDEFAULT in rect.left lets the
  // window kind choose position and size. Sends WM_CREATE; a result of -1 fails the
  // creation. Child windows go to the bottom of their siblings' z-order, as they are created.
  bool Create(const char* className, const char* caption, std::uint32_t style, const RECT& rect,
              Window* parent, UINT id = 0);
  bool CreateEx(std::uint32_t exStyle, const char* className, const char* caption,
                std::uint32_t style, const RECT& rect, Window* parent, UINT id = 0);
  // WM_DESTROY to this window, then its children are destroyed, then WM_NCDESTROY; the
  // handle is dead from then on and PostNcDestroy runs (where an object may delete itself).
  bool DestroyWindow();

  HWND GetSafeHwnd() const { return handle_; }
  HWND Handle() const { return handle_; }
  static Window* FromHandle(HWND handle);

  // ---- messages ----
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Routes one message: WM_COMMAND to OnCommand, others through the message map, the rest
  // to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default procedure of the window kind. The base handles WM_CLOSE (destroys),
  // WM_PAINT (validates), WM_ERASEBKGND (fills with the class brush), WM_SETTEXT/
  // WM_GETTEXT, WM_SETFONT/WM_GETFONT and, for windows on a ready-made widget, passes the
  // event being translated on to the widget.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default procedure for the message being handled, with its own parameters.
  LRESULT Default();
  // WM_COMMAND: true when the message map had an entry for it.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  // Sees a key message (WM_KEYDOWN, WM_SYSKEYDOWN) or character message (WM_CHAR,
  // WM_SYSCHAR) from the keyboard before it is dispatched to target: first target itself,
  // then each parent up to the top-level window. True when it has handled the message,
  // which then goes no further. The default handles nothing; dialogs take their navigation
  // keys and mnemonics here, whatever window inside them has the focus.
  virtual bool PreTranslateMessage(Window* target, UINT message, WPARAM wParam, LPARAM lParam);
  // Called after WM_NCDESTROY, with the handle already dead. The default does nothing;
  // windows that own themselves delete themselves here.
  virtual void PostNcDestroy();
  virtual const MessageMap* GetMessageMap() const;

  // Sends WM_COMMAND (MAKEWPARAM(control id, code), this window's handle) to the parent.
  void NotifyParent(UINT code);

  // ---- geometry (pixels) ----
  // Window rectangle in screen coordinates (frame and caption included).
  void GetWindowRect(RECT* rect) const;
  RECT GetWindowRect() const;
  // Client rectangle: (0, 0, width, height) of the client area.
  void GetClientRect(RECT* rect) const;
  RECT GetClientRect() const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  // Position and size of the whole window, in the parent's client coordinates (screen for
  // top-level windows).
  bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
  bool MoveWindow(const RECT& rect, bool repaint = true);
  // insertAfter: the sibling to go below, or HWND_TOP / HWND_BOTTOM / HWND_TOPMOST.
  bool SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
  bool BringWindowToTop();

  // ---- state ----
  // Returns whether it was visible before. A change of visibility sends WM_SHOWWINDOW first
  // (wParam 1 to show, 0 to hide).
  bool ShowWindow(int command);
  bool IsWindowVisible() const;
  bool EnableWindow(bool enable = true);  // returns whether it was disabled before
  bool IsWindowEnabled() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  std::uint32_t GetStyle() const { return style_; }
  std::uint32_t GetExStyle() const { return exStyle_; }
  int GetDlgCtrlID() const { return static_cast<int>(id_); }
  void SetDlgCtrlID(int id) { id_ = static_cast<UINT>(id); }
  const std::string& GetClassName() const { return className_; }

  // ---- relations ----
  Window* GetParent() const { return parent_; }
  Window* GetTopLevelParent() const;
  // GW_CHILD, GW_HWNDFIRST, GW_HWNDLAST, GW_HWNDNEXT (next lower sibling), GW_HWNDPREV.
  Window* GetWindow(UINT relation) const;
  // Child windows, from the top of the z-order down.
  std::vector<Window*> Children() const;
  Window* GetDlgItem(int id) const;
  bool IsChild(const Window* window) const;

  // ---- focus, activation and capture ----
  Window* SetFocus();  // returns the window that had the focus
  static Window* GetFocus();
  Window* SetActiveWindow();
  static Window* GetActiveWindow();
  Window* SetCapture();  // returns the window that had the capture
  static Window* GetCapture();
  static bool ReleaseCapture();

  // ---- text ----
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  int GetWindowTextLength() const;

  // ---- painting ----
  // Adds the rectangle (client coordinates; null for the whole client area) to the update
  // region; with erase, the background is erased (WM_ERASEBKGND) before the next WM_PAINT.
  void InvalidateRect(const RECT* rect, bool erase = true);
  void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }
  void ValidateRect(const RECT* rect);
  // Sends WM_PAINT at once when the update region is not empty.
  void UpdateWindow();
  bool GetUpdateRect(RECT* rect) const;

  // ---- timers ----
  using TimerProc = void (*)(HWND, UINT, std::uintptr_t, std::uint32_t);
  std::uintptr_t SetTimer(std::uintptr_t id, UINT elapseMs, TimerProc proc = nullptr);
  bool KillTimer(std::uintptr_t id);

  // ---- platform side ----
  // The widget that holds the client area (parent of child windows; painted and clicked),
  // and the outer widget (frame, caption), which is the same for most windows.
  QWidget* ClientWidget() const { return client_; }
  QWidget* FrameWidget() const { return frame_; }
  const WindowClassInfo* WindowClass() const { return windowClass_; }
  Brush* ClassBackground() const;

 protected:
  // Builds the widget the window owns. The default builds a plain widget whose events
  // become messages (with a one-pixel frame for WS_BORDER, a top-level window for
  // WS_POPUP or no parent). Overrides build a ready-made Qt widget; the window then sees
  // its events through a filter. parentWidget is the parent's client widget (null for a
  // top-level window).
  virtual QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget);
  // Kinds whose outer widget differs from the client widget (MDI children, frames) set both.
  void SetWidgets(QWidget* frame, QWidget* client);
  // Called by CreateEx after the widget exists and before WM_CREATE.
  virtual void OnWidgetCreated(const CreateParams& params);
  // Called by DestroyWindow after WM_NCDESTROY, just before the widgets are let go.
  virtual void OnReleasingWidgets();
  // For destructors of classes with their own clean-up in OnReleasingWidgets: destroys the
  // window while the class is still whole, without PostNcDestroy (the object is going).
  void DestroyFromDestructor();

 private:
  friend class WindowSystem;

  HWND handle_ = nullptr;
  QWidget* frame_ = nullptr;
  QWidget* client_ = nullptr;
  Window* parent_ = nullptr;
  const WindowClassInfo* windowClass_ = nullptr;
  std::string className_;
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  UINT id_ = 0;
  bool nativeWidget_ = false;  // a ready-made Qt widget, seen through an event filter
  bool destroying_ = false;
  bool destructing_ = false;  // PostNcDestroy must not run: the object is being deleted
  std::string text_;
  GdiObject* font_ = nullptr;             // WM_SETFONT / WM_GETFONT
  std::vector<Window*> childrenInOrder_;  // creation order, for destruction
};

// ---- handles and free functions of the window system ----

bool IsWindow(HWND handle);
LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
HWND GetActiveWindowHandle();
HWND GetFocusHandle();
// The window operations by handle, for code that keeps handles (false or null for a handle
// that names no window).
bool MoveWindow(HWND handle, int x, int y, int width, int height, bool repaint = true);
bool GetClientRect(HWND handle, RECT* rect);
bool GetWindowRect(HWND handle, RECT* rect);
// Converts points from the client coordinates of one window to those of another (a null
// handle stands for the screen). Returns the offset that was added: the horizontal part in
// the low word, the vertical part in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
int MapWindowPoints(HWND from, HWND to, RECT* rect);
bool ShowWindow(HWND handle, int command);
bool DestroyWindow(HWND handle);
bool InvalidateRect(HWND handle, const RECT* rect, bool erase = true);
bool UpdateWindow(HWND handle);
bool EnableWindow(HWND handle, bool enable);
HWND SetFocus(HWND handle);

// Pointer position in screen coordinates, as of the last mouse event the application saw.
bool GetCursorPos(POINT* point);
// Moves the pointer (used by tests to place it without an event).
bool SetCursorPos(int x, int y);

// Cursor shapes: the standard cursors by IDC_* id. SetCursor returns the shape it
// replaces; ShowCursor raises or lowers the show count and returns the new count.
struct CursorTag;
using HCURSOR = CursorTag*;
HCURSOR LoadCursor(int standardCursorId);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(bool show);

// Sounds the default beep.
void MessageBeep(UINT type = 0);

}  // namespace mox::platform
