// The interface's lock; see InterfaceLock.h.
#include "app/InterfaceLock.h"

#include "app/DriveListBox.h"
#include "app/DriveWindow.h"
#include "app/MainFrame.h"
#include "app/SharedState.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/Menu.h"
#include "widgets/ButtonBar.h"

namespace mox {

using namespace platform;

namespace {

constexpr int kLockedPopups = 4;  // File, Tools, Report and View, by position

// A flag, not a count: locking twice is the same as locking once, and a single UnlockInterface
// ends the lock.
bool locked = false;

void SetPopupsEnabled(bool enabled) {
  if (!IsWindow(g_mainWindowHandle) || g_mainFrame == nullptr) return;
  if (Menu* menu = g_mainFrame->GetMenu()) {
    for (int position = 0; position < kLockedPopups; ++position)
      menu->EnableMenuItem(static_cast<UINT>(position),
                           MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  }
  // The bar does not repaint itself when its items change; without this call the popups would keep
  // their old look.
  g_mainFrame->DrawMenuBar();
}

void SetButtonsEnabled(bool enabled) {
  if (g_buttonBar == nullptr) return;
  if (enabled)
    g_buttonBar->EnableAllButtons();
  else
    g_buttonBar->DisableAllButtons();
}

}  // namespace

bool InterfaceLocked() {
  return locked;
}

// The cast gives null for a window object of another class, so the list is read only from a
// DriveWindow.
HWND DriveListHandle() {
  auto* driveWindow = dynamic_cast<DriveWindow*>(Window::FromHandle(g_driveWindowHandle));
  return driveWindow != nullptr && driveWindow->driveList != nullptr
             ? driveWindow->driveList->Handle()
             : nullptr;
}

void LockInterface(HWND driveList) {
  locked = true;
  if (IsWindow(driveList)) ShowWindow(driveList, SW_HIDE);
  SetPopupsEnabled(false);
  SetButtonsEnabled(false);
}

void UnlockInterface(HWND driveList) {
  locked = false;
  // The handle was taken before the lock and the drive window may have gone since, so it is tested
  // again.
  if (IsWindow(driveList)) ShowWindow(driveList, SW_SHOW);
  SetPopupsEnabled(true);
  SetButtonsEnabled(true);
}

}  // namespace mox
