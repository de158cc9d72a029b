// What the dialog services need of window objects, on the windowing layer's Window.
#include "platform/DialogWindowAccess.h"

#include "platform/DeviceContext.h"

namespace mox::platform {

QWidget* OwnerWidget(Window*) {
  return nullptr;
}
std::string ClassNameOf(Window*) {
  return {};
}
std::uint32_t StyleOf(Window*) {
  return 0;
}
SIZE WindowSizeOf(Window*) {
  return {};
}
bool IsVisible(Window*) {
  return false;
}
LRESULT DefaultHandling(Window*, UINT, WPARAM, LPARAM) {
  return 0;
}
std::unique_ptr<DeviceContext> WholeWindowDC(Window*) {
  return nullptr;
}

}  // namespace mox::platform
