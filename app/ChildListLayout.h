// The layout the drive window and the report windows share: their one list fills the whole
// client area, once the list exists. Called from their size handlers, before the
// framework's default size handling.
#pragma once

#include "platform/windowing/Window.h"

namespace mox {

inline void FitListToClientArea(platform::Window& window, platform::Window* list,
                                bool layoutReady) {
  if (!layoutReady || list == nullptr) return;
  const platform::RECT client = window.GetClientRect();
  list->MoveWindow(client.left, client.top, client.right - client.left, client.bottom - client.top,
                   true);
}

}  // namespace mox
