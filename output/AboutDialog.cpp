// The About box on template 101.
#include "output/AboutDialog.h"

#include "platform/windowing/Application.h"
#include "resources/resource.h"

namespace mox {

namespace {

// The result can still be null when there is no current application, so the dialog is then created
// with a null owner.
platform::Window* OwnerOrMainWindow(platform::Window* owner) {
  if (owner) return owner;
  platform::Application* app = platform::Application::Current();
  return app ? app->GetMainWindow() : nullptr;
}

}  // namespace

AboutDialog::AboutDialog(platform::Window* owner) : Dialog3D(IDD_ABOUT, OwnerOrMainWindow(owner)) {}

AboutDialog::~AboutDialog() = default;

// DoModal ends before the local dialog object is destroyed at the closing brace.
void ShowAboutBox(platform::Window* owner) {
  AboutDialog dialog(owner);
  dialog.DoModal();
}

}  // namespace mox
