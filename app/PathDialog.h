// The path dialog: asks for the directory to analyse when the user double-clicks "Path" in
// the drive window. Its field offers the paths typed last (the settings' history, the latest
// first; Down, or the list below the field, chooses one). OK stores the text, as typed, in
// the drive window's typedPath and puts it first in the history; Cancel (or Escape) empties
// typedPath. Both end the dialog with the OK result: the scan run looks at typedPath only.
// Built on dialog template 113 with the 3D look.
#pragma once

#include "resources/resource.h"
#include "settings/Dialog3D.h"
#include "settings/Settings.h"

namespace mox {

class DriveWindow;

class PathDialog : public Dialog3D {
 public:
  static constexpr int kTemplateId = IDD_PATH;
  static constexpr int kPathEditId = IDC_PATH_EDIT;
  // The edit field's buffer holds 200 bytes with its terminator.
  static constexpr std::size_t kPathBufferSize = 200;

  // history: the settings whose typed paths the field offers and OK adds to.
  PathDialog(DriveWindow* driveWindow, Settings& history);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  DriveWindow* driveWindow_;
  Settings& history_;
};

}  // namespace mox
