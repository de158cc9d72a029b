// The printed report's pages: header, column titles, rows, page breaks, file types page.
#include "output/PrintPages.h"

#include <cstddef>
#include <ctime>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/graphics/TextFitting.h"
#include "scan/model/DisplayMode.h"
#include "scan/model/TextHelpers.h"

namespace mox {

namespace {

using platform::DeviceContext;
using platform::TA_CENTER;
using platform::TA_LEFT;
using platform::TA_RIGHT;
using platform::TA_TOP;

// A compact line printed whole from the left margin has its own byte total ending here, in
// widths of the digit "5".
constexpr int kCompactBytesRightColumn = 53;
// Columns of the file types page: the mask text and the right edge of its byte sum.
constexpr int kMaskTextColumn = 10;
constexpr int kMaskBytesRightColumn = 35;

// Rows, in line heights below the page header.
constexpr int kColumnTitlesRow = 3;
constexpr int kFirstRow = 5;
constexpr int kFileTypesHeadingRow = 4;
constexpr int kFirstMaskRow = 6;
constexpr int kTotalGapRows = 2;

class PagePrinter {
 public:
  PagePrinter(platform::PrinterSurface& printer, platform::Font& font, const Report& report,
              const PrintDate& date)
      : printer_(printer),
        dc_(printer.DC()),
        font_(font),
        report_(report),
        date_(FormatPrintDate(date)),
        page_(PageGeometryFor(printer.GetDeviceCaps(platform::HORZRES),
                              printer.GetDeviceCaps(platform::VERTRES))),
        compact_(UsesCompactLayout(report.Mode())) {}

  void PrintReport() {
    ReportLines lines(report_);
    dc_.SelectObject(&font_);
    cw_ = dc_.GetTextExtent("5").cx;
    // The columns of the rows, from the widest figure of the report.
    const WidestFigures widest = WidestFiguresOf(lines.Model());
    columns_ =
        ColumnsFor(cw_, dc_.GetTextExtent(widest.bytes).cx, dc_.GetTextExtent(widest.files).cx);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    StartReportPage();
    // Fetched by index, each line made as it is printed: the abort procedure dispatches
    // messages at every row and page end, and a report window repainting meanwhile reads the
    // same rows. It is asked at every row, so that a cancel ends the job at once, however
    // long the report and its pages.
    for (std::size_t i = 0; i < lines.Size(); ++i) {
      if (!printer_.QueryAbort()) return;
      const ReportLine& line = lines.At(i);
      PrintRow(line);
      y_ += dc_.GetTextExtent(line.text).cy;
      if (y_ > page_.bottom) {
        EndPage();
        ++pageNumber_;
        StartReportPage();
      }
    }
    EndPage();
    if (!report_.Masks()[0].empty()) {
      ++pageNumber_;
      PrintFileTypesPage();
      printer_.NewFrame();
    }
  }

 private:
  void Text(int x, int y, platform::UINT align, const std::string& text) {
    dc_.SetTextAlign(align | TA_TOP);
    dc_.TextOut(x, y, text);
  }
  int Column(int widths) const { return page_.left + widths * cw_; }
  int At(int offset) const { return page_.left + offset; }

  void EndPage() {
    printer_.NewFrame();
    dc_.SelectObject(&font_);
  }

  // Title, date and page number; the height of the page-number text is the line height
  // for everything below.
  void PrintPageHeader() { h_ = mox::PrintPageHeader(dc_, page_, kPrintTitle, date_, pageNumber_); }

  void StartReportPage() {
    PrintPageHeader();
    const int titlesY = page_.top + kColumnTitlesRow * h_;
    if (compact_) {
      Text(page_.left, titlesY, TA_LEFT, kPathColumnTitle);
      Text(Column(kCompactBytesRightColumn), titlesY, TA_RIGHT, kSizeColumnTitle);
    } else {
      Text(At(columns_.bytesRight), titlesY, TA_RIGHT, kSizeColumnTitle);
      Text(At(columns_.countRight), titlesY, TA_RIGHT, kFilesColumnTitle);
      Text(At(columns_.pathLeft), titlesY, TA_LEFT, kPathColumnTitle);
    }
    y_ = page_.top + kFirstRow * h_;
  }

  void PrintRow(const ReportLine& line) {
    if (line.kind == LineKind::Compact) {
      Text(page_.left, y_, TA_LEFT, line.text);
      return;
    }
    Text(At(columns_.bytesRight), y_, TA_RIGHT, std::string(ByteField(line)));
    Text(At(columns_.countRight), y_, TA_RIGHT, std::string(CountField(line)));
    if (line.kind == LineKind::Subtree) Text(At(columns_.subtreeMark), y_, TA_LEFT, "*");
    Text(At(columns_.pathLeft), y_, TA_LEFT,
         PrintedPath(dc_, PathText(line), page_.right - At(columns_.pathLeft)));
  }

  void PrintFileTypesPage() {
    PrintPageHeader();
    Text(page_.left, page_.top + kFileTypesHeadingRow * h_, TA_LEFT, kPrintFileTypesHeading);
    int y = page_.top + kFirstMaskRow * h_;
    for (std::size_t slot = 0; slot < kMaskCount; ++slot) {
      const std::string& mask = report_.Masks()[slot];
      if (mask.empty()) continue;
      Text(page_.left, y, TA_LEFT, "Mask #" + std::to_string(slot + 1));
      Text(Column(kMaskTextColumn), y, TA_LEFT, mask);
      Text(Column(kMaskBytesRightColumn), y, TA_RIGHT,
           GroupDigits(report_.Sums().maskBytes[slot]) + " bytes");
      y += h_;
    }
    Text(page_.left, y + kTotalGapRows * h_, TA_LEFT,
         "Total Files : " + GroupDigits(report_.Sums().shownFileCount));
  }

  platform::PrinterSurface& printer_;
  DeviceContext& dc_;
  platform::Font& font_;
  const Report& report_;
  const std::string date_;
  const PageGeometry page_;
  const bool compact_;
  int pageNumber_ = 1;
  int cw_ = 0;
  ReportColumns columns_;
  int h_ = 0;
  int y_ = 0;
};

}  // namespace

int PrintPageHeader(DeviceContext& dc, const PageGeometry& page, const std::string& title,
                    const std::string& date, int pageNumber) {
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(page.left, page.top, title);
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  dc.TextOut((page.left + page.right) / 2, page.top, date);
  const std::string pageText = "Page " + std::to_string(pageNumber);
  dc.SetTextAlign(TA_RIGHT | TA_TOP);
  dc.TextOut(page.right, page.top, pageText);
  return dc.GetTextExtent(pageText).cy;
}

std::string PrintedPath(DeviceContext& dc, std::string_view path, int width) {
  return platform::CompactPath(
      path, width, [&dc](std::string_view text) { return dc.GetTextExtent(std::string(text)).cx; });
}

PrintDate LocalPrintDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return PrintDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

std::string FormatPrintDate(const PrintDate& date) {
  return std::to_string(date.day) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.year);
}

PageGeometry PageGeometryFor(int printableWidth, int printableHeight) {
  // Each product is taken in double precision and truncated toward zero; the header sits
  // at 6 percent of the lowest row position, not of the page height.
  PageGeometry page;
  page.bottom = static_cast<int>(printableHeight - printableHeight * 0.05);
  page.top = static_cast<int>(page.bottom * 0.06);
  page.left = static_cast<int>(printableWidth * 0.05);
  page.right = static_cast<int>(printableWidth * 0.95);
  return page;
}

void PrintReportPages(platform::PrinterSurface& printer, platform::Font& printerFont,
                      const Report& report, const PrintDate& date) {
  PagePrinter(printer, printerFont, report, date).PrintReport();
}

}  // namespace mox
