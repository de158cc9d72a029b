// The pages of a printed report: the page header (title, date, page number), the column
// titles, one row per report line with page breaks, and the closing file types page when
// mask 1 is set. Every position is in the printer's device units, worked out from the page
// size and the printer font. PrintReport calls this between the start and the end of the
// print job; tests call it on the recording printer surface. Each row's line is made as it is
// printed and cut through its own field positions (ByteField, CountField, PathText), and the
// columns are laid out from the widest figure of the report (ReportColumns), as the report
// window's are; a path too wide for the page is cut in the middle (PrintedPath).
#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PrinterSurface.h"
#include "scan/model/Report.h"
#include "scan/model/ReportLines.h"

namespace mox {

// The date on every page of one print run.
struct PrintDate {
  int day = 1;
  int month = 1;
  int year = 1970;
};

// Today's local date.
PrintDate LocalPrintDate();
// "day-month-year" without leading zeros.
std::string FormatPrintDate(const PrintDate& date);

// The text margins and the band rows may start in, from the printable width and height.
struct PageGeometry {
  int left = 0;
  int right = 0;
  int top = 0;     // y of the page header
  int bottom = 0;  // lowest y a row may start at
};
PageGeometry PageGeometryFor(int printableWidth, int printableHeight);

// Fixed texts of the printed report.
inline constexpr const char* kPrintTitle = "MoxTALLY Report";
inline constexpr const char* kPrintFileTypesHeading = "MoxTALLY File Types Report";
inline constexpr const char* kSizeColumnTitle = "Space (bytes)";
inline constexpr const char* kFilesColumnTitle = "Files";
inline constexpr const char* kPathColumnTitle = "Directory Name";

// The page header: title at the left, date in the middle, "Page N" at the right, at the top of
// page; returns the height of the page-number text, the line height of everything below.
int PrintPageHeader(platform::DeviceContext& dc, const PageGeometry& page, const std::string& title,
                    const std::string& date, int pageNumber);

// A row's path as it is printed where width device units are left to the right margin: a
// path wider than that is cut in the middle ("/home/.../site/build/"), so its last components
// show.
std::string PrintedPath(platform::DeviceContext& dc, std::string_view path, int width);

// Draws every page of the report on printer, whose job has been started: the report pages,
// each ended with a new frame, then the file types page when mask 1 is set. printerFont is
// selected into the printer's DC at the start and again after every page end.
void PrintReportPages(platform::PrinterSurface& printer, platform::Font& printerFont,
                      const Report& report, const PrintDate& date);

}  // namespace mox
