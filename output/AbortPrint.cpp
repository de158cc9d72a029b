// The ABORT_PRINT dialog, its dialog procedure and the print job's abort procedure.
#include "output/AbortPrint.h"

#include "platform/windowing/MessageQueue.h"

namespace mox {

bool printCancelled = false;

namespace {
AbortPrintDialog* g_runningAbortDialog = nullptr;
}  // namespace

bool AbortDialogProc(platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) {
  if (message != platform::WM_COMMAND) return false;
  printCancelled = true;
  return true;
}

bool PrintAbortProc(platform::DeviceContext&, int) {
  // The pump hands dialog keys to the dialog manager and dispatches everything else; a quit
  // request is left waiting for the main loop once the run is over.
  if (!printCancelled) platform::PumpMessages();
  return !printCancelled;
}

AbortPrintDialog::AbortPrintDialog() : platform::Dialog(platform::ResourceId("ABORT_PRINT")) {}

platform::LRESULT AbortPrintDialog::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                               platform::LPARAM lParam) {
  if (AbortDialogProc(Handle(), message, wParam, lParam)) return 1;
  return platform::Dialog::WindowProc(message, wParam, lParam);
}

AbortPrintDialog* RunningAbortPrintDialog() {
  return g_runningAbortDialog;
}

void SetRunningAbortPrintDialog(AbortPrintDialog* dialog) {
  g_runningAbortDialog = dialog;
}

}  // namespace mox
