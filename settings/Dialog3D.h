// Dialog3D: the base of the program's plain dialogs (PathDialog, FileTypeReportDialog,
// AboutDialog) that gives them the three-dimensional grey look through the 3D-controls
// library (platform/dialogs/Ctl3d.h). Its initialisation subclasses the dialog's controls for the
// library; its message table hands the control-colour messages and the frame-painting
// messages (caption text, activation, frame paint) to the library. Edit controls get no
// brush, so they keep the platform's own edit colours. With the library inactive every
// answer is the platform's default and the dialog looks and works like a plain one.
//
// A derived dialog that has initialisation of its own does its work first and ends with
// `return Dialog3D::OnInitDialog();`, which leaves the first focus to the dialog manager.
// Relies on platform/dialogs/Dialog.h and platform/dialogs/Ctl3d.h only.
#pragma once

#include "platform/dialogs/Dialog.h"

namespace mox {

class Dialog3D : public platform::Dialog {
 public:
  using platform::Dialog::Dialog;

 protected:
  DECLARE_MESSAGE_MAP()

  bool OnInitDialog() override;

 private:
  // The framework's old-style colour call, for the control kind the table leaves out (edit).
  platform::LRESULT OnOldStyleControlColor(platform::WPARAM wParam, platform::LPARAM lParam);
  template <platform::UINT message>
  platform::LRESULT OnControlColor(platform::WPARAM wParam, platform::LPARAM lParam);
  template <platform::UINT message>
  platform::LRESULT OnFramePaint(platform::WPARAM wParam, platform::LPARAM lParam);
};

}  // namespace mox
