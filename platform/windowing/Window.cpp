// Window objects: creation over a widget, destruction in the classic order, message
// routing through the maps, geometry, state, relations, focus, capture, text, painting.
#include "platform/windowing/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/graphics/Brush.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/Application.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowDC.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {

// The one-pixel black frame of a WS_BORDER child; the client widget sits inside it.
class BorderFrame : public QWidget {
 public:
  // The client widget is not known yet when the frame is built, because it needs this frame as its
  // Qt parent; SetClient hands it over afterwards.
  explicit BorderFrame(QWidget* parent) : QWidget(parent) {}
  void SetClient(QWidget* client) { client_ = client; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(Qt::black);
    // A one-pixel pen covers one pixel more than the size given to drawRect, hence the minus one:
    // a frame 100 pixels wide draws its right edge at pixel 99, its last column.
    p.drawRect(0, 0, width() - 1, height() - 1);
  }
  void resizeEvent(QResizeEvent*) override {
    // The client loses one pixel on each side to the border, so a 100 by 40 frame gives it 98 by
    // 38. Sizes below two pixels are held at zero instead of going negative.
    if (client_) client_->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
  }

 private:
  QWidget* client_ = nullptr;
};

// The window that holds the mouse capture, kept as a handle and not a pointer: GetCapture looks it
// up each time, so a window that has gone is noticed without touching its object.
HWND g_capture = nullptr;

// The program's icon: icon resource 1, by the resource script's convention.
constexpr int kProgramIconId = 1;

// The icon a captioned window shows: its class's icon, or for the framework's own classes
// (frames and MDI children created without a registered class) the program's icon.
QIcon CaptionIcon(const WindowClassInfo* windowClass) {
  // An icon id of 0 in the class means that it names no icon, and the program's icon is used in
  // that case too.
  const int id =
      windowClass != nullptr && windowClass->iconId != 0 ? windowClass->iconId : kProgramIconId;
  const std::optional<DibImage> icon = ResourceFile::Program().Icon(ResourceId(id));
  return icon ? QIcon(QPixmap::fromImage(IconImage(*icon))) : QIcon();
}

// RECT's right and bottom lie just outside the rectangle, while QRect's right() is the last pixel
// inside. Building from width and height avoids the off-by-one: left 10 and right 30 give a width
// of 20 and a right() of 29.
QRect ToQRect(const RECT& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

// ---- message maps ----

MessageMap::MessageMap(const MessageMap* base, std::initializer_list<MessageMapEntry> entries)
    : base_(base), entries_(entries) {}

// Searches this map alone; WindowProc walks the base maps. The first matching entry wins, and the
// pointer returned refers into entries_, so it lives no longer than the map.
const MessageMapEntry* MessageMap::FindMessage(UINT message) const {
  for (const auto& e : entries_) {
    if (e.kind == MessageMapEntry::Kind::Message && e.message == message) return &e;
  }
  return nullptr;
}

// An exact match on id and notification code comes first, wherever it stands in the table. Only
// then are the plain command entries tried, so a specific handler beats a general one for the same
// id.
const MessageMapEntry* MessageMap::FindCommand(UINT id, UINT code) const {
  for (const auto& e : entries_) {
    if (e.kind == MessageMapEntry::Kind::Notification && e.id == id && e.code == code) return &e;
  }
  // Codes 0 and 1 come from menus and accelerators, and a button's click notification is 0 as
  // well, so one command entry serves all three. Other codes, such as an edit control's change
  // notice, need a notification entry of their own.
  if (code == CMD_FROM_MENU || code == CMD_FROM_ACCELERATOR) {
    for (const auto& e : entries_) {
      // A lastId of 0 marks an entry for a single id; otherwise both ends belong to the range. An
      // entry with id 100 and lastId 109 takes 100 and 109 but not 110.
      if (e.kind == MessageMapEntry::Kind::Command &&
          (e.id == id || (e.lastId != 0 && e.id <= id && id <= e.lastId)))
        return &e;
    }
  }
  return nullptr;
}

// ---- construction and destruction ----

Window::Window() = default;

// The derived parts of the object are already gone here, so virtual calls made during this late
// destruction reach Window's own versions. If the window was destroyed earlier, handle_ is null
// and nothing happens.
Window::~Window() {
  DestroyFromDestructor();
}

void Window::DestroyFromDestructor() {
  // Must be set before DestroyWindow: it suppresses PostNcDestroy, which may delete the object and
  // would then delete it a second time.
  destructing_ = true;
  if (handle_ != nullptr) DestroyWindow();
}

bool Window::Create(const char* className, const char* caption, std::uint32_t style,
                    const RECT& rect, Window* parent, UINT id) {
  return CreateEx(0, className, caption, style, rect, parent, id);
}

bool Window::CreateEx(std::uint32_t exStyle, const char* className, const char* caption,
                      std::uint32_t style, const RECT& rect, Window* parent, UINT id) {
  // One object stands for at most one window at a time. Nothing has been changed when one of these
  // three checks fails, and Qt cannot make widgets without its application object.
  if (handle_ != nullptr) return false;
  if (parent != nullptr && !IsWindow(parent->Handle())) return false;
  if (QApplication::instance() == nullptr) return false;
  WindowSystem::EnsureInputFilter();

  CreateParams params;
  params.className = className ? className : "";
  params.caption = caption ? caption : "";
  params.style = style;
  params.exStyle = exStyle;
  params.rect = rect;
  params.parent = parent;
  params.id = id;
  params.windowClass = FindWindowClass(params.className);

  windowClass_ = params.windowClass;
  className_ = params.className;
  // WS_VISIBLE is held back until ShowWindow sets it at the end, so code that runs during creation
  // finds the style of a window not yet shown.
  style_ = style & ~static_cast<std::uint32_t>(WS_VISIBLE);
  exStyle_ = exStyle;
  id_ = id;
  parent_ = parent;
  text_ = params.caption;
  // The handle exists before the widget does, so a failure to make the widget has to release it
  // again.
  handle_ = WindowSystem::Allocate(this);
  if (handle_ == nullptr) return false;

  // Cleared so that the tests after CreateNativeWidget can tell whether it called SetWidgets. If
  // it did not, the widget it returned serves as both frame and client.
  frame_ = client_ = nullptr;
  QWidget* frame = CreateNativeWidget(params, parent ? parent->ClientWidget() : nullptr);
  if (frame == nullptr) {
    WindowSystem::Release(handle_);
    handle_ = nullptr;
    parent_ = nullptr;
    return false;
  }
  if (frame_ == nullptr) frame_ = frame;
  if (client_ == nullptr) client_ = frame_;
  // True when the client is a ready-made Qt widget and not a WindowWidget. Its events then come in
  // through an attached event source, and default processing treats painting differently.
  nativeWidget_ = dynamic_cast<WindowWidget*>(client_) == nullptr;
  WindowSystem::Bind(frame_, this);
  if (nativeWidget_) {
    WindowSystem::AttachEventSource(client_, this);
  } else {
    WindowSystem::Bind(client_, this);
  }

  if (parent_ != nullptr) {
    // This list keeps creation order and serves GetDlgItem and DestroyWindow. The z-order is not
    // stored here; Children reads it from Qt.
    parent_->childrenInOrder_.push_back(this);
    // New children go to the bottom of their siblings' z-order.
    if (!frame_->isWindow()) frame_->lower();
  }
  // Only the left edge is tested: when it is CW_USEDEFAULT the whole rectangle is ignored, and
  // position and size are left to Qt.
  if (rect.left != CW_USEDEFAULT) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
  }
  if (style & WS_DISABLED) frame_->setEnabled(false);
  if (windowClass_ != nullptr && windowClass_->cursorId == IDC_ARROW) {
    client_->setCursor(Qt::ArrowCursor);
  }
  if (frame_->isWindow() && !text_.empty()) frame_->setWindowTitle(QString::fromUtf8(text_));
  if ((style & WS_CAPTION) == WS_CAPTION) frame_->setWindowIcon(CaptionIcon(windowClass_));

  // The widgets are bound, placed and titled by now, but WM_CREATE has not been sent, so whatever
  // a derived class sets up here is ready for its WM_CREATE handler.
  OnWidgetCreated(params);

  // The WM_CREATE handler may destroy the window, and PostNcDestroy may then delete this object.
  // The handle is copied first and checked before any member is read again. The creation
  // parameters live on this stack frame, so the pointer in lParam is good only during the message.
  HWND self = handle_;
  LRESULT created = WindowSystem::Dispatch(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&params));
  if (!IsWindow(self)) return false;
  // A handler refuses creation by returning -1. The object may be gone after DestroyWindow, so the
  // function returns without touching a member.
  if (created == -1) {
    DestroyWindow();
    return false;
  }
  // Showing comes last, so a window whose creation was refused has not been shown by this
  // function.
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return true;
}

// Chooses among three shapes: a top-level window, a child inside a border frame, or a plain child.
// It returns the outer widget; where the client is a different one, it also records the pair
// through SetWidgets.
QWidget* Window::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  // WS_CHILD without a parent widget still gives a top-level window, since there is nothing to put
  // it in.
  const bool child = (params.style & WS_CHILD) != 0 && parentWidget != nullptr;
  if (!child) {
    Qt::WindowFlags flags;
    // WS_CAPTION consists of two bits, the border and the dialog frame, so it must be compared as
    // a whole. A plain nonzero test would take a window with just a border for a captioned one.
    if ((params.style & WS_CAPTION) == WS_CAPTION) {
      // A window with an owner (a dialog over the frame) is a dialog to the window manager,
      // which then keeps it above its owner and names the owner (WM_TRANSIENT_FOR); its
      // buttons are those its style asks for, and no more.
      flags = (parentWidget != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
              Qt::WindowTitleHint;
      if (params.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (params.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
      if (params.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    } else {
      // A bare popup (the bubble): no frame, above the other windows, and never takes the
      // activation or the focus (a tool-tip kind of window, for Qt and window managers).
      flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    }
    if (params.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // The owner is the top-level widget around the parent, not the parent's client widget itself.
    // Qt deletes a window together with its parent widget, so an owned window's widget does not
    // outlive its owner's.
    auto* widget = new WindowWidget(this, parentWidget ? parentWidget->window() : nullptr, flags);
    if ((params.style & WS_CAPTION) != WS_CAPTION) {
      widget->setAttribute(Qt::WA_ShowWithoutActivating);
      widget->setFocusPolicy(Qt::NoFocus);
    }
    return widget;
  }
  const Qt::FocusPolicy focus = (params.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus;
  if (params.style & WS_BORDER) {
    auto* border = new BorderFrame(parentWidget);
    auto* client = new WindowWidget(this, border);
    client->setFocusPolicy(focus);
    border->SetClient(client);
    client->show();
    // The caller gets only the border back, so the inner client has to be recorded here.
    // Afterwards moving, showing and enabling act on the border, while painting, focus and client
    // coordinates use the inner widget.
    SetWidgets(border, client);
    return border;
  }
  auto* widget = new WindowWidget(this, parentWidget);
  widget->setFocusPolicy(focus);
  // Applies to a registered class with no background brush, for which the default WM_ERASEBKGND
  // fills nothing. A window without a registered class also has no brush but is left as it is.
  if (params.windowClass != nullptr && params.windowClass->background == nullptr)
    widget->MakeSeeThrough();
  return widget;
}

// Cuts the window off from its widgets without sending WM_DESTROY or calling PostNcDestroy. With
// handle_ null, a later DestroyWindow returns false and the destructor has nothing to destroy.
void WindowSystem::WidgetLost(Window* window) {
  if (window->handle_ == nullptr) return;
  WindowSystem::UnbindAll(window);
  window->frame_ = window->client_ = nullptr;
  WindowSystem::Release(window->handle_);
  window->handle_ = nullptr;
}

// Meant to be called from within CreateNativeWidget: CreateEx clears both pointers just before
// that call and fills in only those still null after it.
void Window::SetWidgets(QWidget* frame, QWidget* client) {
  frame_ = frame;
  client_ = client;
}

bool Window::PreTranslateMessage(Window*, UINT, WPARAM, LPARAM) {
  return false;
}

// Three empty hooks for derived classes, in the order they run: before WM_CREATE, after
// WM_NCDESTROY while the widgets still exist, and at the very end of DestroyWindow.
void Window::OnWidgetCreated(const CreateParams&) {}
void Window::OnReleasingWidgets() {}
void Window::PostNcDestroy() {}

// Tears down in a fixed order: capture and timers, WM_DESTROY, the children, WM_NCDESTROY, the
// widgets, and the handle last. The handle stays valid throughout the messages, so handlers can
// still use the window.
bool Window::DestroyWindow() {
  // A handler that calls DestroyWindow again while destruction is under way gets false instead of
  // starting a second round.
  if (handle_ == nullptr || destroying_) return false;
  destroying_ = true;
  const HWND self = handle_;
  // Done while the window can still receive messages, so it hears WM_CAPTURECHANGED before
  // WM_DESTROY.
  if (g_capture == self) ReleaseCapture();
  KillWindowTimers(self);

  // The parent hears WM_DESTROY while its children still exist, and WM_NCDESTROY once they have
  // been destroyed; a handler that reads its controls belongs in the first.
  WindowSystem::Dispatch(this, WM_DESTROY, 0, 0);
  // Each child removes itself from childrenInOrder_ as it goes, so the loop runs over a copy. The
  // handles are copied too, because destroying one child may delete another.
  std::vector<std::pair<Window*, HWND>> kids;
  for (Window* kid : childrenInOrder_) kids.emplace_back(kid, kid->Handle());
  for (auto& [kid, handle] : kids) {
    // Compares the pointer without following it: if the handle no longer leads to this child, the
    // object may already be deleted.
    if (WindowSystem::Lookup(handle) == kid) kid->DestroyWindow();
  }
  WindowSystem::Dispatch(this, WM_NCDESTROY, 0, 0);
  OnReleasingWidgets();

  if (parent_ != nullptr) {
    auto& siblings = parent_->childrenInOrder_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // The widget lives on until the event loop deletes it, while this object may be deleted at the
  // end of this function, so the link between them is cut first.
  if (auto* ww = dynamic_cast<WindowWidget*>(client_)) ww->Detach();
  WindowSystem::UnbindAll(this);
  if (QWidget* frame = frame_) {
    // The widget may be in the middle of delivering the event that led here; it goes
    // when control is back in the event loop.
    frame->hide();
    frame->deleteLater();
  }
  frame_ = client_ = nullptr;
  WindowSystem::Release(self);
  handle_ = nullptr;
  parent_ = nullptr;
  childrenInOrder_.clear();
  destroying_ = false;

  Application* app = Application::Current();
  // Compared before PostNcDestroy, after which this object may no longer exist. Losing the main
  // window ends the program with exit code 0.
  const bool wasMainWindow = app != nullptr && app->GetMainWindow() == this;
  if (wasMainWindow) {
    app->SetMainWindow(nullptr);
    PostQuitMessage(0);
  }
  if (!destructing_) PostNcDestroy();  // may delete this
  return true;
}

Window* Window::FromHandle(HWND handle) {
  return WindowSystem::Lookup(handle);
}

// ---- messages ----

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Before creation and after destruction there is no handle, and messages are dropped with a
  // result of 0.
  if (handle_ == nullptr) return 0;
  return WindowSystem::Dispatch(this, message, wParam, lParam);
}

bool Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The qualified name is needed: inside the class, plain PostMessage would find this member and
  // not the free function.
  return mox::platform::PostMessage(handle_, message, wParam, lParam);
}

const MessageMap* Window::GetMessageMap() const {
  // The root of the chain: an empty map with no base, which ends the walks in WindowProc and
  // OnCommand.
  static const MessageMap map(nullptr, {});
  return &map;
}

// Walks from the map GetMessageMap returns towards the base maps, so a derived class's entry hides
// a base entry for the same message. What no map handles goes to DefWindowProc.
LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // The result of a handled command is 0, whatever its handler returned.
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->Base()) {
    if (const MessageMapEntry* entry = map->FindMessage(message)) {
      return entry->handler(*this, wParam, lParam);
    }
  }
  return DefWindowProc(message, wParam, lParam);
}

bool Window::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the command or control id, the high word the notification code. A wParam of
  // 0x00010065 is id 101 sent by an accelerator (code 1).
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->Base()) {
    if (const MessageMapEntry* entry = map->FindCommand(id, code)) {
      entry->handler(*this, wParam, lParam);
      return true;
    }
  }
  return false;
}

// Lets a handler pass the message it is handling on to default processing with the parameters it
// was dispatched with; changes made to the handler's own copies have no effect. Outside a dispatch
// to this window there is no frame and the result is 0.
LRESULT Window::Default() {
  WindowSystem::Frame* frame = WindowSystem::CurrentFrame(this);
  if (frame == nullptr) return 0;
  return DefWindowProc(frame->message, frame->wParam, frame->lParam);
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For a ready-made widget this hands the event being translated to the widget itself.
  WindowSystem::ForwardNativeEvent(this, message);
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_PAINT:
      // The paint context is made just for what its constructor and destructor do; nothing is
      // drawn through it. A ready-made widget paints itself and is left out.
      if (!nativeWidget_) PaintDC validate(this);
      return 0;
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<DeviceContext*>(wParam);
      Brush* brush = ClassBackground();
      // 0 tells the sender that the background was not erased, either for want of a device context
      // or because the class has no brush; 1 means it was filled.
      if (dc == nullptr || brush == nullptr) return 0;
      dc->FillRect(GetClientRect(), brush);
      return 1;
    }
    case WM_SETTEXT: {
      // A null text clears the title. The text is stored for every window, while the widget's
      // title changes only for a top-level window or one whose frame and client differ.
      text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (frame_ != nullptr && (frame_->isWindow() || frame_ != client_))
        frame_->setWindowTitle(QString::fromUtf8(text_));
      return 1;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      // wParam is the buffer size in bytes with the terminator included. Zero must be turned away
      // here, since wParam - 1 would wrap round to a huge number.
      if (buffer == nullptr || wParam == 0) return 0;
      // Leaves room for the terminator: "Hello" read into a 4-byte buffer gives "Hel" and returns
      // 3.
      const std::size_t n = std::min<std::size_t>(text_.size(), wParam - 1);
      std::memcpy(buffer, text_.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case WM_SETFONT:
      // Just the pointer is kept, and it is not deleted here, so the font must outlive its use by
      // this window.
      font_ = reinterpret_cast<GdiObject*>(wParam);
      if (lParam != 0) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SYSCOMMAND:
      // The platform uses the low four bits of the command itself, so they are masked off: 0xF063
      // still counts as SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Goes through WM_CLOSE and does not destroy directly, so a window's own WM_CLOSE
          // handler can ask the user or refuse.
          SendMessage(WM_CLOSE);
          break;
        case SC_MINIMIZE:
          ShowWindow(SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

void Window::NotifyParent(UINT code) {
  if (parent_ == nullptr) return;
  // Id and code travel as 16-bit halves: id 101 with code 0x0300 gives 0x03000065. The parent's
  // handler may destroy this window, so nothing is read after the send.
  parent_->SendMessage(WM_COMMAND, MAKEWPARAM(id_, code), HandleToLParam(handle_));
}

// ---- geometry ----

void Window::GetWindowRect(RECT* rect) const {
  *rect = GetWindowRect();
}

// The frame a top-level window of this style has around its client area, from the system
// metrics: a sizing frame, else a dialog frame (a caption brings one), else a thin border,
// and the caption above. It is the same before and after the window is shown and whatever a
// window manager draws, so a rectangle read back places the window where it was.
static QMargins FrameMarginsOf(std::uint32_t style, std::uint32_t exStyle) {
  int side = 0;
  if (style & WS_THICKFRAME) {
    side = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    side = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    side = GetSystemMetrics(SM_CXBORDER);
  }
  // The caption height is added only when both WS_CAPTION bits are set; a border or a dialog frame
  // alone brings none.
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return QMargins(side, side + caption, side, side);
}

RECT Window::GetWindowRect() const {
  if (frame_ == nullptr) return {};
  QRect r;
  if (frame_->isWindow()) {
    // Undoes what MoveWindow takes off. With a side of 4 and a caption of 20, an inside of 292 by
    // 172 at (14, 34) reads back as 300 by 200 at (10, 10).
    r = frame_->geometry().marginsAdded(FrameMarginsOf(style_, exStyle_));
  } else {
    r = QRect(frame_->mapToGlobal(QPoint(0, 0)), frame_->size());
  }
  // Right and bottom are computed from the size, because QRect's own right() and bottom() are one
  // less than RECT needs.
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void Window::GetClientRect(RECT* rect) const {
  *rect = GetClientRect();
}

RECT Window::GetClientRect() const {
  if (client_ == nullptr) return {};
  QSize size = client_->size();
  // A scroll area's client area is its viewport, without the scroll bars and the frame around it.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(client_)) size = area->viewport()->size();
  return RECT{0, 0, size.width(), size.height()};
}

// The widget whose top-left corner is client coordinate (0, 0). Coordinate mapping, child
// enumeration and repainting of ready-made widgets go through it, so they agree with
// GetClientRect.
static QWidget* ClientOrigin(QWidget* client) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(client)) return area->viewport();
  return client;
}

void Window::ClientToScreen(POINT* point) const {
  if (client_ == nullptr) return;
  QPoint p = ClientOrigin(client_)->mapToGlobal(QPoint(point->x, point->y));
  *point = POINT{p.x(), p.y()};
}

void Window::ClientToScreen(RECT* rect) const {
  // The two corners are mapped separately through the point version. Without a client widget that
  // version leaves them alone, and the rectangle comes back unchanged.
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ClientToScreen(&a);
  ClientToScreen(&b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

void Window::ScreenToClient(POINT* point) const {
  if (client_ == nullptr) return;
  QPoint p = ClientOrigin(client_)->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{p.x(), p.y()};
}

void Window::ScreenToClient(RECT* rect) const {
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ScreenToClient(&a);
  ScreenToClient(&b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

// Coordinates are the screen's for a top-level window and the parent widget's for a child.
// Negative sizes are taken as zero.
bool Window::MoveWindow(int x, int y, int width, int height, bool /*repaint*/) {
  if (frame_ == nullptr) return false;
  width = std::max(0, width);
  height = std::max(0, height);
  if (frame_->isWindow()) {
    // The rectangle is the whole window; Qt places the inside, whatever decoration the
    // window system then draws around it.
    const QMargins m = FrameMarginsOf(style_, exStyle_);
    // With a side of 4 and a caption of 20, a 300 by 200 window at (10, 10) gets an inside of 292
    // by 172 at (14, 34). A window smaller than its own frame gets an inside of zero.
    const int insideWidth = std::max(0, width - m.left() - m.right());
    const int insideHeight = std::max(0, height - m.top() - m.bottom());
    // Without a sizing border the user cannot resize it (nor maximise it): the size is fixed
    // to what the program gives it.
    if ((style_ & WS_CAPTION) == WS_CAPTION && !(style_ & WS_THICKFRAME))
      frame_->setFixedSize(insideWidth, insideHeight);
    frame_->setGeometry(x + m.left(), y + m.top(), insideWidth, insideHeight);
  } else {
    frame_->setGeometry(x, y, width, height);
  }
  return true;
}

bool Window::MoveWindow(const RECT& rect, bool repaint) {
  return MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// Works in a fixed order: z-order, then position and size, then hiding or showing. A window shown
// by this call therefore appears already in its new place.
bool Window::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (frame_ == nullptr) return false;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOP) {
      frame_->raise();
    } else if (insertAfter == HWND_BOTTOM) {
      frame_->lower();
    } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      const bool topmost = insertAfter == HWND_TOPMOST;
      // A bare popup is a tool-tip window, which stays above the others anyway, so its flag is
      // left alone and it is merely raised.
      const bool alwaysOnTop = frame_->windowType() == Qt::ToolTip;
      if (frame_->isWindow() && !alwaysOnTop &&
          frame_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        // Changing a window flag makes Qt hide the window, so one that was visible has to be shown
        // again. The flag is changed only when it differs, which spares the window that flicker.
        const bool wasVisible = frame_->isVisible();
        frame_->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (wasVisible) frame_->show();
      }
      frame_->raise();
    } else if (Window* after = FromHandle(insertAfter)) {
      // Qt can order only widgets with the same parent, so a handle from elsewhere leaves the
      // z-order as it was.
      if (after->frame_ != nullptr && after->frame_->parentWidget() == frame_->parentWidget()) {
        frame_->stackUnder(after->frame_);
      }
    }
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    RECT now = GetWindowRect();
    // MoveWindow wants a child's position relative to its parent, while GetWindowRect gives screen
    // coordinates. With SWP_NOMOVE, a child at (5, 5) in a parent at (200, 100) would otherwise
    // jump to (205, 105).
    if (!frame_->isWindow()) {
      const QPoint pos = frame_->pos();
      now = RECT{pos.x(), pos.y(), pos.x() + frame_->width(), pos.y() + frame_->height()};
    }
    const int nx = (flags & SWP_NOMOVE) ? now.left : x;
    const int ny = (flags & SWP_NOMOVE) ? now.top : y;
    const int nw = (flags & SWP_NOSIZE) ? now.right - now.left : width;
    const int nh = (flags & SWP_NOSIZE) ? now.bottom - now.top : height;
    MoveWindow(nx, ny, nw, nh, !(flags & SWP_NOREDRAW));
  }
  // If both flags are given, hiding comes first and the window ends up shown.
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  return true;
}

bool Window::BringWindowToTop() {
  if (frame_ == nullptr) return false;
  frame_->raise();
  if (frame_->isWindow()) frame_->activateWindow();
  return true;
}

// ---- state ----

bool Window::ShowWindow(int command) {
  if (frame_ == nullptr) return false;
  // Asks about the window's own state: isHidden is false for a child that was shown inside a
  // parent still hidden, whereas isVisible would be false as well.
  const bool wasVisible = !frame_->isHidden();
  const bool topLevel = frame_->isWindow();
  // The window hears that it is about to be shown or hidden, as on the platform.
  if (wasVisible != (command != SW_HIDE)) {
    const HWND self = handle_;
    SendMessage(WM_SHOWWINDOW, command != SW_HIDE ? 1 : 0, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window and deleted this object, so the
    // copied handle is checked before any member is read.
    if (!IsWindow(self) || frame_ == nullptr) return wasVisible;
  }
  switch (command) {
    case SW_HIDE:
      frame_->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      frame_->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      frame_->showMaximized();
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: {
      // The attribute is set for this one show and then put back; left on, it would keep later
      // SW_SHOW commands from activating the window.
      const bool had = frame_->testAttribute(Qt::WA_ShowWithoutActivating);
      frame_->setAttribute(Qt::WA_ShowWithoutActivating, true);
      frame_->show();
      frame_->setAttribute(Qt::WA_ShowWithoutActivating, had);
      break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      // showNormal is used just to leave the minimised or maximised state; otherwise a plain show
      // is enough.
      if (frame_->isMinimized() || frame_->isMaximized())
        frame_->showNormal();
      else
        frame_->show();
      if (topLevel && !frame_->testAttribute(Qt::WA_ShowWithoutActivating))
        frame_->activateWindow();
      break;
    default:  // SW_SHOW
      frame_->show();
      // Captionless popups got this attribute when they were created, so showing one does not take
      // the activation from the window being used.
      if (topLevel && !frame_->testAttribute(Qt::WA_ShowWithoutActivating))
        frame_->activateWindow();
      break;
  }
  // The style bit follows the command, so a minimised window still counts as visible, and so does
  // a child shown inside a hidden parent.
  if (command == SW_HIDE)
    style_ &= ~static_cast<std::uint32_t>(WS_VISIBLE);
  else
    style_ |= WS_VISIBLE;
  return wasVisible;
}

bool Window::IsWindowVisible() const {
  // Unlike the WS_VISIBLE bit, this is true only when the parents are shown too.
  return frame_ != nullptr && frame_->isVisible();
}

bool Window::EnableWindow(bool enable) {
  if (frame_ == nullptr) return false;
  // Qt also reports a widget as disabled when its parent is, so the result can be true for a
  // window that was not disabled itself.
  const bool wasDisabled = !frame_->isEnabled();
  frame_->setEnabled(enable);
  if (enable)
    style_ &= ~static_cast<std::uint32_t>(WS_DISABLED);
  else
    style_ |= WS_DISABLED;
  return wasDisabled;
}

bool Window::IsWindowEnabled() const {
  return frame_ != nullptr && frame_->isEnabled();
}
bool Window::IsIconic() const {
  return frame_ != nullptr && frame_->isMinimized();
}
bool Window::IsZoomed() const {
  return frame_ != nullptr && frame_->isMaximized();
}

// ---- relations ----

Window* Window::GetTopLevelParent() const {
  // Climbs as long as the window is a child, so an owned dialog or popup is its own top level and
  // the walk does not go on to its owner.
  const Window* w = this;
  while (w->parent_ != nullptr && (w->style_ & WS_CHILD)) w = w->parent_;
  return const_cast<Window*>(w);
}

// Read from Qt's widget tree on each call, so the order follows every raise and lower. The topmost
// child comes first.
std::vector<Window*> Window::Children() const {
  std::vector<Window*> result;
  if (client_ == nullptr) return result;
  QWidget* container = ClientOrigin(client_);
  const QObjectList& objects = container->children();
  // Qt keeps the topmost child last.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if (!(*it)->isWidgetType()) continue;
    auto* widget = static_cast<QWidget*>(*it);
    Window* w = WindowSystem::BoundTo(widget);
    // Keeps a widget only if it is the frame of another window; widgets belonging to no window,
    // and a window's inner parts, are passed over.
    if (w != nullptr && w->frame_ == widget && w != this) result.push_back(w);
  }
  return result;
}

Window* Window::GetWindow(UINT relation) const {
  if (relation == GW_CHILD) {
    auto kids = Children();
    return kids.empty() ? nullptr : kids.front();
  }
  // A child has a parent but no owner; for other windows parent_ is the owner.
  if (relation == GW_OWNER) return (style_ & WS_CHILD) ? nullptr : parent_;
  if (parent_ == nullptr) return nullptr;
  auto siblings = parent_->Children();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // The window may be missing from the list, for instance when its widget does not sit directly in
  // the parent's client widget; the steps below need a valid position.
  if (it == siblings.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      // Next means lower in the z-order and previous means higher, since the list starts at the
      // top.
      return std::next(it) == siblings.end() ? nullptr : *std::next(it);
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : *std::prev(it);
    default:
      return nullptr;
  }
}

Window* Window::GetDlgItem(int id) const {
  // Searches direct children in creation order, so of two controls with the same id the one made
  // first is found.
  for (Window* w : childrenInOrder_) {
    if (w->GetDlgCtrlID() == id) return w;
  }
  return nullptr;
}

bool Window::IsChild(const Window* window) const {
  // Starts at the window's parent, so a window is not its own child, and null gives false. Any
  // depth counts, and owner links are followed as well.
  for (const Window* w = window ? window->parent_ : nullptr; w != nullptr; w = w->parent_) {
    if (w == this) return true;
  }
  return false;
}

// ---- focus, activation, capture ----

Window* Window::SetFocus() {
  // Read before anything changes, since it is the return value.
  Window* previous = GetFocus();
  if (client_ != nullptr) {
    // Qt gives the keyboard focus only within the active window; in an inactive one the request is
    // merely remembered. The top-level window is therefore activated first, if it is visible.
    if (QWidget* top = client_->window();
        top != nullptr && !top->isActiveWindow() && top->isVisible())
      top->activateWindow();
    client_->setFocus(Qt::OtherFocusReason);
  }
  return previous;
}

Window* Window::GetFocus() {
  return WindowSystem::FromWidget(QApplication::focusWidget());
}

Window* Window::SetActiveWindow() {
  Window* previous = GetActiveWindow();
  if (frame_ != nullptr) frame_->window()->activateWindow();
  return previous;
}

Window* Window::GetActiveWindow() {
  // The active top-level window itself: a window of the toolkit's own (the font chooser, a
  // message box) is not one of ours, and is not taken for the window it was opened over.
  const QWidget* active = QApplication::activeWindow();
  return active != nullptr ? WindowSystem::BoundTo(active) : nullptr;
}

Window* Window::SetCapture() {
  Window* previous = GetCapture();
  if (previous == this) return previous;
  // The old holder hears WM_CAPTURECHANGED before the new one is recorded. Setting the capture
  // again on the same window has returned above and sends nothing.
  if (previous != nullptr) ReleaseCapture();
  // The input filter routes every mouse event to the capturing window.
  g_capture = handle_;
  return previous;
}

Window* Window::GetCapture() {
  Window* w = WindowSystem::Lookup(g_capture);
  // Drops a handle whose window no longer exists.
  if (w == nullptr) g_capture = nullptr;
  return w;
}

bool Window::ReleaseCapture() {
  Window* w = GetCapture();
  // Cleared before the message goes out, so a handler that asks GetCapture finds none, and one
  // that calls ReleaseCapture again does not send the message a second time.
  g_capture = nullptr;
  if (w == nullptr) return true;
  w->SendMessage(WM_CAPTURECHANGED, 0, 0);
  return true;
}

// ---- text ----

void Window::SetWindowText(const std::string& text) {
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string Window::GetWindowText() const {
  auto* self = const_cast<Window*>(this);
  // The text is asked for by message and not read from text_, so a window that handles these
  // messages itself gives its own text.
  const LRESULT length = self->SendMessage(WM_GETTEXTLENGTH);
  if (length <= 0) return {};
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied =
      self->SendMessage(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // The buffer has one extra byte for the terminator, which is cut off here together with anything
  // not filled: "Hello" needs 6 bytes, 5 are copied, and 5 remain.
  buffer.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
  return buffer;
}

int Window::GetWindowTextLength() const {
  return static_cast<int>(const_cast<Window*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

// ---- painting ----

void Window::InvalidateRect(const RECT* rect, bool erase) {
  if (client_ == nullptr) return;
  if (auto* ww = dynamic_cast<WindowWidget*>(client_)) {
    // A WindowWidget collects the area and the erase wish in its own update region. Ready-made
    // widgets get a Qt update instead, where the erase flag plays no part. A null rectangle means
    // the whole client area.
    ww->AddToUpdateRegion(rect ? QRegion(ToQRect(*rect)) : QRegion(ww->rect()), erase);
  } else if (rect != nullptr) {
    ClientOrigin(client_)->update(ToQRect(*rect));
  } else {
    ClientOrigin(client_)->update();
  }
}

void Window::ValidateRect(const RECT* rect) {
  // Has no effect on a ready-made widget, which keeps no update region of its own here.
  if (auto* ww = dynamic_cast<WindowWidget*>(client_)) {
    ww->Validate(rect ? QRegion(ToQRect(*rect)) : QRegion(ww->rect()));
  }
}

void Window::UpdateWindow() {
  // Paints before returning, whereas InvalidateRect on a ready-made widget merely schedules a
  // repaint.
  if (auto* ww = dynamic_cast<WindowWidget*>(client_))
    ww->PaintNow();
  else if (client_ != nullptr)
    client_->repaint();
}

bool Window::GetUpdateRect(RECT* rect) const {
  auto* ww = dynamic_cast<WindowWidget*>(client_);
  if (ww == nullptr || ww->UpdateRegion().isEmpty()) {
    if (rect) *rect = RECT{};
    return false;
  }
  // Gives the box around the whole region, so two small areas in opposite corners report nearly
  // the entire client area.
  const QRect r = ww->UpdateRegion().boundingRect();
  if (rect) *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return true;
}

Brush* Window::ClassBackground() const {
  return windowClass_ != nullptr ? windowClass_->background : nullptr;
}

// ---- timers ----

std::uintptr_t Window::SetTimer(std::uintptr_t id, UINT elapseMs, TimerProc proc) {
  return mox::platform::SetTimer(handle_, id, elapseMs, proc);
}

bool Window::KillTimer(std::uintptr_t id) {
  return mox::platform::KillTimer(handle_, id);
}

// ---- free functions ----

bool IsWindow(HWND handle) {
  // A destroyed window's handle is released and not given to a later window, so this stays false
  // for it; code that keeps handles across messages relies on that.
  return WindowSystem::Lookup(handle) != nullptr;
}

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowSystem::Lookup(handle);
  return w ? WindowSystem::Dispatch(w, message, wParam, lParam) : 0;
}

HWND GetActiveWindowHandle() {
  Window* w = Window::GetActiveWindow();
  return w ? w->Handle() : nullptr;
}

HWND GetFocusHandle() {
  Window* w = Window::GetFocus();
  return w ? w->Handle() : nullptr;
}

bool MoveWindow(HWND handle, int x, int y, int width, int height, bool repaint) {
  Window* w = Window::FromHandle(handle);
  return w != nullptr && w->MoveWindow(x, y, width, height, repaint);
}

bool GetClientRect(HWND handle, RECT* rect) {
  Window* w = Window::FromHandle(handle);
  if (w == nullptr || rect == nullptr) return false;
  *rect = w->GetClientRect();
  return true;
}

bool GetWindowRect(HWND handle, RECT* rect) {
  Window* w = Window::FromHandle(handle);
  // For an unknown handle the function returns false and leaves the caller's rectangle untouched,
  // so the result must be checked.
  if (w == nullptr || rect == nullptr) return false;
  *rect = w->GetWindowRect();
  return true;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT origin{0, 0};
  // Maps the single point (0, 0) and uses it as the offset for all points. A handle that leads to
  // no window, null included, stands for the screen. From a client area at (100, 50) to one at
  // (30, 20) the offset is (70, 30).
  if (Window* w = Window::FromHandle(from)) w->ClientToScreen(&origin);
  if (Window* w = Window::FromHandle(to)) w->ScreenToClient(&origin);
  for (UINT i = 0; i < count; ++i) {
    points[i].x += origin.x;
    points[i].y += origin.y;
  }
  // The offset is packed with x in the low word and y in the high word, so (70, 30) returns
  // 0x001E0046. Negative offsets keep their low 16 bits and must be read back as signed.
  return static_cast<int>(
      MAKELONG(static_cast<unsigned>(origin.x) & 0xFFFF, static_cast<unsigned>(origin.y) & 0xFFFF));
}

int MapWindowPoints(HWND from, HWND to, RECT* rect) {
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  const int offset = MapWindowPoints(from, to, corners, 2);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return offset;
}

bool ShowWindow(HWND handle, int command) {
  Window* w = Window::FromHandle(handle);
  // False means either that the handle is unknown or that the window was hidden before; it does
  // not report a failure to show it.
  return w != nullptr && w->ShowWindow(command);
}

bool DestroyWindow(HWND handle) {
  Window* w = Window::FromHandle(handle);
  return w != nullptr && w->DestroyWindow();
}

bool InvalidateRect(HWND handle, const RECT* rect, bool erase) {
  Window* w = Window::FromHandle(handle);
  if (w == nullptr) return false;
  w->InvalidateRect(rect, erase);
  return true;
}

bool UpdateWindow(HWND handle) {
  Window* w = Window::FromHandle(handle);
  if (w == nullptr) return false;
  w->UpdateWindow();
  return true;
}

bool EnableWindow(HWND handle, bool enable) {
  Window* w = Window::FromHandle(handle);
  return w != nullptr && w->EnableWindow(enable);
}

HWND SetFocus(HWND handle) {
  Window* w = Window::FromHandle(handle);
  // An unknown or null handle leaves the focus where it is and returns null.
  Window* previous = w != nullptr ? w->SetFocus() : nullptr;
  return previous != nullptr ? previous->Handle() : nullptr;
}

// The requested kind of sound is ignored; each call gives the same beep.
void MessageBeep(UINT) {
  QApplication::beep();
}

}  // namespace mox::platform
