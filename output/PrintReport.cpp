// The Print command's run: dialog, printer font, abort dialog, job, clean-up.
#include "output/PrintReport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "output/AbortPrint.h"
#include "output/PrintComparisonPages.h"
#include "output/PrintPages.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/PrintDialog.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PrinterSurface.h"
#include "platform/resources/ResourceFile.h"
#include "resources/resource.h"

namespace mox {

namespace {

constexpr const char* kDocumentName = "MoxTALLY Report";
constexpr const char* kMessageCaption = "MoxTALLY";
constexpr int kPointsPerInch = 72;

std::string ResourceString(int id) {
  return platform::ResourceFile::Program().String(static_cast<std::uint16_t>(id)).value_or("Error");
}

int DisplayDpi() {
  return platform::DeviceContext::CreateScreenDC()->GetDeviceCaps(platform::LOGPIXELSY);
}

std::string PrintFailureText(const std::string& reason) {
  return "Cannot print: " + (reason.empty() ? std::string("the job could not be started") : reason);
}

// Draws the pages of the job on the printer, in the printer font, with the run's date.
using PagePrinting =
    std::function<void(platform::PrinterSurface&, platform::Font&, const PrintDate&)>;

void RunPrintJob(platform::Window* mainFrame, platform::Window* ownerWindow,
                 const platform::LOGFONT& reportFont, const PagePrinting& printPages);

}  // namespace

int PrinterFontHeight(int reportFontHeight, int displayDpi, int printerDpi) {
  if (displayDpi <= 0) return reportFontHeight;
  // The points-per-pixel factor is 1/72 as a single-precision constant: a little more
  // than 1/72, so a height that is a whole number of points comes out one point smaller.
  const double pixelsToPoints = static_cast<double>(displayDpi) * static_cast<double>(1.0f / 72.0f);
  const double points = std::trunc(reportFontHeight / pixelsToPoints);
  return (printerDpi / kPointsPerInch) * static_cast<int>(points);
}

void PrintReport(platform::Window* mainFrame, platform::Window* reportWindow, const Report& report,
                 const platform::LOGFONT& reportFont) {
  RunPrintJob(mainFrame, reportWindow, reportFont,
              [&](platform::PrinterSurface& printer, platform::Font& font, const PrintDate& date) {
                PrintReportPages(printer, font, report, date);
              });
}

void PrintComparison(platform::Window* mainFrame, platform::Window* comparisonWindow,
                     ComparisonLines& lines, const std::string& title,
                     const platform::LOGFONT& reportFont) {
  RunPrintJob(mainFrame, comparisonWindow, reportFont,
              [&](platform::PrinterSurface& printer, platform::Font& font, const PrintDate& date) {
                PrintComparisonPages(printer, font, lines, title, date);
              });
}

namespace {

void RunPrintJob(platform::Window* mainFrame, platform::Window* ownerWindow,
                 const platform::LOGFONT& reportFont, const PagePrinting& printPages) {
  const PrintDate date = LocalPrintDate();
  printCancelled = false;
  const int displayDpi = DisplayDpi();

  // No owner: the main frame stays enabled while the user chooses.
  platform::PrintDialogRequest request;
  request.flags = platform::PD_RETURNDC | platform::PD_NOSELECTION | platform::PD_NOPAGENUMS |
                  platform::PD_HIDEPRINTTOFILE;
  request.copies = 1;
  if (!platform::PrintDlg(request)) {
    platform::MessageBox(mainFrame, ResourceString(IDS_OPERATION_CANCELLED),
                         std::string(kMessageCaption), platform::MB_OK);
    return;
  }
  std::unique_ptr<platform::PrinterSurface> printer = std::move(request.printer);
  platform::DeviceContext& dc = printer->DC();

  platform::LOGFONT printerLogFont = reportFont;
  printerLogFont.lfHeight = PrinterFontHeight(reportFont.lfHeight, displayDpi,
                                              printer->GetDeviceCaps(platform::LOGPIXELSY));
  platform::Font printerFont(printerLogFont);
  platform::Font* previousFont = dc.SelectObject(&printerFont);

  if (mainFrame) mainFrame->EnableWindow(false);
  auto abortDialog = std::make_unique<AbortPrintDialog>();
  abortDialog->Create(ownerWindow);
  SetRunningAbortPrintDialog(abortDialog.get());

  printer->SetAbortProc(PrintAbortProc);
  // A job that cannot start (a file that cannot be created, a printer that is gone) prints
  // nothing; the run is put back as after any job, then the user is told why.
  const bool started = printer->StartDoc(kDocumentName) > 0;
  if (started) {
    printPages(*printer, printerFont, date);
    printer->EndDoc();
  }

  SetRunningAbortPrintDialog(nullptr);
  abortDialog->DestroyWindow();
  abortDialog.reset();
  if (mainFrame) {
    mainFrame->EnableWindow(true);
    mainFrame->SetFocus();
  }
  if (previousFont) dc.SelectObject(previousFont);

  if (!started) {
    const std::string reason = printer->ErrorText();
    // Titled, as the save failure is, with the application's name.
    platform::MessageBox(mainFrame, PrintFailureText(reason), std::nullopt, platform::MB_OK);
  }
}

}  // namespace

}  // namespace mox
