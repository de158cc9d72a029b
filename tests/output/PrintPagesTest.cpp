// The printed report's pages on the recording surface (300 dpi, 2400 × 3150 printable, a
// -44 font giving a line height h of 55 and a digit width cw of 22): geometry, page header
// and column titles, the rows cut through each line's fields, page breaks, the file types
// page and compact reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "PrintTestSupport.h"
#include "output/PrintPages.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/RecordingPrinterSurface.h"

namespace mox {
namespace {

using platform::PrintRecord;
using platform::RecordingPrinterSurface;
using platform::TA_CENTER;
using platform::TA_LEFT;
using platform::TA_RIGHT;
using testing::FindText;
using testing::ReportOf;
using testing::ReportOfRows;

constexpr int kLeft = 120;
constexpr int kRight = 2280;
constexpr int kTop = 179;
constexpr int kBottom = 2992;
constexpr int kH = 55;
constexpr int kCw = 22;
constexpr int kRowsPerPage = 1 + (kBottom - kTop - 5 * kH) / kH;  // 47
const PrintDate kDate{7, 3, 2026};

class PrintPagesTest : public platform::testing::GuiTest {
 protected:
  void Print(const std::unique_ptr<Report>& report) { Print(*report); }
  void Print(const Report& report) {
    if (!font) {
      platform::LOGFONT logFont;
      logFont.lfHeight = -44;
      logFont.SetFaceName("Courier New");
      font = std::make_unique<platform::Font>(logFont);
    }
    surface->StartDoc("MoxTALLY Report");
    PrintReportPages(*surface, *font, report, kDate);
    surface->EndDoc();
  }
  int PagesWithText() const {
    int last = 0;
    for (const PrintRecord& text : surface->Texts()) last = std::max(last, text.page);
    return last;
  }
  // The texts of a page below the column titles (the rows).
  std::vector<PrintRecord> Rows(int page) const {
    std::vector<PrintRecord> rows;
    for (const PrintRecord& text : surface->Texts(page))
      if (text.y >= kTop + 5 * kH) rows.push_back(text);
    return rows;
  }

  // The font outlives every surface it is selected into.
  std::unique_ptr<platform::Font> font;
  std::unique_ptr<RecordingPrinterSurface> surface = std::make_unique<RecordingPrinterSurface>();
};

void ExpectText(const std::vector<PrintRecord>& texts, const std::string& text, int x, int y,
                platform::UINT align) {
  const PrintRecord* found = FindText(texts, text);
  ASSERT_NE(found, nullptr) << "no text \"" << text << "\"";
  EXPECT_EQ(found->x, x) << text;
  EXPECT_EQ(found->y, y) << text;
  EXPECT_EQ(found->align & platform::TA_HORIZONTAL_MASK, align) << text;
  EXPECT_EQ(found->align & platform::TA_VERTICAL_MASK, platform::TA_TOP) << text;
}

TEST(PrintPageGeometry, MarginsAndBandFromThePrintableArea) {
  struct GeometryCase {
    int width, height;
    PageGeometry expected;
  };
  const GeometryCase cases[] = {
      {2400, 3150, {120, 2280, 179, 2992}},
      {4961, 7016, {248, 4712, 399, 6665}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const GeometryCase& c : cases) {
    const PageGeometry page = PageGeometryFor(c.width, c.height);
    EXPECT_EQ(page.left, c.expected.left) << c.width;
    EXPECT_EQ(page.right, c.expected.right) << c.width;
    EXPECT_EQ(page.top, c.expected.top) << c.width;
    EXPECT_EQ(page.bottom, c.expected.bottom) << c.width;
  }
}

TEST(PrintDateText, DayMonthYearWithoutLeadingZeros) {
  EXPECT_EQ(FormatPrintDate({7, 3, 2026}), "7-3-2026");
  EXPECT_EQ(FormatPrintDate({31, 12, 1999}), "31-12-1999");
}

TEST_F(PrintPagesTest, PageHeaderAndColumnTitles) {
  Print(ReportOfRows(1));
  const std::vector<PrintRecord> texts = surface->Texts(1);
  ExpectText(texts, "MoxTALLY Report", kLeft, kTop, TA_LEFT);
  ExpectText(texts, "7-3-2026", (kLeft + kRight) / 2, kTop, TA_CENTER);
  ExpectText(texts, "Page 1", kRight, kTop, TA_RIGHT);
  ExpectText(texts, "Space (bytes)", kLeft + 12 * kCw, kTop + 3 * kH, TA_RIGHT);
  ExpectText(texts, "Files", kLeft + 21 * kCw, kTop + 3 * kH, TA_RIGHT);
  ExpectText(texts, "Directory Name", kLeft + 24 * kCw, kTop + 3 * kH, TA_LEFT);
  EXPECT_EQ(FindText(texts, "Space (KB)"), nullptr);
  EXPECT_EQ(FindText(texts, "/"), nullptr);  // the root's own line is not among the rows
  for (const PrintRecord& text : texts) EXPECT_EQ(text.font.lfHeight, -44) << text.text;
}

TEST_F(PrintPagesTest, RowsAreCutThroughTheLineFields) {
  // Unsorted: /usr/, its denied directory, /usr/a/, then /usr/'s subtree line.
  Print(ReportOf(3, {{"/usr/", 1234, 3}, {"/usr/a/", 97531, 39}, {"/usr/x/", 0, 0, true}}));
  const std::vector<PrintRecord> rows = Rows(1);
  const int y0 = kTop + 5 * kH;
  ExpectText(rows, "       1,234", kLeft + 12 * kCw, y0, TA_RIGHT);
  ExpectText(rows, "     3", kLeft + 21 * kCw, y0, TA_RIGHT);
  ExpectText(rows, "/usr/", kLeft + 24 * kCw, y0, TA_LEFT);
  ExpectText(rows, "/usr/x/  *Access Denied*", kLeft + 24 * kCw, y0 + kH, TA_LEFT);
  ExpectText(rows, "      98,765", kLeft + 12 * kCw, y0 + 3 * kH, TA_RIGHT);
  ExpectText(rows, "    42", kLeft + 21 * kCw, y0 + 3 * kH, TA_RIGHT);
  ExpectText(rows, "*", kLeft + 23 * kCw, y0 + 3 * kH, TA_LEFT);
  // Only the subtree line has a mark, and no trailer is ever printed.
  int marks = 0;
  for (const PrintRecord& row : rows) {
    marks += row.text == "*" ? 1 : 0;
    EXPECT_EQ(row.text.find("}}"), std::string::npos) << row.text;
  }
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(rows.size(), 3u + 3u + 3u + 4u);
}

TEST_F(PrintPagesTest, RowsFollowTheReportsOrder) {
  // A sorted report: its order, not the walk's, decides.
  Print(ReportOf(1, {{"/r/", 0, 0}, {"/r/b/", 1, 1}, {"/r/a/", 2, 2}, {"/r/c/", 3, 3}}));
  const std::vector<PrintRecord> rows = Rows(1);
  ExpectText(rows, "/r/", kLeft + 24 * kCw, kTop + 5 * kH, TA_LEFT);
  ExpectText(rows, "/r/a/", kLeft + 24 * kCw, kTop + 7 * kH, TA_LEFT);
  ExpectText(rows, "/r/b/", kLeft + 24 * kCw, kTop + 8 * kH, TA_LEFT);
  ExpectText(rows, "/r/c/", kLeft + 24 * kCw, kTop + 9 * kH, TA_LEFT);
}

TEST_F(PrintPagesTest, SizeLayoutPathBeginsWithABlank) {
  Print(ReportOf(2, {{"/usr/", 1234, 3}}));
  const std::vector<PrintRecord> rows = Rows(1);
  ExpectText(rows, " /usr/", kLeft + 24 * kCw, kTop + 5 * kH, TA_LEFT);
  ExpectText(rows, "       1,234", kLeft + 12 * kCw, kTop + 5 * kH, TA_RIGHT);
}

// The columns are laid out from the widest figure of the report: 17 characters of bytes and 7
// of files push the count column 5 digits and the path column 6 right, for every row.
TEST_F(PrintPagesTest, TheWidestFigureWidensTheColumnsOfEveryRow) {
  const std::string path = "/a}}b/" + std::string(60, 'p') + "/";
  // A 13-digit total, a seven-digit count, and a directory whose name holds "}}".
  Print(ReportOf(3, {{"/a}}b/", 5, 1}, {path, 1234567890123ull, 1234567}}));
  const std::vector<PrintRecord> rows = Rows(1);
  const int bytesRight = kLeft + 17 * kCw, countRight = bytesRight + 10 * kCw;
  ExpectText(rows, "           5", bytesRight, kTop + 5 * kH, TA_RIGHT);
  ExpectText(rows, "/a}}b/", countRight + 3 * kCw, kTop + 5 * kH, TA_LEFT);
  ExpectText(rows, "1,234,567,890,123", bytesRight, kTop + 6 * kH, TA_RIGHT);
  ExpectText(rows, "1234567", countRight, kTop + 6 * kH, TA_RIGHT);
  ExpectText(rows, path, countRight + 3 * kCw, kTop + 6 * kH, TA_LEFT);
  ExpectText(rows, "*", countRight + 2 * kCw, kTop + 7 * kH, TA_LEFT);
  ExpectText(surface->Texts(1), "Space (bytes)", bytesRight, kTop + 3 * kH, TA_RIGHT);
  ExpectText(surface->Texts(1), "Files", countRight, kTop + 3 * kH, TA_RIGHT);
  ExpectText(surface->Texts(1), "Directory Name", countRight + 3 * kCw, kTop + 3 * kH, TA_LEFT);
}

// A path wider than the room left of the right margin is cut in the middle: its first
// component, "...", and as much of its end as fits, which ends at the margin or before.
TEST_F(PrintPagesTest, APathWiderThanThePageKeepsItsEnd) {
  std::vector<test::MadeDirectory> tree{{"/home/", 0, 0}};
  for (int level = 0; level < 12; ++level)
    tree.push_back({tree.back().path + "level-" + std::to_string(level) + "-folder/", 5, 1});
  Print(ReportOf(1, tree));
  const std::vector<PrintRecord> rows = Rows(1);
  const PrintRecord* row = nullptr;
  for (const PrintRecord& text : rows)
    if (text.text.rfind("/home/...", 0) == 0) row = &text;
  ASSERT_NE(row, nullptr);
  const std::string end = "level-10-folder/level-11-folder/";
  EXPECT_EQ(row->text.substr(row->text.size() - end.size()), end);
  EXPECT_LE(row->x + static_cast<int>(row->text.size()) * kCw, kRight);
  EXPECT_GT(row->x + static_cast<int>(row->text.size() + 1) * kCw, kRight);
  // A path that fits is printed whole.
  ExpectText(rows, "/home/", row->x, kTop + 5 * kH, TA_LEFT);
}

TEST_F(PrintPagesTest, PageBreaks) {
  struct BreakCase {
    int rows;
    bool mask1;
    int pages;          // pages that receive text
    int lastPageTexts;  // texts on the last report page
  };
  const BreakCase cases[] = {
      {0, false, 1, 6},      // header and titles only
      {0, true, 2, 6},       // then the file types page
      {1, false, 1, 6 + 3},  // one row: bytes, count, path
      {kRowsPerPage - 1, false, 1, 6 + 3 * (kRowsPerPage - 1)},
      {kRowsPerPage, false, 2, 6},  // rows end exactly at the break: an empty page
      {kRowsPerPage, true, 3, 6},   // and the file types page follows with page 3
      {kRowsPerPage + 1, false, 2, 6 + 3},
      {2 * kRowsPerPage, false, 3, 6},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, mask 1 " << c.mask1);
    surface = std::make_unique<RecordingPrinterSurface>();
    const auto report = ReportOfRows(c.rows, {c.mask1 ? ".so" : "", "", "", "", ""});
    Print(report);
    EXPECT_EQ(PagesWithText(), c.pages);
    EXPECT_EQ(surface->PagesPrinted(), c.pages);
    const int lastReportPage = c.mask1 ? c.pages - 1 : c.pages;
    EXPECT_EQ(static_cast<int>(surface->Texts(lastReportPage).size()), c.lastPageTexts);
    ExpectText(surface->Texts(lastReportPage), "Page " + std::to_string(lastReportPage), kRight,
               kTop, TA_RIGHT);
    ExpectText(surface->Texts(lastReportPage), "Space (bytes)", kLeft + 12 * kCw, kTop + 3 * kH,
               TA_RIGHT);
    if (c.mask1) {
      ExpectText(surface->Texts(c.pages), "Page " + std::to_string(c.pages), kRight, kTop,
                 TA_RIGHT);
    }
    // A full page holds kRowsPerPage rows, the last at the last y not below bottom.
    if (c.rows >= kRowsPerPage) {
      const std::vector<PrintRecord> rows = Rows(1);
      EXPECT_EQ(rows.size(), 3u * kRowsPerPage);
      EXPECT_EQ(rows.back().y, kTop + 5 * kH + (kRowsPerPage - 1) * kH);
      EXPECT_LE(rows.back().y, kBottom);
      EXPECT_GT(rows.back().y + kH, kBottom);
    }
  }
}

TEST_F(PrintPagesTest, FontIsSelectedAgainOnEveryPage) {
  Print(ReportOfRows(kRowsPerPage + 2));
  for (const PrintRecord& text : surface->Texts(2)) EXPECT_EQ(text.font.lfHeight, -44) << text.text;
}

TEST_F(PrintPagesTest, FileTypesPageWithMasksOneAndFour) {
  const auto report = ReportOfRows(2, {".so", "", "", ".h", ""});
  report->Sums().maskBytes = {1234567, 99, 0, 4294967296ull, 0};
  report->Sums().shownFileCount = 12345;
  Print(report);
  ASSERT_EQ(PagesWithText(), 2);
  const std::vector<PrintRecord> page = surface->Texts(2);
  ExpectText(page, "MoxTALLY Report", kLeft, kTop, TA_LEFT);
  ExpectText(page, "7-3-2026", (kLeft + kRight) / 2, kTop, TA_CENTER);
  ExpectText(page, "Page 2", kRight, kTop, TA_RIGHT);
  ExpectText(page, "MoxTALLY File Types Report", kLeft, kTop + 4 * kH, TA_LEFT);
  ExpectText(page, "Mask #1", kLeft, kTop + 6 * kH, TA_LEFT);
  ExpectText(page, ".so", kLeft + 10 * kCw, kTop + 6 * kH, TA_LEFT);
  ExpectText(page, "1,234,567 bytes", kLeft + 35 * kCw, kTop + 6 * kH, TA_RIGHT);
  ExpectText(page, "Mask #4", kLeft, kTop + 7 * kH, TA_LEFT);
  ExpectText(page, ".h", kLeft + 10 * kCw, kTop + 7 * kH, TA_LEFT);
  ExpectText(page, "4,294,967,296 bytes", kLeft + 35 * kCw, kTop + 7 * kH, TA_RIGHT);
  ExpectText(page, "Total Files : 12,345", kLeft, kTop + 10 * kH, TA_LEFT);
  EXPECT_EQ(page.size(), 3u + 1u + 2u * 3u + 1u);  // no column titles, no other mask
}

TEST_F(PrintPagesTest, NoFileTypesPageWithoutMaskOne) {
  const auto report = ReportOfRows(2, {"", ".so", "", "", ""});
  report->Sums().maskBytes = {0, 500, 0, 0, 0};
  Print(report);
  EXPECT_EQ(PagesWithText(), 1);
  EXPECT_EQ(surface->PagesPrinted(), 1);
  EXPECT_EQ(FindText(surface->Texts(), "MoxTALLY File Types Report"), nullptr);
}

TEST_F(PrintPagesTest, CompactLinesPrintWholeFromTheLeftMargin) {
  const std::string longLine = test::LongCompactLine("/usr/", 10, 1244, 2);
  const std::string shortLine = test::DirectoryLine(4, "/usr/lib/", 1234, 3);
  Print(ReportOf(4, {{"/usr/", 10, 2}, {"/usr/lib/", 1234, 3}}));
  const std::vector<PrintRecord> texts = surface->Texts(1);
  ExpectText(texts, longLine, kLeft, kTop + 5 * kH, TA_LEFT);
  ExpectText(texts, shortLine, kLeft, kTop + 6 * kH, TA_LEFT);
  // Titles over the compact columns: the path from the margin, the own byte total ending
  // where its digits end (column 53 of the line).
  ExpectText(texts, "Directory Name", kLeft, kTop + 3 * kH, TA_LEFT);
  ExpectText(texts, "Space (bytes)", kLeft + 53 * kCw, kTop + 3 * kH, TA_RIGHT);
  EXPECT_EQ(shortLine.find(')'), 53u);
  EXPECT_EQ(texts.size(), 3u + 2u + 2u);
}

}  // namespace
}  // namespace mox
