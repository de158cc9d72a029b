// Frame windows and the MDI family on QMainWindow, QMdiArea and QMdiSubWindow.
#include "platform/windowing/FrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>

#include <algorithm>
#include <limits>
#include <map>

#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/Application.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {

// The top-level widget of an MDI frame; its close box asks the window (WM_CLOSE).
class FrameMainWindow : public QMainWindow {
 public:
  explicit FrameMainWindow(Window* window) : window_(window) {}
  void Detach() { window_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (window_ != nullptr)
      WindowSystem::DispatchCloseRequest(window_, event);
    else
      event->ignore();
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange && window_ != nullptr &&
        IsWindow(window_->Handle())) {
      WindowSystem::Dispatch(window_, WM_SYSCOLORCHANGE, 0, 0);
    }
    // Minimised, the frame hears WM_SIZE (SIZE_MINIMIZED) as on the classic platform, though
    // its size stays.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && window_ != nullptr &&
        IsWindow(window_->Handle())) {
      const QSize inside = centralWidget() != nullptr ? centralWidget()->size() : size();
      WindowSystem::Dispatch(window_, WM_SIZE, SIZE_MINIMIZED,
                             MAKELPARAM(static_cast<unsigned>(inside.width()),
                                        static_cast<unsigned>(inside.height())));
    }
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        window_ != nullptr && IsWindow(window_->Handle())) {
      const bool active = event->type() == QEvent::WindowActivate;
      WindowSystem::Dispatch(window_, WM_NCACTIVATE, active ? 1 : 0, 0);
      if (window_ && IsWindow(window_->Handle()))
        WindowSystem::Dispatch(window_, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    }
    return QMainWindow::event(event);
  }

 private:
  Window* window_;
};

// The outer widget of an MDI child: the platform draws its frame and caption, and what a
// window DC draws over them is shown on top (WM_NCPAINT follows every frame paint).
class MdiSubWindow : public QMdiSubWindow, public NonClientSurface {
 public:
  explicit MdiSubWindow(Window* window) : window_(window) {}
  void Detach() { window_ = nullptr; }

  QImage& NonClientImage() override { return overlay_; }
  void NonClientChanged() override {
    if (!inPaint_) update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QMdiSubWindow::paintEvent(event);
    if (window_ != nullptr && IsWindow(window_->Handle())) {
      inPaint_ = true;
      QPointer<MdiSubWindow> self(this);
      WindowSystem::Dispatch(window_, WM_NCPAINT, 1, 0);
      if (self.isNull()) return;
      inPaint_ = false;
    }
    if (!overlay_.isNull()) {
      QPainter painter(this);
      painter.drawImage(0, 0, overlay_);
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    QMdiSubWindow::resizeEvent(event);
    // The frame is drawn afresh for the new size by the next WM_NCPAINT.
    overlay_ = QImage();
  }
  void moveEvent(QMoveEvent* event) override {
    QMdiSubWindow::moveEvent(event);
    if (window_ != nullptr && IsWindow(window_->Handle()) && widget() != nullptr) {
      WindowSystem::Dispatch(
          window_, WM_MOVE, 0,
          WindowSystem::PointParam(widget()->mapTo(parentWidget(), QPoint(0, 0))));
    }
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (window_ != nullptr && IsWindow(window_->Handle()))
      WindowSystem::Dispatch(window_, WM_CLOSE, 0, 0);
  }
  // A caption button is pressed only when the pointer's last move found it under the pointer,
  // and a move that leaves the caption (where a press moves the window, so the move looks for
  // no button) does not look: straight from the caption, as after the click that activated
  // the window, the close box took two clicks. A move at the press's own place looks first.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
      QMouseEvent look(QEvent::MouseMove, event->position(), event->scenePosition(),
                       event->globalPosition(), Qt::NoButton, Qt::NoButton, event->modifiers());
      QMdiSubWindow::mouseMoveEvent(&look);
    }
    QMdiSubWindow::mousePressEvent(event);
  }

 private:
  Window* window_;
  QImage overlay_;
  bool inPaint_ = false;
};

// The frame and caption of an MDI child measure as the system metrics say, whatever the
// style: the caption is SM_CYCAPTION high, the line under it included, and the client area
// starts below it, so what a window DC draws over the frame lands where it would on the
// classic platform.
class MdiChildStyle : public QProxyStyle {
 public:
  // Over the application's style (one for each style used; they live as long as the program).
  static MdiChildStyle* ForApplicationStyle() {
    static std::map<QString, MdiChildStyle*> styles;
    const QString name = QApplication::style()->name();
    MdiChildStyle*& style = styles[name];
    if (style == nullptr) style = new MdiChildStyle(QStyleFactory::create(name));
    return style;
  }
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TitleBarHeight) return GetSystemMetrics(SM_CYCAPTION);
    if (metric == PM_MdiSubWindowFrameWidth) return GetSystemMetrics(SM_CXFRAME);
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_TitleBar_NoBorder) return 0;  // the caption lies inside the frame
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

QMdiArea* AreaOf(const MdiClient* client) {
  return client ? qobject_cast<QMdiArea*>(client->ClientWidget()) : nullptr;
}

// The children that WM_MDITILE and WM_MDICASCADE arrange, the topmost first: the visible
// ones that are not minimised (and, with MDITILE_SKIPDISABLED, not disabled). Minimised
// children stay where they are, as icons; iconRow is the height of their row along the
// bottom, which the arrangement leaves free while enough is left for the others.
struct Arrangement {
  std::vector<QMdiSubWindow*> windows;
  QSize area;
};

Arrangement ArrangedSubWindows(QMdiArea* area, UINT how) {
  QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
  std::reverse(stacked.begin(), stacked.end());
  Arrangement arrangement;
  int iconRow = 0;
  for (QMdiSubWindow* sub : stacked) {
    if (!sub->isVisible()) continue;
    if (sub->isMinimized()) {
      iconRow = std::max(iconRow, sub->height());
      continue;
    }
    if ((how & MDITILE_SKIPDISABLED) && !sub->isEnabled()) continue;
    arrangement.windows.push_back(sub);
  }
  const QSize size = area->viewport()->size();
  const int height = size.height() - iconRow > iconRow ? size.height() - iconRow : size.height();
  arrangement.area = QSize(size.width(), height);
  return arrangement;
}

// WM_MDITILE, as the classic tiling lays windows out: with vertical tiling (MDITILE_VERTICAL)
// each column holds as many windows as the square root of the count, rounded down, and there
// are as many columns as that fills whole, the last column taking the rest; so up to three
// windows stand side by side, four make two columns of two, five two columns of two and three,
// six three columns of two, and so on. Horizontal tiling (MDITILE_HORIZONTAL) lays out rows
// the same way. The topmost (active) window comes first, and the cells share the area pixel
// for pixel.
void TileSubWindows(QMdiArea* area, UINT how) {
  const Arrangement arrangement = ArrangedSubWindows(area, how);
  const int count = static_cast<int>(arrangement.windows.size());
  if (count == 0) return;
  const bool vertical = !(how & MDITILE_HORIZONTAL);
  // Lines: columns for vertical tiling, rows for horizontal tiling.
  int perLine = 1;
  while ((perLine + 1) * (perLine + 1) <= count) ++perLine;
  const int lines = count / perLine;
  const int across = vertical ? arrangement.area.width() : arrangement.area.height();
  const int along = vertical ? arrangement.area.height() : arrangement.area.width();
  std::size_t next = 0;
  for (int line = 0; line < lines; ++line) {
    const int cells = line == lines - 1 ? count - perLine * (lines - 1) : perLine;
    const int from = line * across / lines;
    const int to = (line + 1) * across / lines;
    for (int cell = 0; cell < cells; ++cell) {
      QMdiSubWindow* sub = arrangement.windows[next++];
      if (sub->isMaximized()) sub->showNormal();
      const int start = cell * along / cells;
      const int end = (cell + 1) * along / cells;
      if (vertical)
        sub->setGeometry(from, start, to - from, end - start);
      else
        sub->setGeometry(start, from, end - start, to - from);
    }
  }
}

}  // namespace

RECT MdiCascadeRect(int clientWidth, int clientHeight, int index, int count) {
  // One caption lower and to the right each: the frame's top and the caption.
  const int step = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  // The steps before the cascade starts again at the corner: as many as a third of the
  // height holds, and no more than the windows need; every window is the area less them.
  const int steps = std::max(0, std::min(count - 1, clientHeight / (3 * step)));
  const int width = std::max(clientWidth - steps * step, GetSystemMetrics(SM_CXMIN));
  const int height = std::max(clientHeight - steps * step, GetSystemMetrics(SM_CYMIN));
  const int offset = (index % (steps + 1)) * step;
  return RECT{offset, offset, offset + width, offset + height};
}

namespace {

// WM_MDICASCADE: from the bottom of the z-order up, so that the topmost window ends in front,
// lowest and furthest right, each at the cascade's place and size.
void CascadeSubWindows(QMdiArea* area, UINT how) {
  const Arrangement arrangement = ArrangedSubWindows(area, how);
  const int count = static_cast<int>(arrangement.windows.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* sub = arrangement.windows[static_cast<std::size_t>(count - 1 - i)];
    if (sub->isMaximized()) sub->showNormal();
    const RECT r = MdiCascadeRect(arrangement.area.width(), arrangement.area.height(), i, count);
    sub->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

}  // namespace

// ---- FrameWindow ----

void FrameWindow::PostNcDestroy() {
  delete this;
}

// ---- MdiFrameWindow ----

MdiFrameWindow::MdiFrameWindow() = default;
MdiFrameWindow::~MdiFrameWindow() {
  DestroyFromDestructor();
}

bool MdiFrameWindow::CreateFrame(const char* className, const char* title, std::uint32_t style,
                                 const RECT& rect, const MenuTemplate* menu,
                                 std::uint32_t exStyle) {
  pendingMenu_ = menu;
  const bool ok = CreateEx(exStyle, className, title, style, rect, nullptr, 0);
  pendingMenu_ = nullptr;
  return ok;
}

bool MdiFrameWindow::CreateFrame(const char* className, const char* title, std::uint32_t style,
                                 const RECT& rect, const ResourceId& menuName) {
  std::optional<MenuTemplate> menu = ResourceFile::Program().Menu(menuName);
  return CreateFrame(className, title, style, rect, menu ? &*menu : nullptr, 0);
}

bool MdiFrameWindow::LoadAccelTable(const ResourceId& name) {
  auto table = ResourceFile::Program().Accelerators(name);
  if (!table) return false;
  accelerators_ = std::move(*table);
  return true;
}

QWidget* MdiFrameWindow::CreateNativeWidget(const CreateParams&, QWidget*) {
  auto* main = new FrameMainWindow(this);
  auto* central = new WindowWidget(this, main);
  main->setCentralWidget(central);
  SetWidgets(main, central);
  return main;
}

void MdiFrameWindow::OnWidgetCreated(const CreateParams& params) {
  auto* main = static_cast<QMainWindow*>(FrameWidget());
  if (pendingMenu_ != nullptr) menu_ = Menu::CreateMenuBar(main->menuBar(), *pendingMenu_, this);
  // The scroll-bar styles belong to the MDI client: it shows them when children reach out.
  const std::uint32_t scrollStyles = params.style & (WS_HSCROLL | WS_VSCROLL);
  mdiClient_ = new MdiClient(this);
  const RECT area = GetClientRect();
  if (!mdiClient_->Create("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | scrollStyles,
                          area, this, 0xE900)) {
    delete mdiClient_;
    mdiClient_ = nullptr;
  }
}

void MdiFrameWindow::OnReleasingWidgets() {
  if (auto* main = dynamic_cast<FrameMainWindow*>(FrameWidget())) main->Detach();
  mdiClient_ = nullptr;  // destroyed with the frame as its child
}

HWND MdiFrameWindow::MdiClientHandle() const {
  return mdiClient_ ? mdiClient_->Handle() : nullptr;
}

void MdiFrameWindow::DrawMenuBar() {
  if (auto* main = dynamic_cast<QMainWindow*>(FrameWidget())) main->menuBar()->update();
}

MdiChildWindow* MdiFrameWindow::MDIGetActive(bool* maximized) const {
  MdiChildWindow* child = mdiClient_ ? mdiClient_->ActiveChild() : nullptr;
  if (maximized) *maximized = child != nullptr && child->IsZoomed();
  return child;
}

void MdiFrameWindow::MDIActivate(Window* child) {
  if (mdiClient_ && child)
    mdiClient_->SendMessage(WM_MDIACTIVATE, HandleToWParam(child->Handle()), 0);
}
void MdiFrameWindow::MDINext() {
  if (mdiClient_) mdiClient_->SendMessage(WM_MDINEXT, 0, 0);
}
void MdiFrameWindow::MDICascade() {
  if (mdiClient_) mdiClient_->SendMessage(WM_MDICASCADE, 0, 0);
}
void MdiFrameWindow::MDITile(UINT how) {
  if (mdiClient_) mdiClient_->SendMessage(WM_MDITILE, how, 0);
}
void MdiFrameWindow::MDIIconArrange() {
  if (mdiClient_) mdiClient_->SendMessage(WM_MDIICONARRANGE, 0, 0);
}

bool MdiFrameWindow::TranslateAccelerator(int virtualKey, bool shift, bool control, bool alt) {
  if (!IsWindowEnabled() || Window::GetCapture() != nullptr) return false;
  // The MDI keys come first, as on the classic platform.
  if (control && !alt && mdiClient_ != nullptr) {
    if (virtualKey == VK_F4) {
      if (MdiChildWindow* child = MDIGetActive()) {
        child->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      }
    } else if (virtualKey == VK_F6 || virtualKey == VK_TAB) {
      if (mdiClient_->ActiveChild() != nullptr) {
        mdiClient_->SendMessage(WM_MDINEXT, 0, shift ? 1 : 0);
        return true;
      }
    }
  }
  for (const AcceleratorEntry& entry : accelerators_) {
    bool match = false;
    if (entry.flags & FVIRTKEY) {
      match = entry.key == virtualKey && shift == ((entry.flags & FSHIFT) != 0) &&
              control == ((entry.flags & FCONTROL) != 0) && alt == ((entry.flags & FALT) != 0);
    } else if (control && entry.key >= 1 && entry.key <= 26) {
      match = virtualKey == 'A' + entry.key - 1 && alt == ((entry.flags & FALT) != 0);
    } else {
      match = !control && entry.key == virtualKey && alt == ((entry.flags & FALT) != 0);
    }
    if (!match) continue;
    // A command whose menu item is greyed is not sent; the key is used up all the same.
    if (menu_ && menu_->GetMenuState(entry.command, MF_BYCOMMAND) != MENU_ITEM_NOT_FOUND &&
        !menu_->IsCommandEnabled(entry.command))
      return true;
    // Posted, as a menu's choice is: the command runs from the message loop, not inside the
    // key's delivery to a widget that the command (a scan, a print run, a modal dialog)
    // might see go.
    PostMessage(WM_COMMAND, MAKEWPARAM(entry.command, CMD_FROM_ACCELERATOR), 0);
    return true;
  }
  return false;
}

void MdiFrameWindow::RebuildWindowMenu() {
  if (!menu_ || menu_->GetMenuItemCount() < 2 || mdiClient_ == nullptr) return;
  Menu* windowMenu = menu_->GetSubMenu(menu_->GetMenuItemCount() - 2);
  if (windowMenu == nullptr) return;
  if (windowMenuBase_ < 0) windowMenuBase_ = windowMenu->GetMenuItemCount();
  while (windowMenu->GetMenuItemCount() > windowMenuBase_)
    windowMenu->DeleteMenu(static_cast<UINT>(windowMenu->GetMenuItemCount() - 1), MF_BYPOSITION);
  const std::vector<std::string> entries = mdiClient_->WindowMenuEntries();
  windowMenuChildren_ = mdiClient_->MdiChildren();
  if (windowMenuChildren_.size() > entries.size()) windowMenuChildren_.resize(entries.size());
  if (entries.empty()) return;
  windowMenu->AppendMenu(MF_SEPARATOR, 0, "");
  MdiChildWindow* active = mdiClient_->ActiveChild();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const UINT command = MDI_FIRST_CHILD_COMMAND + static_cast<UINT>(i);
    windowMenu->AppendMenu(MF_STRING, command, entries[i]);
    if (windowMenuChildren_[i] == active) windowMenu->CheckMenuItem(command, MF_CHECKED);
  }
}

LRESULT MdiFrameWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (mdiClient_ != nullptr) {
        const RECT r = GetClientRect();
        mdiClient_->MoveWindow(0, 0, r.right, r.bottom, true);
      }
      return 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (id >= MDI_FIRST_CHILD_COMMAND &&
          id < MDI_FIRST_CHILD_COMMAND + windowMenuChildren_.size()) {
        MdiChildWindow* child = windowMenuChildren_[id - MDI_FIRST_CHILD_COMMAND];
        if (mdiClient_ != nullptr) {
          auto kids = mdiClient_->MdiChildren();
          if (std::find(kids.begin(), kids.end(), child) != kids.end()) child->MDIActivate();
        }
        return 0;
      }
      return Window::DefWindowProc(message, wParam, lParam);
    }
    default:
      return Window::DefWindowProc(message, wParam, lParam);
  }
}

// ---- MdiClient ----

QWidget* MdiClient::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  auto* area = new QMdiArea(parentWidget);
  area->setBackground(QBrush(QColor(128, 128, 128)));
  area->setHorizontalScrollBarPolicy((params.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy((params.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
  area->setActivationOrder(QMdiArea::CreationOrder);
  // The area may outlive this object by a moment (its widget goes later): find it by handle.
  const HWND handle = Handle();
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [handle](QMdiSubWindow*) {
    if (auto* client = dynamic_cast<MdiClient*>(Window::FromHandle(handle)))
      client->ActiveChanged();
  });
  return area;
}

MdiClient::~MdiClient() {
  DestroyFromDestructor();
  if (mdiFrame_ != nullptr && mdiFrame_->mdiClient_ == this) mdiFrame_->mdiClient_ = nullptr;
}

void MdiClient::PostNcDestroy() {
  if (mdiFrame_ != nullptr && mdiFrame_->mdiClient_ == this) mdiFrame_->mdiClient_ = nullptr;
  delete this;
}

std::vector<MdiChildWindow*> MdiClient::MdiChildren() const {
  return children_;
}

MdiChildWindow* MdiClient::ActiveChild() const {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return nullptr;
  QMdiSubWindow* sub = area->currentSubWindow();
  for (MdiChildWindow* child : children_) {
    if (child->FrameWidget() == sub) return child;
  }
  return nullptr;
}

std::vector<std::string> MdiClient::WindowMenuEntries() const {
  std::vector<std::string> entries;
  // Nine entries at most, numbered as their mnemonics.
  for (std::size_t i = 0; i < children_.size() && i < 9; ++i) {
    entries.push_back("&" + std::to_string(i + 1) + " " + children_[i]->GetWindowText());
  }
  return entries;
}

void MdiClient::ChildAdded(MdiChildWindow* child) {
  children_.push_back(child);
  mdiFrame_->RebuildWindowMenu();
}

void MdiClient::ChildRemoved(MdiChildWindow* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  if (lastActive_ == child) lastActive_ = nullptr;
  if (QMdiArea* area = AreaOf(this); area != nullptr && child->FrameWidget() != nullptr) {
    area->removeSubWindow(child->FrameWidget());
  }
  ActiveChanged();
  mdiFrame_->RebuildWindowMenu();
}

void MdiClient::ActiveChanged() {
  MdiChildWindow* now = ActiveChild();
  MdiChildWindow* before = lastActive_;
  if (now == before) return;
  lastActive_ = now;
  const WPARAM out = HandleToWParam(before ? before->Handle() : nullptr);
  const LPARAM in = HandleToLParam(now ? now->Handle() : nullptr);
  if (before != nullptr && IsWindow(before->Handle())) {
    before->SendMessage(WM_NCACTIVATE, 0, 0);
    before->SendMessage(WM_MDIACTIVATE, out, in);
    before->SendMessage(WM_ACTIVATE, WA_INACTIVE, in);
  }
  if (now != nullptr && IsWindow(now->Handle())) {
    now->SendMessage(WM_NCACTIVATE, 1, 0);
    now->SendMessage(WM_MDIACTIVATE, out, in);
    now->SendMessage(WM_ACTIVATE, WA_ACTIVE, HandleToLParam(before ? before->Handle() : nullptr));
    now->SendMessage(WM_CHILDACTIVATE, 0, 0);
  }
  mdiFrame_->RebuildWindowMenu();
}

RECT MdiClient::DefaultChildRect() const {
  // The next place of the cascade, at the cascade's size for as many windows as it holds.
  const RECT client = GetClientRect();
  const int most = std::numeric_limits<int>::max();
  return MdiCascadeRect(client.right, client.bottom, static_cast<int>(children_.size()), most);
}

LRESULT MdiClient::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return Window::DefWindowProc(message, wParam, lParam);
  switch (message) {
    case WM_MDICASCADE:
      CascadeSubWindows(area, static_cast<UINT>(wParam));
      return 1;
    case WM_MDITILE:
      TileSubWindows(area, static_cast<UINT>(wParam));
      return 1;
    case WM_MDIICONARRANGE: {
      // Minimised children in a row along the bottom, left to right, wrapping upwards.
      const QSize viewport = area->viewport()->size();
      int x = 0, y = viewport.height();
      for (MdiChildWindow* child : children_) {
        QWidget* sub = child->FrameWidget();
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > viewport.width()) {
          x = 0;
          y -= size.height();
        }
        sub->move(x, y - size.height());
        x += size.width();
      }
      return 0;
    }
    case WM_MDIACTIVATE:
      if (auto* child = dynamic_cast<MdiChildWindow*>(FromHandle(HandleFromParam(wParam)))) {
        area->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->FrameWidget()));
        ActiveChanged();
      }
      return 0;
    case WM_MDIGETACTIVE: {
      MdiChildWindow* child = ActiveChild();
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = child && child->IsZoomed() ? 1 : 0;
      return HandleToLParam(child ? child->Handle() : nullptr);
    }
    case WM_MDINEXT:
      if (lParam != 0)
        area->activatePreviousSubWindow();
      else
        area->activateNextSubWindow();
      ActiveChanged();
      return 0;
    case WM_MDIDESTROY:
      if (Window* child = FromHandle(HandleFromParam(wParam))) child->DestroyWindow();
      return 0;
    case WM_MDIRESTORE:
      if (Window* child = FromHandle(HandleFromParam(wParam))) child->ShowWindow(SW_RESTORE);
      return 0;
    case WM_MDIMAXIMIZE:
      if (Window* child = FromHandle(HandleFromParam(wParam))) child->ShowWindow(SW_SHOWMAXIMIZED);
      return 0;
    default:
      return Window::DefWindowProc(message, wParam, lParam);
  }
}

// ---- MdiChildWindow ----

MdiChildWindow::~MdiChildWindow() {
  DestroyFromDestructor();
}

const RECT& MdiChildWindow::DefaultRect() {
  static const RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
  return rect;
}

bool MdiChildWindow::Create(const char* className, const char* title, std::uint32_t style,
                            const RECT& rect, MdiFrameWindow* frame) {
  if (frame == nullptr) {
    Application* app = Application::Current();
    frame = app ? dynamic_cast<MdiFrameWindow*>(app->GetMainWindow()) : nullptr;
  }
  if (frame == nullptr || frame->GetMdiClient() == nullptr) return false;
  mdiFrame_ = frame;
  MdiClient* client = frame->GetMdiClient();
  const RECT placed = rect.left == CW_USEDEFAULT ? client->DefaultChildRect() : rect;
  if (!CreateEx(WS_EX_MDICHILD, className, title, style | WS_CHILD, placed, client, 0))
    return false;
  if (IsWindowVisible() || (style & WS_VISIBLE)) MDIActivate();
  return true;
}

QWidget* MdiChildWindow::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  auto* area = qobject_cast<QMdiArea*>(parentWidget);
  if (area == nullptr) return nullptr;
  auto* sub = new MdiSubWindow(this);
  sub->setStyle(MdiChildStyle::ForApplicationStyle());
  Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint;
  if (params.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (params.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (params.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  sub->setWindowFlags(flags);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* client = new WindowWidget(this, nullptr);
  // Activating the child gives it the focus, as the platform's MDI children have it.
  client->setFocusPolicy(Qt::ClickFocus);
  sub->setWidget(client);
  area->addSubWindow(sub);
  // The MDI keys are the main loop's; the system menu's own shortcuts would take them first.
  if (QMenu* systemMenu = sub->systemMenu()) {
    for (QAction* action : systemMenu->actions()) action->setShortcuts({});
  }
  sub->setWindowTitle(QString::fromUtf8(params.caption));
  SetWidgets(sub, client);
  if (auto* mdiClient = dynamic_cast<MdiClient*>(params.parent)) mdiClient->ChildAdded(this);
  return sub;
}

Menu* MdiChildWindow::GetSystemMenu() {
  if (systemMenu_ == nullptr) {
    auto* sub = dynamic_cast<QMdiSubWindow*>(FrameWidget());
    if (sub == nullptr || sub->systemMenu() == nullptr) return nullptr;
    systemMenu_ = Menu::ForSystemMenu(sub->systemMenu(), this);
  }
  return systemMenu_.get();
}

void MdiChildWindow::MDIActivate() {
  if (mdiFrame_ && mdiFrame_->GetMdiClient())
    mdiFrame_->GetMdiClient()->SendMessage(WM_MDIACTIVATE, HandleToWParam(Handle()), 0);
}

void MdiChildWindow::MDIDestroy() {
  DestroyWindow();
}
void MdiChildWindow::MDIMaximize() {
  ShowWindow(SW_SHOWMAXIMIZED);
}
void MdiChildWindow::MDIRestore() {
  ShowWindow(SW_RESTORE);
}

void MdiChildWindow::OnReleasingWidgets() {
  systemMenu_.reset();  // its items go with the window's menu
  if (auto* sub = dynamic_cast<MdiSubWindow*>(FrameWidget())) sub->Detach();
  if (mdiFrame_ && mdiFrame_->GetMdiClient()) mdiFrame_->GetMdiClient()->ChildRemoved(this);
}

LRESULT MdiChildWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
        if (mdiFrame_ && mdiFrame_->GetMdiClient())
          mdiFrame_->GetMdiClient()->SendMessage(WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
        return 0;
      }
      return Window::DefWindowProc(message, wParam, lParam);
    case WM_SETTEXT: {
      const LRESULT result = Window::DefWindowProc(message, wParam, lParam);
      if (mdiFrame_) mdiFrame_->RebuildWindowMenu();
      return result;
    }
    default:
      return Window::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace mox::platform
