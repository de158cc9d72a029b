// The path dialog; see PathDialog.h.
#include "app/PathDialog.h"

#include "app/DriveWindow.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/resources/WinStyles.h"

namespace mox {

PathDialog::PathDialog(DriveWindow* driveWindow, Settings& history)
    : Dialog3D(kTemplateId, driveWindow), driveWindow_(driveWindow), history_(history) {}

bool PathDialog::OnInitDialog() {
  for (const std::string& path : history_.PathHistory)
    SendDlgItemMessage(kPathEditId, platform::CB_ADDSTRING, 0,
                       reinterpret_cast<platform::LPARAM>(path.c_str()));
  return Dialog3D::OnInitDialog();
}

// Linux paths are case-sensitive, so the text is kept as typed: upper-casing it would turn
// an existing path into one that does not exist.
void PathDialog::OnOK() {
  driveWindow_->typedPath = GetDlgItemText(kPathEditId, kPathBufferSize);
  RememberPath(history_, driveWindow_->typedPath);
  EndDialog(IDOK);
}

void PathDialog::OnCancel() {
  driveWindow_->typedPath.clear();
  EndDialog(IDOK);
}

}  // namespace mox
