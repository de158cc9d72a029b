// The printed comparison's pages on the recording surface (300 dpi, 2400 × 3150 printable, a
// -44 font giving a line height h of 55 and a digit width cw of 22): the header with the
// window's title, the column titles, the rows in the window's columns with the marks of new
// and vanished directories, the summary, and page breaks with no page left empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "PrintTestSupport.h"
#include "output/PrintComparisonPages.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/RecordingPrinterSurface.h"
#include "scan/formats/SavedReportReader.h"
#include "tests/scan/ReportTestSupport.h"

namespace mox {
namespace {

using platform::PrintRecord;
using platform::RecordingPrinterSurface;
using testing::FindText;

constexpr int kLeft = 120;
constexpr int kTop = 179;
constexpr int kBottom = 2992;
constexpr int kH = 55;
constexpr int kCw = 22;
constexpr int kRowsPerPage = 1 + (kBottom - kTop - 5 * kH) / kH;  // 47
const PrintDate kDate{7, 3, 2026};

ReportFile Read(const std::vector<test::MadeDirectory>& tree) {
  ReportFileResult read = ParseSavedReport(test::MadeSavedText(1, tree));
  EXPECT_TRUE(read.report);
  return std::move(*read.report);
}

class PrintComparisonPagesTest : public platform::testing::GuiTest {
 protected:
  void Print(const ReportComparison& comparison) {
    platform::LOGFONT logFont;
    logFont.lfHeight = -44;
    logFont.SetFaceName("Courier New");
    font = std::make_unique<platform::Font>(logFont);
    ComparisonLines lines(comparison);
    surface->StartDoc("MoxTALLY Report");
    PrintComparisonPages(*surface, *font, lines, "Changes since monday.txt", kDate);
    surface->EndDoc();
  }
  PrintRecord Text(const std::string& text, int page = 0) const {
    const PrintRecord none(PrintRecord::Kind::Text);
    const std::vector<PrintRecord> texts = surface->Texts(page);
    const PrintRecord* found = FindText(texts, text);
    EXPECT_NE(found, nullptr) << "no text \"" << text << "\"";
    return found ? *found : none;
  }

  std::unique_ptr<platform::Font> font;
  std::unique_ptr<RecordingPrinterSurface> surface = std::make_unique<RecordingPrinterSurface>();
};

TEST_F(PrintComparisonPagesTest, RowsStandInTheWindowsColumnsWithTheirMarksAndTheSummary) {
  const ReportFile older = Read({{"/r/", 100, 1}, {"/r/a/", 50, 2}, {"/r/gone/", 30, 3}});
  const ReportFile newer = Read({{"/r/", 100, 1}, {"/r/a/", 80, 3}, {"/r/new/", 5, 1}});
  Print(CompareReports(older.Model(), newer.Model()));
  EXPECT_EQ(surface->PagesPrinted(), 1);
  EXPECT_EQ(Text("Changes since monday.txt").x, kLeft);
  EXPECT_EQ(Text("Page 1").y, kTop);
  // The number columns are 11 digits wide, two digits apart; the mark is as wide as
  // "vanished", two digits before the path.
  const int changeRight = kLeft + 11 * kCw, oldRight = changeRight + 13 * kCw,
            newRight = oldRight + 13 * kCw, markLeft = newRight + 2 * kCw;
  EXPECT_EQ(Text("Change (bytes)").x, changeRight);
  EXPECT_EQ(Text("Change (bytes)").y, kTop + 3 * kH);
  EXPECT_EQ(Text("Old (bytes)").x, oldRight);
  EXPECT_EQ(Text("New (bytes)").x, newRight);
  const int pathLeft = Text("Directory Name").x;
  EXPECT_GT(pathLeft, markLeft + 7 * kCw);

  const int first = kTop + 5 * kH;
  EXPECT_EQ(Text("+30").x, changeRight);
  EXPECT_EQ(Text("+30").y, first);
  EXPECT_EQ(Text("/r/a/").x, pathLeft);
  EXPECT_EQ(Text("/r/gone/").y, first + kH);
  EXPECT_EQ(Text("vanished").x, markLeft);
  EXPECT_EQ(Text("vanished").y, first + kH);
  EXPECT_EQ(Text("new").y, first + 2 * kH);
  EXPECT_EQ(Text("total").y, first + 4 * kH);  // after the empty line
  EXPECT_EQ(Text("Directories: 1 new, 1 vanished, 1 grown, 0 shrunk").x, kLeft);
  EXPECT_EQ(Text("Directories: 1 new, 1 vanished, 1 grown, 0 shrunk").y, first + 5 * kH);
}

TEST_F(PrintComparisonPagesTest, PagesBreakAfterAFullPageAndNoneIsLeftEmpty) {
  // Changed directories and the three summary lines fill exactly two pages.
  std::vector<test::MadeDirectory> older{{"/r/", 1, 1}}, newer{{"/r/", 1, 1}};
  for (int i = 0; i < 2 * kRowsPerPage - 3; ++i) {
    const std::string path = "/r/d" + std::to_string(1000 + i) + "/";
    older.push_back({path, 10, 1});
    newer.push_back({path, static_cast<std::uint64_t>(20 + i), 1});
  }
  const ReportFile was = Read(older), is = Read(newer);
  Print(CompareReports(was.Model(), is.Model()));
  EXPECT_EQ(surface->PagesPrinted(), 2);
  EXPECT_EQ(Text("Page 2", 2).y, kTop);
  EXPECT_EQ(Text("Change (bytes)", 2).y, kTop + 3 * kH);
  EXPECT_EQ(Text("total", 2).y, kTop + 5 * kH + (kRowsPerPage - 2) * kH);
}

}  // namespace
}  // namespace mox
