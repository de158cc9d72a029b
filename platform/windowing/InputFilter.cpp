// The application-wide input filter: sees every key before the focused widget does (the
// keyboard hook, the key state, the main loop's accelerators) and every mouse event (the
// pointer position). Also the Qt-key to virtual-key table and the cursor shapes.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/resources/WinStyles.h"
#include "platform/windowing/Application.h"
#include "platform/windowing/FrameWindow.h"
#include "platform/windowing/KeyboardHook.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Window.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {

// Qt events pass through one application filter, which updates the recorded pointer, buttons and
// modifiers before anyone else reacts. A mouse event may then be redirected to the window holding
// the capture; a key is offered first to the keyboard hooks and then to the main frame's
// accelerators. Whatever the filter answers with true never reaches the focused widget. The cursor
// functions further down share file-level state with it, and nothing is filtered until
// EnsureInputFilter has run with a QApplication in place.
bool g_cursorSeen = false;
// Holds a real position only once g_cursorSeen is true; until then GetCursorPos asks Qt.
QPoint g_cursorPos;

// Events carry the modifiers held at the time, so a Shift released while another program had the
// focus is put right by the next event here. Repeating the same state is harmless: RecordKeyState
// toggles only when a key goes from up to down.
void RecordModifiers(Qt::KeyboardModifiers modifiers) {
  RecordKeyState(VK_SHIFT, (modifiers & Qt::ShiftModifier) != 0);
  RecordKeyState(VK_CONTROL, (modifiers & Qt::ControlModifier) != 0);
  RecordKeyState(VK_MENU, (modifiers & Qt::AltModifier) != 0);
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        RecordCursorPos(mouse->globalPosition().toPoint());
        RecordModifiers(mouse->modifiers());
        RecordKeyState(VK_LBUTTON, (mouse->buttons() & Qt::LeftButton) != 0);
        RecordKeyState(VK_RBUTTON, (mouse->buttons() & Qt::RightButton) != 0);
        // Qt delivers a mouse event to the native window object as well as to the widget. Both
        // update the state above, but only a widget can be matched against the capture.
        return watched->isWidgetType() && RouteToCapture(static_cast<QWidget*>(watched), mouse);
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return OnKey(watched, static_cast<QKeyEvent*>(event));
      default:
        return false;
    }
  }

 private:
  // While a window has the capture, every mouse message is its own, wherever the pointer is.
  static bool RouteToCapture(QWidget* target, QMouseEvent* event) {
    // Answers false, leaving the event to its normal receiver, when nothing is captured or the
    // receiver already belongs to the capturing window.
    Window* capture = Window::GetCapture();
    if (capture == nullptr || capture->ClientWidget() == nullptr) return false;
    if (WindowSystem::BoundTo(target) == capture) return false;
    // The event's own position is relative to the widget under the pointer, so the global one is
    // converted. The result may lie outside the client area: with its corner at global (100, 100),
    // a pointer at (80, 130) becomes (-20, 30).
    const QPoint client = capture->ClientWidget()->mapFromGlobal(event->globalPosition().toPoint());
    WindowSystem::DispatchMouse(capture, event, client, false);
    // Qt stops offering a mouse event to parent widgets only when it was both handled and
    // accepted. Without the accept, the parent would come through this filter too and the capture
    // window would hear the same event again.
    event->accept();
    return true;
  }

  bool OnKey(QObject* watched, QKeyEvent* event) {
    if (!watched->isWidgetType()) return false;
    // An ignored key travels up the parents as the same event; it was seen already. (A new
    // event may reuse the address of the last one, but it starts at the focus widget, not
    // at the parent of the last receiver.)
    auto* widget = static_cast<QWidget*>(watched);
    // With an edit field inside a pane, an ignored key arrives for the edit and then for the pane.
    // The second arrival matches here, so hooks and accelerators run once for each key.
    const bool propagated = event == lastEvent_ && event->type() == lastType_ &&
                            event->key() == lastKey_ && !lastReceiver_.isNull() &&
                            lastReceiver_->parentWidget() == widget;
    // Stored before the early return, so that the next step up is compared with this receiver;
    // otherwise a grandparent would look like a new key.
    lastEvent_ = event;
    lastType_ = event->type();
    lastKey_ = event->key();
    lastReceiver_ = widget;
    if (propagated) return false;

    const bool release = event->type() == QEvent::KeyRelease;
    const int vk = VirtualKeyFromQt(event);
    RecordModifiers(event->modifiers());
    // Comes after the modifiers, so that for Shift, Control or Alt itself the press or release
    // decides, whatever the event's modifiers say.
    if (vk != 0) RecordKeyState(vk, !release);
    if (vk == 0) return false;
    // Hooks hear presses and releases, and a swallowed key reaches neither the accelerators nor
    // the widget. Accelerators below act on presses only.
    if (RunKeyboardHooks(vk, KeyFlagsFromQt(event, release))) return true;
    if (release || IsPumping()) return false;
    return TranslateInMainLoop(static_cast<QWidget*>(watched), vk, event->modifiers());
  }

  // Accelerators belong to the main frame's own top-level window: a key typed in another top-level
  // window, or while the main window is no MDI frame, goes on to its widget.
  static bool TranslateInMainLoop(QWidget* target, int vk, Qt::KeyboardModifiers modifiers) {
    Application* app = Application::Current();
    auto* frame = app ? dynamic_cast<MdiFrameWindow*>(app->GetMainWindow()) : nullptr;
    if (frame == nullptr || frame->FrameWidget() == nullptr) return false;
    if (target->window() != frame->FrameWidget()) return false;
    // An open popup or modal dialog must get its keys itself, or a shortcut would act on the frame
    // behind it.
    if (QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
      return false;
    return frame->TranslateAccelerator(vk, (modifiers & Qt::ShiftModifier) != 0,
                                       (modifiers & Qt::ControlModifier) != 0,
                                       (modifiers & Qt::AltModifier) != 0);
  }

  // Only compared, never dereferenced: the event it pointed to may be gone by the next key.
  const QEvent* lastEvent_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  int lastKey_ = 0;
  // A QPointer, because handling a key may delete the widget that received it.
  QPointer<QWidget> lastReceiver_;
};

HCURSOR g_cursor = nullptr;
// True while SetCursor has an entry on Qt's override stack; it keeps at most one there.
bool g_overrideActive = false;
int g_showCount = 0;

}  // namespace

// Can be called repeatedly. A call before the QApplication exists does nothing and leaves the
// installation to a later one. The filter has no parent and stays for the rest of the run.
void WindowSystem::EnsureInputFilter() {
  static InputFilter* filter = nullptr;
  if (filter != nullptr || QApplication::instance() == nullptr) return;
  filter = new InputFilter;
  QApplication::instance()->installEventFilter(filter);
  // The program ends on its quit message, never because Qt saw its last window close.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

void RecordCursorPos(QPoint global) {
  g_cursorSeen = true;
  g_cursorPos = global;
}

bool GetCursorPos(POINT* point) {
  if (point == nullptr) return false;
  // A real display knows where the pointer is, also outside our windows; the headless
  // platforms know only what the input they were given said.
  static const bool headless = QGuiApplication::platformName() == "offscreen" ||
                               QGuiApplication::platformName() == "minimal";
  // The platform name is read once, at the first call, so that call must come after the
  // application object is created.
  const QPoint p = (headless && g_cursorSeen) ? g_cursorPos : QCursor::pos();
  *point = POINT{p.x(), p.y()};
  return true;
}

bool SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  // Recorded as well, so that on a headless platform GetCursorPos answers the place just set.
  RecordCursorPos(QPoint(x, y));
  return true;
}

// The handle is the cursor's number itself, which SetCursor turns back into a shape; nothing is
// loaded or needs freeing.
HCURSOR LoadCursor(int standardCursorId) {
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(standardCursorId));
}

// Returns the earlier cursor, so that a caller can put it back afterwards. Null and numbers
// without a case below show the arrow.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = g_cursor ? g_cursor : LoadCursor(IDC_ARROW);
  g_cursor = cursor;
  const auto id = static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor));
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (id) {
    case IDC_WAIT:
      shape = Qt::WaitCursor;
      break;
    case IDC_IBEAM:
      shape = Qt::IBeamCursor;
      break;
    case IDC_CROSS:
      shape = Qt::CrossCursor;
      break;
    case IDC_SIZEALL:
      shape = Qt::SizeAllCursor;
      break;
    default:
      break;
  }
  // Without an application object the choice is still remembered and reported, just not displayed.
  if (QGuiApplication::instance() == nullptr) return previous;
  // Wait, then cross, then arrow gives one push, one change and one pop. Pushing for each shape
  // would leave older ones on the stack after the single restore.
  if (shape == Qt::ArrowCursor) {
    if (g_overrideActive) QGuiApplication::restoreOverrideCursor();
    g_overrideActive = false;
  } else if (g_overrideActive) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
    g_overrideActive = true;
  }
  return previous;
}

HCURSOR GetCursor() {
  return g_cursor ? g_cursor : LoadCursor(IDC_ARROW);
}

int ShowCursor(bool show) {
  // The new count is the answer: from 0, two hides give -2, and a show after them -1.
  g_showCount += show ? 1 : -1;
  return g_showCount;
}

// ---- virtual keys ----

int VirtualKeyFromQt(const QKeyEvent* event) {
  const int key = event->key();
  const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
  // Digits flagged as keypad keys get codes of their own: 5 becomes VK_NUMPAD0 + 5 here but '5'
  // from the main row. Keypad keys not listed, such as Enter, fall through to the general table.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk:
        return VK_MULTIPLY;
      case Qt::Key_Plus:
        return VK_ADD;
      case Qt::Key_Minus:
        return VK_SUBTRACT;
      case Qt::Key_Period:
        return VK_DECIMAL;
      case Qt::Key_Slash:
        return VK_DIVIDE;
      default:
        break;
    }
  }
  // Letters, digits and function keys are consecutive in both numberings, so an offset suffices:
  // Key_C is 'A' + 2, Key_F5 is VK_F1 + 4.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Qt's name for Shift+Tab
      return VK_TAB;
    case Qt::Key_Clear:
      return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Select:
      return VK_SELECT;
    case Qt::Key_Print:
      return VK_SNAPSHOT;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Help:
      return VK_HELP;
    case Qt::Key_Meta:
      return VK_LWIN;
    case Qt::Key_Menu:
      return VK_APPS;
    case Qt::Key_NumLock:
      return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
      return VK_SCROLL;
    // The punctuation keys of a US layout, by their unshifted and shifted characters.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return 0xBA;
    case Qt::Key_Equal:
    // Only a plus without the keypad flag gets here; the keypad's has already returned VK_ADD. The
    // same holds for minus, period and slash below.
    case Qt::Key_Plus:
      return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
      return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
      return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
      return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
      return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return 0xDE;
    default:
      // OnKey takes 0 as no virtual key: it skips hooks and accelerators and leaves the key to Qt.
      return 0;
  }
}

LPARAM KeyFlagsFromQt(const QKeyEvent* event, bool release) {
  // The repeat count passed on is at least 1, even if the event reports less.
  const unsigned repeat = static_cast<unsigned>(std::max(1, event->count()));
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  // A release always comes from a key that was down.
  const bool wasDown = release || event->isAutoRepeat();
  // Just the low eight bits of the scan code are kept: 0x11C goes in as 0x1C.
  return MakeKeyFlags(repeat, event->nativeScanCode() & 0xFF, alt, wasDown, release);
}

}  // namespace mox::platform
