// Inside the windowing layer (and the dialog layer of platform/): the table of live
// windows and their handles, which widget belongs to which window, the dispatch stack that
// Default() reads, and the translation of Qt events into messages.
// Callers: Window, the frames, the queue, the input filter, the window DCs, the controls.
// Relies on Qt Widgets.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/windowing/Messages.h"
#include "platform/windowing/Window.h"
#include "platform/windowing/WindowWidget.h"

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace mox::platform {

class WindowSystem {
 public:
  // ---- handles ----
  static HWND Allocate(Window* window);
  static void Release(HWND handle);
  static Window* Lookup(HWND handle);
  static std::size_t LiveCount();

  // ---- widgets ----
  static void Bind(const QWidget* widget, Window* window);
  static void Unbind(const QWidget* widget);
  // Every widget of the window (its frame, client and inner parts).
  static void UnbindAll(const Window* window);
  // The window a widget belongs to: the nearest bound widget at or above it.
  static Window* FromWidget(const QWidget* widget);
  static Window* BoundTo(const QWidget* widget);
  // Ready-made widgets: their events pass through the translation filter. Controls with
  // inner widgets (a scroll area's viewport) attach those too.
  static void AttachEventSource(QWidget* widget, Window* window);

  // ---- dispatch ----
  // Dispatches one message to the window, recording it for Default(). nativeEvent is the Qt
  // event being translated (null for sent and posted messages).
  static LRESULT Dispatch(Window* window, UINT message, WPARAM wParam, LPARAM lParam,
                          QEvent* nativeEvent = nullptr, bool* defaulted = nullptr);
  // Called by Window::DefWindowProc: passes the event being translated on to the widget's
  // own handling, once. True when there was such an event.
  static bool ForwardNativeEvent(Window* window, UINT message);
  // The message being dispatched to window (the innermost), or null.
  struct Frame {
    Window* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    QEvent* nativeEvent;
    QObject* nativeReceiver;  // the widget nativeEvent came to, when known
    bool defaulted;
    bool forwarded;
  };
  static Frame* CurrentFrame(const Window* window);

  // ---- translation of Qt input into messages ----
  static UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  static LPARAM PointParam(QPoint point);
  // Dispatches the key messages of one key event (WM_KEYDOWN/WM_SYSKEYDOWN and the
  // WM_CHAR/WM_SYSCHAR it translates into, or WM_KEYUP/WM_SYSKEYUP), and the mouse message
  // of a mouse event. For a ready-made widget the event reaches the widget through the
  // default procedure (a WM_SYSCHAR's never: a character typed with Alt is not text). Returns false
  // when the event makes no message (it then goes on to the widget as usual).
  static bool DispatchKey(Window* window, QKeyEvent* event, bool forNativeWidget);
  static bool DispatchMouse(Window* window, QMouseEvent* event, QPoint clientPoint,
                            bool forNativeWidget);
  // A close request for a top-level widget (its close box, Alt+F4, the window manager's menu)
  // becomes WM_CLOSE, unless the window is disabled: a disabled window takes no input, and
  // the window a modal dialog or the print run has disabled stays where it is. Closes the
  // program itself asks for (a close() of the widget) pass. Ignores the Qt event in every case.
  static void DispatchCloseRequest(Window* window, QCloseEvent* event);
  // WM_SETFOCUS (wParam: the window the focus came from) or WM_KILLFOCUS (wParam: the window
  // that gets it).
  static void DispatchFocus(Window* window, bool gained, QEvent* nativeEvent);
  // The widget of a window went without DestroyWindow (a Qt parent took it along): the
  // window forgets its widgets and its handle dies.
  static void WidgetLost(Window* window);

  // Installs the application-wide input filter (hooks, accelerators, pointer position) once.
  static void EnsureInputFilter();

  // The frame widget placement helpers: the frame of child windows is positioned in the
  // parent's client widget.
  static QWidget* ParentClientWidget(const Window* window);
};

// Qt key to virtual-key code (0 when it has none) and the key flags of a key event.
int VirtualKeyFromQt(const QKeyEvent* event);
LPARAM KeyFlagsFromQt(const QKeyEvent* event, bool release);

// Screen position of the pointer as last seen; updated by the input filter.
void RecordCursorPos(QPoint global);

}  // namespace mox::platform
