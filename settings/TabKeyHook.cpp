// The tab-key hook: installation, removal and the keys it acts on.
#include "settings/TabKeyHook.h"

#include <string>

#include "platform/dialogs/MessageBox.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/Window.h"
#include "settings/TabDialog.h"
#include "settings/TabDialogRegistry.h"
#include "settings/TabTitle.h"

namespace mox {

using namespace platform;

namespace {

// Null while no hook is installed. It is set and cleared only by the install and remove functions,
// so removing twice, or after a failed install, does nothing.
HHOOK g_tabKeyHook = nullptr;

constexpr LPARAM kAltHeld = LPARAM{1} << 29;
constexpr LPARAM kWasDown = LPARAM{1} << 30;
// Set when the key was already down before this event, so both an auto-repeat and a release carry
// it.
constexpr LPARAM kReleased = static_cast<LPARAM>(std::uintptr_t{1} << 31);

bool IsDown(int virtualKey) {
  return (GetKeyState(virtualKey) & KEY_DOWN_MASK) != 0;
}

LRESULT PassOn(int code, WPARAM virtualKey, LPARAM keyFlags) {
  return CallNextHookEx(g_tabKeyHook, code, virtualKey & 0xFFFF, keyFlags);
}

// The next tab after the current one, cyclically, whose label starts with the key's letter
// in either case, or with its digit; -1 when none does.
int TabForKey(const TabDialog& dialog, int virtualKey) {
  const auto& names = dialog.TabNames();
  const int count = static_cast<int>(names.size());
  // The search starts behind the current tab and tests that tab last: with 3 tabs and tab 1
  // current, the order is 2, 0, 1. If only the current tab matches, its own index comes back, and
  // SelectTab then changes nothing although the key is swallowed.
  int j = dialog.CurrentTab();
  for (int tries = 0; tries < count; ++tries) {
    j = j + 1 >= count ? 0 : j + 1;
    const int c = names[j].empty() ? 0 : static_cast<signed char>(names[j][0]);
    // Letter keys arrive as capital codes: key P is 80, so "Pages" matches directly and "pages"
    // matches because 112 - 80 = 32.
    if (c - virtualKey == 32 || c == virtualKey) return j;
  }
  return -1;
}

}  // namespace

void InstallTabKeyHook() {
  g_tabKeyHook = SetWindowsHookEx(WH_KEYBOARD, &TabKeyHook, nullptr, GetCurrentThreadId());
  if (g_tabKeyHook == nullptr)
    MessageBox(nullptr, "TabKey Hook Failed Init", std::string("MoxTABS"), MB_OK);
  // Registered even when the hook failed, since the dialogs still create their TabTitle.
  RegisterTabTitleClass();
}

void RemoveTabKeyHook() {
  if (g_tabKeyHook != nullptr) UnhookWindowsHookEx(g_tabKeyHook);
  g_tabKeyHook = nullptr;
}

LRESULT TabKeyHook(int code, WPARAM virtualKey, LPARAM keyFlags) {
  Window* active = Window::GetActiveWindow();
  if (active == nullptr) return PassOn(code, virtualKey, keyFlags);
  TabDialog* dialog = FindTabDialog(active->Handle());
  // A negative code must go straight to the next hook, unprocessed.
  if (dialog == nullptr || code < 0) return PassOn(code, virtualKey, keyFlags);
  const int vk = static_cast<int>(virtualKey & 0xFFFF);
  if (vk < 0x08 || vk > 0x63) return PassOn(code, virtualKey, keyFlags);
  // Only the first press of a key acts.
  if (keyFlags & (kWasDown | kReleased)) return PassOn(code, virtualKey, keyFlags);

  if (vk == VK_TAB) {
    // Tested before Ctrl alone, which would also be true with Shift held and would move forward.
    if (IsDown(VK_CONTROL) && IsDown(VK_SHIFT)) {
      dialog->PreviousTab();
      return 1;
    }
    if (IsDown(VK_CONTROL)) {
      dialog->NextTab();
      return 1;
    }
    return PassOn(code, virtualKey, keyFlags);
  }
  // Without the focus test, letters and arrows meant for a page's controls would switch tabs.
  if ((keyFlags & kAltHeld) || IsDown(VK_CONTROL) || !dialog->TitleHasFocus())
    return PassOn(code, virtualKey, keyFlags);
  switch (vk) {
    case VK_DOWN:
    case VK_RIGHT:
      dialog->NextTab();
      return 1;
    case VK_UP:
    case VK_LEFT:
      dialog->PreviousTab();
      return 1;
    default: {
      const int tab = TabForKey(*dialog, vk);
      if (tab < 0) return PassOn(code, virtualKey, keyFlags);
      dialog->SelectTab(tab);
      return 1;
    }
  }
}

}  // namespace mox
