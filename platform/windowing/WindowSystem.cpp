// The table of live windows, the dispatch stack, the translation of Qt input into messages
// and the filter that passes the events of ready-made widgets through the message maps.
#include "platform/windowing/WindowSystem.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <deque>

#include "platform/windowing/KeyboardHook.h"
#include "platform/windowing/WindowClass.h"

namespace mox::platform {

namespace {

struct HandleTable {
  std::unordered_map<std::uintptr_t, Window*> byHandle;
  std::vector<bool> slotUsed = std::vector<bool>(0x10000, false);
  std::uint32_t nextSlot = 1;
  std::uintptr_t generation = 1;
  std::unordered_map<const QWidget*, Window*> byWidget;
  std::deque<WindowSystem::Frame> frames;  // references stay valid as it grows
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// The widget the event being translated came to, while the bridge translates it: the event
// goes back there when the window's default procedure hands it on.
QObject* g_nativeReceiver = nullptr;

class ReceiverScope {
 public:
  explicit ReceiverScope(QObject* receiver) : previous_(g_nativeReceiver) {
    g_nativeReceiver = receiver;
  }
  ~ReceiverScope() { g_nativeReceiver = previous_; }

 private:
  QObject* previous_;
};

// Passes the events of ready-made widgets through the message map of their window.
class EventBridge : public QObject {
 public:
  static EventBridge& Instance() {
    static EventBridge* bridge = new EventBridge;
    return *bridge;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    Window* window = WindowSystem::BoundTo(widget);
    if (window == nullptr || !IsWindow(window->Handle())) return false;
    const ReceiverScope scope(widget);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Client coordinates start at the inside of a scroll area (its viewport); the
        // global position maps from any of the widget's parts.
        QWidget* origin = window->ClientWidget();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(origin)) origin = area->viewport();
        QPoint client = mouse->position().toPoint();
        if (origin != nullptr && widget != origin)
          client = origin->mapFromGlobal(widget->mapToGlobal(client));
        return WindowSystem::DispatchMouse(window, mouse, client, true);
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return WindowSystem::DispatchKey(window, static_cast<QKeyEvent*>(event), true);
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        if (widget != window->ClientWidget()) return false;
        WindowSystem::DispatchFocus(window, event->type() == QEvent::FocusIn, event);
        return true;
      }
      case QEvent::Close: {
        if (!widget->isWindow()) return false;
        WindowSystem::DispatchCloseRequest(window, static_cast<QCloseEvent*>(event));
        return true;
      }
      default:
        return false;
    }
  }
};

}  // namespace

// ---- handles ----

HWND WindowSystem::Allocate(Window* window) {
  HandleTable& t = Table();
  // A free slot keeps the low 16 bits unique among live windows; the generation above them
  // keeps a dead handle from naming a later window.
  for (std::uint32_t tries = 0; tries < 0xFFFF; ++tries) {
    std::uint32_t slot = t.nextSlot;
    t.nextSlot = t.nextSlot >= 0xFFFF ? 1 : t.nextSlot + 1;
    if (t.slotUsed[slot]) continue;
    t.slotUsed[slot] = true;
    std::uintptr_t value = (t.generation++ << 16) | slot;
    t.byHandle[value] = window;
    return HandleFromParam(value);
  }
  return nullptr;
}

void WindowSystem::Release(HWND handle) {
  HandleTable& t = Table();
  std::uintptr_t value = HandleValue(handle);
  if (t.byHandle.erase(value) > 0) t.slotUsed[value & 0xFFFF] = false;
}

Window* WindowSystem::Lookup(HWND handle) {
  if (handle == nullptr) return nullptr;
  HandleTable& t = Table();
  auto it = t.byHandle.find(HandleValue(handle));
  return it == t.byHandle.end() ? nullptr : it->second;
}

std::size_t WindowSystem::LiveCount() {
  return Table().byHandle.size();
}

// ---- widgets ----

void WindowSystem::Bind(const QWidget* widget, Window* window) {
  Table().byWidget[widget] = window;
}
void WindowSystem::Unbind(const QWidget* widget) {
  Table().byWidget.erase(widget);
}

void WindowSystem::UnbindAll(const Window* window) {
  std::erase_if(Table().byWidget, [window](const auto& entry) { return entry.second == window; });
}

Window* WindowSystem::BoundTo(const QWidget* widget) {
  auto& map = Table().byWidget;
  auto it = map.find(widget);
  return it == map.end() ? nullptr : it->second;
}

Window* WindowSystem::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (Window* window = BoundTo(w)) return window;
  }
  return nullptr;
}

void WindowSystem::AttachEventSource(QWidget* widget, Window* window) {
  Bind(widget, window);
  widget->installEventFilter(&EventBridge::Instance());
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
    Bind(area->viewport(), window);
    area->viewport()->installEventFilter(&EventBridge::Instance());
  }
}

QWidget* WindowSystem::ParentClientWidget(const Window* window) {
  Window* parent = window->GetParent();
  return parent ? parent->ClientWidget() : nullptr;
}

// ---- dispatch ----

LRESULT WindowSystem::Dispatch(Window* window, UINT message, WPARAM wParam, LPARAM lParam,
                               QEvent* nativeEvent, bool* defaulted) {
  if (window == nullptr) return 0;
  auto& frames = Table().frames;
  frames.push_back(Frame{window, message, wParam, lParam, nativeEvent,
                         nativeEvent != nullptr ? g_nativeReceiver : nullptr, false, false});
  const std::size_t index = frames.size() - 1;
  // The window may delete itself inside (PostNcDestroy); nothing of it is touched after.
  LRESULT result = window->WindowProc(message, wParam, lParam);
  if (defaulted != nullptr) *defaulted = frames[index].defaulted;
  frames.resize(index);
  return result;
}

WindowSystem::Frame* WindowSystem::CurrentFrame(const Window* window) {
  auto& frames = Table().frames;
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (it->window == window) return &*it;
  }
  return nullptr;
}

bool WindowSystem::ForwardNativeEvent(Window* window, UINT message) {
  Frame* frame = CurrentFrame(window);
  if (frame == nullptr || frame->message != message) return false;
  frame->defaulted = true;
  if (frame->nativeEvent == nullptr || frame->forwarded) return frame->nativeEvent != nullptr;
  frame->forwarded = true;
  QWidget* target = window->ClientWidget();
  if (target == nullptr) return false;
  // Back to the widget the event came to (a part of the window other than its client, such
  // as a combo box's button), else to the client; mouse events of a scroll area arrive at its
  // viewport, and go back there.
  QObject* receiver = frame->nativeReceiver != nullptr ? frame->nativeReceiver : target;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target); area && receiver == target) {
    if (frame->nativeEvent->type() >= QEvent::MouseButtonPress &&
        frame->nativeEvent->type() <= QEvent::MouseMove)
      receiver = area->viewport();
  }
  // QObject::event is the widget's own handling, without going through event filters again.
  static_cast<QObject*>(receiver)->event(frame->nativeEvent);
  return true;
}

// ---- translation ----

UINT WindowSystem::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

LPARAM WindowSystem::PointParam(QPoint point) {
  return MAKELPARAM(static_cast<unsigned>(point.x()) & 0xFFFF,
                    static_cast<unsigned>(point.y()) & 0xFFFF);
}

bool WindowSystem::DispatchMouse(Window* window, QMouseEvent* event, QPoint clientPoint,
                                 bool forNativeWidget) {
  static HWND lastPressWindow = nullptr;
  static Qt::MouseButton lastPressButton = Qt::NoButton;
  UINT message = 0;
  const Qt::MouseButton button = event->button();
  const WindowClassInfo* cls = window->WindowClass();
  const bool wantsDoubleClicks = cls == nullptr || (cls->classStyle & CS_DBLCLKS) != 0;
  switch (event->type()) {
    case QEvent::MouseMove:
      message = WM_MOUSEMOVE;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The second press of a double click comes as the double click alone, or (in some
      // Qt versions) as a press followed by the double click. A class without CS_DBLCLKS
      // gets a plain press for it, once.
      const bool isDouble = event->type() == QEvent::MouseButtonDblClick;
      const bool pressCameFirst = lastPressWindow == window->Handle() && lastPressButton == button;
      lastPressWindow = isDouble ? nullptr : window->Handle();
      lastPressButton = button;
      if (isDouble && !wantsDoubleClicks && pressCameFirst) return true;
      const bool dbl = isDouble && wantsDoubleClicks;
      if (button == Qt::LeftButton)
        message = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      else if (button == Qt::RightButton)
        message = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
      else if (button == Qt::MiddleButton)
        message = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
      break;
    }
    case QEvent::MouseButtonRelease:
      lastPressWindow = nullptr;
      if (button == Qt::LeftButton)
        message = WM_LBUTTONUP;
      else if (button == Qt::RightButton)
        message = WM_RBUTTONUP;
      else if (button == Qt::MiddleButton)
        message = WM_MBUTTONUP;
      break;
    default:
      break;
  }
  if (message == 0) return false;
  Dispatch(window, message, MouseFlags(event->buttons(), event->modifiers()),
           PointParam(clientPoint), forNativeWidget ? event : nullptr);
  return true;
}

namespace {

// Offers a keyboard message to the window it is meant for and to its parents, up to the
// top-level window, before it is dispatched. True when one of them handled it.
bool PreTranslate(Window* target, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND handle = target->Handle();
  for (Window* w = target; w != nullptr; w = w->GetParent()) {
    if (w->PreTranslateMessage(target, message, wParam, lParam)) return true;
    if (!IsWindow(handle)) return true;
    if (!(w->GetStyle() & WS_CHILD)) break;
  }
  return false;
}

}  // namespace

bool WindowSystem::DispatchKey(Window* window, QKeyEvent* event, bool forNativeWidget) {
  const bool release = event->type() == QEvent::KeyRelease;
  const int vk = VirtualKeyFromQt(event);
  const LPARAM flags = KeyFlagsFromQt(event, release);
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  QPointer<QWidget> guard(window->ClientWidget());
  HWND handle = window->Handle();
  const QString text = event->text();
  const bool hasChar = !release && !text.isEmpty() && text.at(0).unicode() != 0;

  if (vk == 0 && !hasChar) return false;
  bool defaulted = true;
  if (vk != 0) {
    UINT message = release ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    if (!release && PreTranslate(window, message, static_cast<WPARAM>(vk), flags)) return true;
    // A key with a character reaches the widget through its WM_CHAR (the last message).
    Dispatch(window, message, static_cast<WPARAM>(vk), flags,
             forNativeWidget && !hasChar ? event : nullptr, &defaulted);
    if (!IsWindow(handle) || guard.isNull()) return true;
  }
  if (!hasChar) return true;
  // The character as a code unit of UTF-16; one message per character. The widget gets the
  // key only when neither message was handled.
  const WPARAM code = text.at(0).unicode();
  const UINT charMessage = alt ? WM_SYSCHAR : WM_CHAR;
  if (PreTranslate(window, charMessage, code, flags)) return true;
  // A character typed with Alt is a command key (a mnemonic, a menu's letter), never text: a
  // widget does not get it to type.
  Dispatch(window, charMessage, code, flags,
           forNativeWidget && defaulted && !alt ? event : nullptr);
  return true;
}

void WindowSystem::DispatchCloseRequest(Window* window, QCloseEvent* event) {
  event->ignore();
  if (window == nullptr || !IsWindow(window->Handle())) return;
  QWidget* top = window->FrameWidget();
  if (event->spontaneous() && top != nullptr && top->isWindow() && !top->isEnabled()) return;
  Dispatch(window, WM_CLOSE, 0, 0);
}

void WindowSystem::DispatchFocus(Window* window, bool gained, QEvent* nativeEvent) {
  // Qt tells the old focus first; the window it names is the one the new focus came from.
  static HWND leaving = nullptr;
  HWND other = nullptr;
  if (gained) {
    other = leaving;
    leaving = nullptr;
  } else {
    leaving = window->Handle();
    Window* next = Window::GetFocus();
    other = next != nullptr && next != window ? next->Handle() : nullptr;
  }
  Dispatch(window, gained ? WM_SETFOCUS : WM_KILLFOCUS, HandleToWParam(other), 0, nativeEvent);
}

}  // namespace mox::platform
