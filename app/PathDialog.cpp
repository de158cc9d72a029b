// The path dialog; see PathDialog.h.
#include "app/PathDialog.h"

#include "app/DriveWindow.h"
#include "platform/resources/WinStyles.h"

namespace mox {

PathDialog::PathDialog(DriveWindow* driveWindow)
    : Dialog3D(kTemplateId, driveWindow), driveWindow_(driveWindow) {}

// Linux paths are case-sensitive, so the text is kept as typed: upper-casing it would turn
// an existing path into one that does not exist.
void PathDialog::OnOK() {
  driveWindow_->typedPath = GetDlgItemText(kPathEditId, kPathBufferSize);
  EndDialog(IDOK);
}

void PathDialog::OnCancel() {
  driveWindow_->typedPath.clear();
  EndDialog(IDOK);
}

}  // namespace mox
