// Inside the dialog services only: what they need of a window object of the windowing
// layer, in one place — the Qt widget behind it (to parent message boxes and common
// dialogs), its class name and style, its visibility, the default handling of a message and
// a device context over its whole window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/GdiTypes.h"
#include "platform/windowing/Messages.h"

class QWidget;

namespace mox::platform {

class DeviceContext;
class Window;

// The widget of owner, or null for a null owner (or a window without a widget yet).
QWidget* OwnerWidget(Window* owner);

// The window's class name in upper case ("BUTTON", "STATIC", "#32770", ...); empty for null.
std::string ClassNameOf(Window* window);
std::uint32_t StyleOf(Window* window);
// Width and height of what a window DC of the window covers.
SIZE WindowSizeOf(Window* window);
bool IsVisible(Window* window);
LRESULT DefaultHandling(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
// A context over the whole window, frame included; null when it has no widget.
std::unique_ptr<DeviceContext> WholeWindowDC(Window* window);

}  // namespace mox::platform
