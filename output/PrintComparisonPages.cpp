// The printed comparison's pages: header, column titles, rows, page breaks.
#include "output/PrintComparisonPages.h"

#include <algorithm>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiTypes.h"

namespace mox {

namespace {

using platform::TA_LEFT;
using platform::TA_RIGHT;
using platform::TA_TOP;

// Rows, in line heights below the page header, as on a report's pages.
constexpr int kColumnTitlesRow = 3;
// Two rows under the titles, so one blank line separates them from the first row.
constexpr int kFirstRow = 5;

// Lives for one job: Print fixes the columns once, then StartPage, PrintRow and EndPage share h_,
// y_ and the page number.
class ComparisonPagePrinter {
 public:
  ComparisonPagePrinter(platform::PrinterSurface& printer, platform::Font& font,
                        const std::string& title, const PrintDate& date)
      : printer_(printer),
        dc_(printer.DC()),
        font_(font),
        title_(title),
        date_(FormatPrintDate(date)),
        page_(PageGeometryFor(printer.GetDeviceCaps(platform::HORZRES),
                              printer.GetDeviceCaps(platform::VERTRES))) {}

  void Print(ComparisonLines& lines) {
    dc_.SelectObject(&font_);
    // The wider of the two marks sets the mark column, so paths start at the same x whichever mark
    // a row has, or none.
    const int mark = std::max(dc_.GetTextExtent(std::string(ComparisonLine::kNewMark)).cx,
                              dc_.GetTextExtent(std::string(ComparisonLine::kVanishedMark)).cx);
    columns_ = ComparisonColumnsFor(
        dc_.GetTextExtent("5").cx, dc_.GetTextExtent(lines.WidestChange()).cx,
        dc_.GetTextExtent(lines.WidestOld()).cx, dc_.GetTextExtent(lines.WidestNew()).cx, mark);
    StartPage();
    // A cancel ends the job at the row it is pressed at, as in a report's pages.
    for (std::size_t i = 0; i < lines.Size(); ++i) {
      // Returning here skips EndPage, so the unfinished page gets no new frame; RunPrintJob still
      // ends the job and restores the windows.
      if (!printer_.QueryAbort()) return;
      PrintRow(lines.At(i));
      y_ += h_;
      // A row may start exactly at bottom. With top 57, bottom 950 and h_ 20, rows start at 157,
      // 177 and so on to 937, which makes 40 a page. The second test keeps a last row that fills
      // the page from adding a page with only titles. With no lines, one page of header and titles
      // still comes out.
      if (y_ > page_.bottom && i + 1 < lines.Size()) {
        EndPage();
        ++pageNumber_;
        StartPage();
      }
    }
    EndPage();
  }

 private:
  void Text(int x, int y, platform::UINT align, const std::string& text) {
    dc_.SetTextAlign(align | TA_TOP);
    dc_.TextOut(x, y, text);
  }
  int At(int offset) const { return page_.left + offset; }

  void EndPage() {
    printer_.NewFrame();
    // The next header's height and the path widths are measured on this DC, so the font must be
    // back before StartPage.
    dc_.SelectObject(&font_);
  }

  void StartPage() {
    // Must come first: the header returns the line height that places the titles and rows.
    h_ = PrintPageHeader(dc_, page_, title_, date_, pageNumber_);
    const int titlesY = page_.top + kColumnTitlesRow * h_;
    Text(At(columns_.changeRight), titlesY, TA_RIGHT, kChangeColumnTitle);
    Text(At(columns_.oldRight), titlesY, TA_RIGHT, kOldColumnTitle);
    Text(At(columns_.newRight), titlesY, TA_RIGHT, kNewColumnTitle);
    Text(At(columns_.pathLeft), titlesY, TA_LEFT, kPathColumnTitle);
    y_ = page_.top + kFirstRow * h_;
  }

  void PrintRow(const ComparisonLine& line) {
    using Kind = ComparisonLine::Kind;
    if (line.kind == Kind::Change || line.kind == Kind::Total) {
      Text(At(columns_.changeRight), y_, TA_RIGHT, line.changeText);
      Text(At(columns_.oldRight), y_, TA_RIGHT, line.oldText);
      Text(At(columns_.newRight), y_, TA_RIGHT, line.newText);
      if (!line.Mark().empty()) Text(At(columns_.markLeft), y_, TA_LEFT, std::string(line.Mark()));
      Text(At(columns_.pathLeft), y_, TA_LEFT,
           PrintedPath(dc_, line.text, page_.right - At(columns_.pathLeft)));
    } else if (!line.text.empty()) {
      // Summary lines start at the left margin and are not shortened; an empty one draws nothing,
      // but Print still moves down a row.
      Text(page_.left, y_, TA_LEFT, line.text);
    }
  }

  platform::PrinterSurface& printer_;
  platform::DeviceContext& dc_;
  platform::Font& font_;
  // Held by reference, so the caller's string must last until Print returns.
  const std::string& title_;
  const std::string date_;
  const PageGeometry page_;
  ComparisonColumns columns_;
  int pageNumber_ = 1;
  int h_ = 0;
  int y_ = 0;
};

}  // namespace

void PrintComparisonPages(platform::PrinterSurface& printer, platform::Font& printerFont,
                          ComparisonLines& lines, const std::string& title, const PrintDate& date) {
  ComparisonPagePrinter(printer, printerFont, title, date).Print(lines);
}

}  // namespace mox
