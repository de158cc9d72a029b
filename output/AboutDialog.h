// The About box: dialog template 101 (the application icon, the program's name and version,
// a notice and a contact text, and a Close button) in the 3D look of Dialog3D, which is its
// whole initialisation and message table. Close, Enter and Esc end it. Called by the main
// frame's About command (103) through ShowAboutBox. Relies on settings/Dialog3D.h.
#pragma once

#include "settings/Dialog3D.h"

namespace mox {

class AboutDialog : public Dialog3D {
 public:
  // Without an owner the application's main window owns the dialog, as the framework does
  // for a dialog made without a parent.
  explicit AboutDialog(platform::Window* owner = nullptr);
  ~AboutDialog() override;
};

// Builds the About box, runs it modally and destroys it; its result is not used.
void ShowAboutBox(platform::Window* owner = nullptr);

}  // namespace mox
