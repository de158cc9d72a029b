// The layout the drive window and the report windows share: their one list fills the whole
// client area, once the list exists (called from their size handlers, before the framework's
// default size handling); a report or comparison list's items are as high as the text of its
// font and a pixel above and below.
#pragma once

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/Window.h"

namespace mox {

inline void FitListToClientArea(platform::Window& window, platform::Window* list,
                                bool layoutReady) {
  if (!layoutReady || list == nullptr) return;
  const platform::RECT client = window.GetClientRect();
  list->MoveWindow(client.left, client.top, client.right - client.left, client.bottom - client.top,
                   true);
}

inline int ListItemHeight(const platform::Font& font) {
  auto screen = platform::DeviceContext::CreateScreenDC();
  screen->SelectObject(const_cast<platform::Font*>(&font));
  return screen->GetTextExtent("Wj").cy + 2;
}

}  // namespace mox
