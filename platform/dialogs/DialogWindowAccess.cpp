// What the dialog services need of window objects, on the windowing layer's Window.
#include "platform/dialogs/DialogWindowAccess.h"

#include <algorithm>
#include <cctype>

#include <QWidget>

#include "platform/graphics/DeviceContext.h"
#include "platform/windowing/Window.h"
#include "platform/windowing/WindowDC.h"

namespace mox::platform {

QWidget* OwnerWidget(Window* owner) {
  return owner ? owner->FrameWidget() : nullptr;
}

std::string ClassNameOf(Window* window) {
  if (!window) return {};
  std::string name = window->GetClassName();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

std::uint32_t StyleOf(Window* window) {
  return window ? window->GetStyle() : 0;
}

SIZE WindowSizeOf(Window* window) {
  // What a window DC covers: the outer widget (a top-level window's decorations belong to
  // the window manager and cannot be painted).
  const QWidget* frame = window ? window->FrameWidget() : nullptr;
  return frame ? SIZE{frame->width(), frame->height()} : SIZE{};
}

bool IsVisible(Window* window) {
  return window && window->IsWindowVisible();
}

LRESULT DefaultHandling(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window ? window->DefWindowProc(message, wParam, lParam) : 0;
}

std::unique_ptr<DeviceContext> WholeWindowDC(Window* window) {
  return window && window->FrameWidget() ? GetWindowDC(window) : nullptr;
}

}  // namespace mox::platform
