// Frame windows: a window that deletes its own object once its window is destroyed (as
// the framework's frame windows do), and the MDI family built on it: the MDI frame (a main
// window with menu bar, accelerator table and MDI client), the MDI client (the area where
// child windows live, with scroll bars when they reach beyond it, and the window menu that
// lists them) and MDI child windows with the platform's default child handling.
// Callers: the main frame, the drive and report windows, the message bar.
// Relies on Qt's QMainWindow, QMdiArea and QMdiSubWindow inside the implementation.
#pragma once

#include <memory>
#include <vector>

#include "platform/resources/ResourceTypes.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Window.h"

namespace mox::platform {

class MdiClient;
class MdiChildWindow;

// The place of window index (0 first, at the client's corner) in a cascade of count windows
// in an MDI client area of the given size, each one caption lower and to the right of the one
// before; after as many steps as a third of the height holds, the cascade starts again at the
// corner. Every window of a cascade has the same size, the area less its steps. New MDI
// children without a place of their own go to the next place of the longest cascade.
RECT MdiCascadeRect(int clientWidth, int clientHeight, int index, int count);

// Deletes itself after destruction.
class FrameWindow : public Window {
 protected:
  void PostNcDestroy() override;
};

class MdiFrameWindow : public FrameWindow {
 public:
  MdiFrameWindow();
  ~MdiFrameWindow() override;

  // A top-level frame with the menu template (null: no menu). WS_HSCROLL and WS_VSCROLL
  // go to the MDI client, which shows scroll bars when children reach beyond it. The
  // window menu is the second popup from the right.
  bool CreateFrame(const char* className, const char* title, std::uint32_t style, const RECT& rect,
                   const MenuTemplate* menu, std::uint32_t exStyle = 0);
  // The program's menu and accelerator resources by name.
  bool CreateFrame(const char* className, const char* title, std::uint32_t style, const RECT& rect,
                   const ResourceId& menuName);
  bool LoadAccelTable(const ResourceId& name);
  void SetAccelerators(std::vector<AcceleratorEntry> table) { accelerators_ = std::move(table); }
  const std::vector<AcceleratorEntry>& Accelerators() const { return accelerators_; }

  Menu* GetMenu() const { return menu_.get(); }
  void DrawMenuBar();
  MdiClient* GetMdiClient() const { return mdiClient_; }
  HWND MdiClientHandle() const;
  // The active MDI child, or null.
  MdiChildWindow* MDIGetActive(bool* maximized = nullptr) const;
  void MDIActivate(Window* child);
  void MDINext();
  void MDICascade();
  void MDITile(UINT how = MDITILE_VERTICAL);
  void MDIIconArrange();

  // Translates a key of the main loop: an accelerator entry posts WM_COMMAND
  // (command, 1) to this frame (not while the frame is disabled, the mouse is captured or
  // the command's menu item is greyed); the MDI keys Ctrl+F4 (close the active child) and
  // Ctrl+F6 / Ctrl+Tab (next child, with Shift the previous) act on the client.
  bool TranslateAccelerator(int virtualKey, bool shift, bool control, bool alt);

 protected:
  // DefFrameProc: WM_SIZE fills the client area with the MDI client; WM_COMMAND of a
  // window-menu entry activates that child.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  void OnWidgetCreated(const CreateParams& params) override;
  void OnReleasingWidgets() override;

 private:
  friend class MdiClient;
  friend class MdiChildWindow;
  void RebuildWindowMenu();

  std::unique_ptr<Menu> menu_;
  const MenuTemplate* pendingMenu_ = nullptr;
  MdiClient* mdiClient_ = nullptr;
  int windowMenuBase_ = -1;
  std::vector<AcceleratorEntry> accelerators_;
  std::vector<MdiChildWindow*> windowMenuChildren_;
};

// The MDI client window: created by the frame, owned by it.
class MdiClient : public Window {
 public:
  explicit MdiClient(MdiFrameWindow* frame) : mdiFrame_(frame) {}
  ~MdiClient() override;
  MdiFrameWindow* Frame() const { return mdiFrame_; }
  // Children in creation order.
  std::vector<MdiChildWindow*> MdiChildren() const;
  MdiChildWindow* ActiveChild() const;
  // The texts of the window menu's child entries, in order ("&1 Drives", ...).
  std::vector<std::string> WindowMenuEntries() const;

 protected:
  // WM_MDICASCADE, WM_MDITILE, WM_MDIICONARRANGE, WM_MDIACTIVATE, WM_MDIGETACTIVE,
  // WM_MDINEXT, WM_MDIDESTROY, WM_MDIRESTORE, WM_MDIMAXIMIZE.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  // Goes with its window (the frame's destruction takes it along).
  void PostNcDestroy() override;

 private:
  friend class MdiChildWindow;
  friend class MdiFrameWindow;
  void ChildAdded(MdiChildWindow* child);
  void ChildRemoved(MdiChildWindow* child);
  void ActiveChanged();
  RECT DefaultChildRect() const;

  MdiFrameWindow* mdiFrame_;
  std::vector<MdiChildWindow*> children_;
  MdiChildWindow* lastActive_ = nullptr;
};

// A child that loses or gains the activation hears WM_NCACTIVATE, WM_MDIACTIVATE and
// WM_ACTIVATE (WA_INACTIVE or WA_ACTIVE, lParam the other child's handle), the one gaining
// it then WM_CHILDACTIVATE. Its frame and caption measure SM_CXFRAME and SM_CYCAPTION.
class MdiChildWindow : public FrameWindow {
 public:
  ~MdiChildWindow() override;
  // Creates the child in frame's MDI client (the application's main window when null).
  // rect in the MDI client's coordinates; CW_USEDEFAULT in rect.left gives the next
  // cascade position and the default size.
  bool Create(const char* className, const char* title, std::uint32_t style, const RECT& rect,
              MdiFrameWindow* frame = nullptr);
  static const RECT& DefaultRect();

  MdiFrameWindow* GetMDIFrame() const { return mdiFrame_; }
  // The window's system menu (the menu of its caption's icon, also on a right click on the
  // caption), for the program's own items; null before the window exists.
  Menu* GetSystemMenu();
  void MDIActivate();
  void MDIDestroy();
  void MDIMaximize();
  void MDIRestore();

 protected:
  // DefMDIChildProc: WM_CLOSE destroys the child; WM_SYSCOMMAND SC_CLOSE/SC_MINIMIZE/
  // SC_MAXIMIZE/SC_RESTORE/SC_NEXTWINDOW; WM_SETTEXT renames its window-menu entry.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;

 private:
  void OnReleasingWidgets() override;
  MdiFrameWindow* mdiFrame_ = nullptr;
  std::unique_ptr<Menu> systemMenu_;
};

}  // namespace mox::platform
