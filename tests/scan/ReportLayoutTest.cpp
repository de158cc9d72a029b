// The one layout: line texts in every layout, the fields readers take from them, the saved
// record, names as lines show them, and the columns of the window and the printed report.
#include "scan/model/ReportLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

using test::DeniedLine;
using test::DirectoryLine;
using test::LongCompactLine;
using test::SubtreeLine;

// Pads s with blanks on the right up to width. A string already that long comes back unchanged;
// the size check keeps the unsigned subtraction from wrapping round to a huge count.
std::string Padded(const std::string& s, size_t width) {
  return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

// Leaves longCompact and subtreeBytes at their defaults, so a test of the long compact line has to
// fill in LineFigures itself.
ReportLine Line(int mode, LineKind kind, const std::string& path, std::uint64_t bytes,
                std::uint64_t files) {
  LineFigures figures;
  figures.kind = kind;
  figures.bytes = bytes;
  figures.files = files;
  return FormatLine(DisplayModeOf(mode), figures, path);
}

TEST(ReportLayout, PathLayoutDirectoryLine) {
  const ReportLine line = Line(1, LineKind::Directory, "/dos/", 1234, 3);
  // Figures are right-aligned in their fields: "1,234" takes 5 of 12 columns, so 7 blanks come
  // before it. The path is written twice, first padded to 80 columns and then after the figures.
  EXPECT_EQ(line.text, Padded("/dos/", 80) + "(       1,234)  [     3]  /dos/  ");
  EXPECT_EQ(line.kind, LineKind::Directory);
  EXPECT_EQ(ByteField(line), "       1,234");
  EXPECT_EQ(CountField(line), "     3");
  EXPECT_EQ(PathText(line), "/dos/");
  EXPECT_EQ(line.recordPos, 80u);
}

TEST(ReportLayout, SizeLayoutStartsWithTheTotalAndShowsOneBlankBeforeThePath) {
  const ReportLine line = Line(2, LineKind::Directory, "/dos/", 1234, 3);
  EXPECT_EQ(line.text, "(       1,234)  [     3]  /dos/  ");
  // 14 for the bracketed total, 2 blanks, 8 for the count, 2 blanks, 5 for the path and 2 trailing
  // blanks make 33.
  EXPECT_EQ(line.text.size(), 33u);
  EXPECT_EQ(PathText(line), " /dos/");
  EXPECT_EQ(ByteField(line), "       1,234");
  EXPECT_EQ(line.recordPos, 0u);
}

// PathText drops the subtree mark and the trailing blanks, but keeps the denied text as part of
// what is shown.
TEST(ReportLayout, SubtreeAndDeniedLinesCarryTheirTrailers) {
  const ReportLine subtree = Line(1, LineKind::Subtree, "/a/", 150, 2);
  EXPECT_EQ(subtree.text, Padded("/a/", 80) + "(         150)  [     2]  /a/}}");
  EXPECT_EQ(PathText(subtree), "/a/");

  const ReportLine denied = Line(1, LineKind::Denied, "/x/", 0, 0);
  EXPECT_EQ(denied.text, Padded("/x/", 80) + "(           0)  [     0]  /x/  *Access Denied*  ");
  EXPECT_EQ(PathText(denied), "/x/  *Access Denied*");
  EXPECT_EQ(DeniedLine(2, "/x/"), "(           0)  [     0]  /x/  *Access Denied*  ");
}

TEST(ReportLayout, CompactLayout) {
  const ReportLine shortLine = Line(4, LineKind::Compact, "/d/", 50, 1);
  EXPECT_EQ(shortLine.text, Padded("/d/", 40) + "(          50)  [     1]");
  // 40 columns of path, 14 for the total, 2 blanks and 8 for the count.
  EXPECT_EQ(shortLine.text.size(), 64u);
  EXPECT_EQ(PathText(shortLine), shortLine.text);  // drawn whole

  // The long compact line puts the subtree total between the directory's own total and the count,
  // which adds 16 columns: 64 becomes 80. ByteField must still read the first total (100, not
  // 150), and CountField must skip the second.
  LineFigures figures;
  figures.kind = LineKind::Compact;
  figures.bytes = 100;
  figures.files = 1;
  figures.longCompact = true;
  figures.subtreeBytes = 150;
  const ReportLine longLine = FormatLine(DisplayMode::Compact, figures, "/");
  EXPECT_EQ(longLine.text, Padded("/", 40) + "(         100)  [         150]  [     1]");
  EXPECT_EQ(longLine.text.size(), 80u);
  EXPECT_EQ(ByteField(longLine), "         100");
  EXPECT_EQ(CountField(longLine), "     1");
  // A denied directory has no mark of its own in the compact layout; it reads as a line of zeros.
  EXPECT_EQ(DeniedLine(4, "/x/"), Padded("/x/", 40) + "(           0)  [     0]");
}

TEST(ReportLayout, ModesOtherThanTwoAndFourUseThePathLayout) {
  for (int mode : {0, 3, 7, -1})
    EXPECT_EQ(DirectoryLine(mode, "/a/", 5, 1), DirectoryLine(1, "/a/", 5, 1));
}

// Widths are minimum widths: wider fields push the rest right, and readers still find them.
TEST(ReportLayout, WideFieldsAreWrittenWholeAndReadBackRight) {
  const std::string longPath = "/" + std::string(88, 'p') + "/";  // 90 characters
  // Each field is too wide here: the path has 90 characters for 80 columns, the total 13 for 12
  // and the count 7 for 6. With no padding left, the record starts at 90 instead of 80.
  const ReportLine line = Line(1, LineKind::Directory, longPath, 1000000000, 1000000);
  EXPECT_EQ(line.text, longPath + "(1,000,000,000)  [1000000]  " + longPath + "  ");
  EXPECT_EQ(ByteField(line), "1,000,000,000");
  EXPECT_EQ(CountField(line), "1000000");
  EXPECT_EQ(PathText(line), longPath);
  EXPECT_EQ(line.recordPos, 90u);

  // The largest 64-bit total takes 26 characters with its commas, more than twice the field's
  // width.
  const ReportLine huge = Line(2, LineKind::Subtree, "/b/", 18446744073709551615ull, 5);
  EXPECT_EQ(ByteField(huge), "18,446,744,073,709,551,615");
  EXPECT_EQ(PathText(huge), " /b/");
}

TEST(ReportLayout, TheSavedRecordIsTheLineFromItsTotalWithTheSubtreeMarkAsStars) {
  const std::string longPath = "/" + std::string(88, 'p') + "/";
  for (const LineKind kind : {LineKind::Directory, LineKind::Subtree, LineKind::Denied}) {
    // The first path holds "}}" in its middle, so a record that turned every such pair into stars
    // would fail; only the closing mark may change. The second moves recordPos past 80 in the path
    // layout.
    for (const std::string& path : std::vector<std::string>{"/a}}b/", longPath}) {
      LineFigures figures;
      figures.kind = kind;
      figures.bytes = kind == LineKind::Denied ? 0 : 1234567890;
      figures.files = kind == LineKind::Denied ? 0 : 7;
      std::string record;
      AppendSavedRecord(record, figures, path);
      // One record must match all three modes, because the layouts differ only in what stands
      // before recordPos.
      for (int mode : {1, 2, 3}) {
        const ReportLine line = FormatLine(DisplayModeOf(mode), figures, path);
        std::string expected = line.text.substr(line.recordPos);
        if (kind == LineKind::Subtree) expected.replace(expected.size() - 2, 2, "**");
        EXPECT_EQ(record, expected) << mode;
      }
    }
  }
  // A compact record is the whole line, path first, rather than a part starting at the total.
  std::string compact;
  AppendSavedRecord(compact, {LineKind::Compact, 5, 1, false, 0}, "/c/");
  EXPECT_EQ(compact, DirectoryLine(4, "/c/", 5, 1));
}

// A name's control bytes are written as \xHH, so every directory keeps its one line of text
// in every layout; every other byte, valid UTF-8 or not, stays as it is. A saved report's
// names are already written so, and stay as they are.
TEST(ReportLayout, ControlBytesInANameAreWrittenAsHexEscapes) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a\nb", "a\\x0Ab"},
      {"cr\r\t", "cr\\x0D\\x09"},
      {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
      {"esc\x1b[31m", "esc\\x1B[31m"},
      {"K\xC3\xB6ln \xFF\xA0 {x} [y] (z) \\x41", "K\xC3\xB6ln \xFF\xA0 {x} [y] (z) \\x41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Directories are numbered as they are entered, so the root is 0 and the directory under test
    // is 1.
    const Report report = test::MadeReport(1, {{"/r/", 1, 1}, {"/r/" + c.name + "/", 2, 1}});
    std::string scratch;
    EXPECT_EQ(report.Model().ShownName(1, scratch), c.shown);
    for (int mode : {1, 2, 3, 4}) {
      // The root's own lines don't hold the name, so one matching line in each mode is enough.
      bool found = false;
      for (const std::string& text : test::LineTexts(report.Model(), mode)) {
        EXPECT_FALSE(HasControlBytes(text)) << text;
        found = found || text.find("/r/" + c.shown + "/") != std::string::npos;
      }
      EXPECT_TRUE(found) << mode;
    }
  }
  ReportModel read(ReportModel::Origin::SavedReport);
  read.Enter(kNoDirectory, "a\\x0Ab/");
  std::string scratch;
  EXPECT_EQ(read.ShownName(0, scratch), "a\\x0Ab/");
}

// The columns are 12 and 6 digits wide, 3 apart, unless a figure needs more.
TEST(ReportLayout, ColumnsWidenToTheWidestFigure) {
  // With digits 10 wide, 12 of them need 120, more than the 110 measured. The count then ends at
  // 120 + 30 + 60 = 210, with the mark 20 and the path 30 after it.
  const ReportColumns fit = ColumnsFor(10, 110, 60);
  EXPECT_EQ(fit.bytesRight, 120);
  EXPECT_EQ(fit.countRight, 210);
  EXPECT_EQ(fit.subtreeMark, 230);
  EXPECT_EQ(fit.pathLeft, 240);
  // Both measured widths now exceed their minimums of 120 and 60, so the count ends at 150 + 30 +
  // 70 = 250.
  const ReportColumns wide = ColumnsFor(10, 150, 70);  // "161,061,273,600", "1000000"
  EXPECT_EQ(wide.bytesRight, 150);
  EXPECT_EQ(wide.countRight, 250);
  EXPECT_EQ(wide.pathLeft, 280);

  // The widest figures come from the root's subtree line: 5 + 161,061,273,600 bytes and 1000000 +
  // 2 files. Looking at the directories' own figures alone would miss both sums.
  const Report report = test::MadeReport(1, {{"/r/", 5, 1000000}, {"/r/a/", 161061273600, 2}});
  const WidestFigures widest = WidestFiguresOf(report.Model());
  EXPECT_EQ(widest.bytes, "161,061,273,605");
  EXPECT_EQ(widest.files, "1000002");
}

}  // namespace
}  // namespace mox
