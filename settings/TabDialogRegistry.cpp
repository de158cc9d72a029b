// The tabbed dialogs' handle map. Keyed by the whole handle: a handle of a window that has
// gone never names a later window, so a dialog can never be found for another window.
#include "settings/TabDialogRegistry.h"

#include <unordered_map>

namespace mox {

namespace {

std::unordered_map<platform::HWND, TabDialog*>& Registry() {
  static std::unordered_map<platform::HWND, TabDialog*> registry;
  return registry;
}

}  // namespace

void RegisterTabDialog(platform::HWND dialogWindow, TabDialog* dialog) {
  if (dialogWindow != nullptr && dialog != nullptr) Registry()[dialogWindow] = dialog;
}

void UnregisterTabDialog(platform::HWND dialogWindow) {
  Registry().erase(dialogWindow);
}

TabDialog* FindTabDialog(platform::HWND window) {
  if (window == nullptr) return nullptr;
  auto it = Registry().find(window);
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace mox
