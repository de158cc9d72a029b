// The Print common dialog: the user picks a printer (or printing to a file) and the
// dialog returns a printer surface for it. Print-to-file stays available whatever the
// flags say, since on this platform that is how many users print. Runs on Qt's print
// dialog or, in tests, through the modal seam (the script hands over the surface).
// Called by the print command.
#pragma once

#include <cstdint>
#include <memory>

namespace mox::platform {

class PrinterSurface;
class Window;

struct PrintDialogRequest {
  Window* owner = nullptr;
  // PD_* flags: PD_NOSELECTION and PD_NOPAGENUMS leave those choices out;
  // PD_HIDEPRINTTOFILE and PD_DISABLEPRINTTOFILE are not honoured (see above).
  std::uint32_t flags = 0;
  // The number of copies the dialog starts with.
  int copies = 1;
  // Out: the surface of the chosen printer; null when the dialog was cancelled.
  std::unique_ptr<PrinterSurface> printer;

  PrintDialogRequest();
  ~PrintDialogRequest();
};

// True when the user chose a printer (request.printer is then set).
bool PrintDlg(PrintDialogRequest& request);

}  // namespace mox::platform
