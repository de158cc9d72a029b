// The pages of a printed comparison of two reports: the page header of a printed report
// (PrintPages.h) with the comparison window's title, the column titles, one row per line of
// the comparison (ComparisonLines.h) with page breaks, as the window draws them: the change,
// the old and the new bytes right-aligned in columns laid out from their widest figures, the
// mark of a new or vanished directory, the path; then the summary. Called by the print run
// between the start and the end of the job; tests call it on the recording printer surface.
#pragma once

#include <string>

#include "output/PrintPages.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PrinterSurface.h"
#include "scan/compare/ComparisonLines.h"

namespace mox {

inline constexpr const char* kChangeColumnTitle = "Change (bytes)";
inline constexpr const char* kOldColumnTitle = "Old (bytes)";
inline constexpr const char* kNewColumnTitle = "New (bytes)";

// Draws every page of the comparison on printer, whose job has been started, each page ended
// with a new frame; printerFont is selected at the start and after every page end.
void PrintComparisonPages(platform::PrinterSurface& printer, platform::Font& printerFont,
                          ComparisonLines& lines, const std::string& title, const PrintDate& date);

}  // namespace mox
