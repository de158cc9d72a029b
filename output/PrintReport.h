// Printing a report (the main frame's Print command): the Print dialog picks a printer, the
// report font is scaled to the printer's resolution, the ABORT_PRINT dialog offers Cancel
// while the pages are drawn (PrintPages.h), and everything is put back at the end. Runs
// entirely on the user-interface thread inside the command; the main frame is disabled
// meanwhile, and the abort procedure keeps the messages flowing. Relies on the platform's
// Print dialog (through the modal seam), printer surface, fonts and message boxes; knows
// nothing of the report window beyond what the caller hands it. A comparison window's lines
// print the same way, through the same run, on pages of their own (PrintComparisonPages.h).
#pragma once

#include "platform/graphics/GdiTypes.h"
#include "platform/windowing/Window.h"
#include "scan/compare/ComparisonLines.h"
#include "scan/model/Report.h"

namespace mox {

// The height of the printer font for a report font of reportFontHeight on a display of
// displayDpi and a printer of printerDpi (vertical dots per inch): the height in whole
// points, as the display shows it, times the printer's whole dots per point. -16 at 96
// and 300 dpi gives -44.
int PrinterFontHeight(int reportFontHeight, int displayDpi, int printerDpi);

// Prints the report in reportFont, its rows in the order it shows them. mainFrame owns the cancel
// message and is disabled while the job runs; reportWindow owns the ABORT_PRINT dialog.
// A cancelled Print dialog shows "Operation Cancelled." and changes nothing. A job that
// cannot start prints nothing and, once everything is put back, shows "Cannot print: " and
// the reason in a message box owned by mainFrame.
void PrintReport(platform::Window* mainFrame, platform::Window* reportWindow, const Report& report,
                 const platform::LOGFONT& reportFont);

// Prints a comparison's lines, in the same run: its pages are titled title.
void PrintComparison(platform::Window* mainFrame, platform::Window* comparisonWindow,
                     ComparisonLines& lines, const std::string& title,
                     const platform::LOGFONT& reportFont);

}  // namespace mox
