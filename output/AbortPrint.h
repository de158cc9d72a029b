// The print run's way out: the ABORT_PRINT dialog with its Cancel button, the flag its
// dialog procedure sets, and the abort procedure the printer surface calls between pages.
// The abort procedure drains the message queue while the job is printed, so the Cancel
// button (and every window's painting) keeps working on the one user-interface thread.
// PrintReport creates the dialog, clears the flag and registers the procedure; relies on
// the platform's dialogs and message pump.
#pragma once

#include "platform/dialogs/Dialog.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/windowing/Messages.h"

namespace mox {

// Set by AbortDialogProc when the user cancels the print run; cleared at the start of
// every run, read by PrintAbortProc.
extern bool printCancelled;

// The dialog procedure of ABORT_PRINT: any command (the Cancel button, Enter, Escape) sets
// printCancelled and is taken (true); every other message goes to the dialog's default
// handling (false). The dialog stays open until the print run ends it.
bool AbortDialogProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                     platform::LPARAM lParam);

// The abort procedure registered with the print job: until the run is cancelled, lets the
// waiting messages be dispatched (the dialog's among them); true to go on with the job,
// false to cancel it.
bool PrintAbortProc(platform::DeviceContext& printerDC, int code);

// The modeless "Printing Report..." dialog, on the ABORT_PRINT template, whose messages
// pass through AbortDialogProc first.
class AbortPrintDialog : public platform::Dialog {
 public:
  AbortPrintDialog();
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override;
};

// The ABORT_PRINT dialog of the print run in progress; null when none runs.
AbortPrintDialog* RunningAbortPrintDialog();
void SetRunningAbortPrintDialog(AbortPrintDialog* dialog);

}  // namespace mox
