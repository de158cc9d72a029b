// The path dialog: asks for the directory to analyse when the user double-clicks "Path" in
// the drive window. OK stores the typed text, as typed, in the drive window's typedPath;
// Cancel (or Escape) empties it. Both end the dialog with the OK result: the scan run looks
// at typedPath only. Built on dialog template 113 with the 3D look.
#pragma once

#include "resources/resource.h"
#include "settings/Dialog3D.h"

namespace mox {

class DriveWindow;

class PathDialog : public Dialog3D {
 public:
  static constexpr int kTemplateId = IDD_PATH;
  static constexpr int kPathEditId = IDC_PATH_EDIT;
  // The edit field's buffer holds 200 bytes with its terminator.
  static constexpr std::size_t kPathBufferSize = 200;

  explicit PathDialog(DriveWindow* driveWindow);

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  DriveWindow* driveWindow_;
};

}  // namespace mox
