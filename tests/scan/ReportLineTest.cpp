// Report line layouts and the fields readers take from them.
#include "ReportLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mox {
namespace {

// Builds single report lines with BuildDirectoryLine, BuildSubtreeLine, BuildDeniedLine and
// BuildLongCompactLine, compares their text exactly, and reads the fields back with ByteField,
// CountField and PathText. The mode passed first picks the layout: 2 leaves out the leading path
// column, 4 is compact, and the other modes tried here give the path layout. Padded builds the
// expected leading column; a string already at or past the width comes back unchanged, as the
// writer is expected to do with long paths.
std::string Padded(const std::string& s, size_t width) {
  return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

TEST(ReportLine, PathLayoutDirectoryLine) {
  const ReportLine line = BuildDirectoryLine(1, "/dos/", 1234, 3);
  EXPECT_EQ(line.text, Padded("/dos/", 80) + "(       1,234)  [     3]  /dos/  ");
  EXPECT_EQ(line.kind, LineKind::Directory);
  EXPECT_EQ(ByteField(line), "       1,234");
  EXPECT_EQ(CountField(line), "     3");
  EXPECT_EQ(PathText(line), "/dos/");
  // The record begins at the "(" of the total, straight after the 80 columns of path.
  EXPECT_EQ(line.recordPos, 80u);
}

TEST(ReportLine, SizeLayoutStartsWithTheTotalAndShowsOneBlankBeforeThePath) {
  const ReportLine line = BuildDirectoryLine(2, "/dos/", 1234, 3);
  EXPECT_EQ(line.text, "(       1,234)  [     3]  /dos/  ");
  EXPECT_EQ(line.text.size(), 33u);
  // One of the two blanks before the path belongs to the path text in this layout, while the path
  // layout returns the path without it.
  EXPECT_EQ(PathText(line), " /dos/");
  EXPECT_EQ(ByteField(line), "       1,234");
  EXPECT_EQ(line.recordPos, 0u);
}

TEST(ReportLine, SubtreeAndDeniedLinesCarryTheirTrailers) {
  const ReportLine subtree = BuildSubtreeLine(1, "/a/", 150, 2);
  // The line ends right after }}, with no closing blanks, and PathText removes the mark again.
  EXPECT_EQ(subtree.text, Padded("/a/", 80) + "(         150)  [     2]  /a/}}");
  EXPECT_EQ(subtree.kind, LineKind::Subtree);
  EXPECT_EQ(PathText(subtree), "/a/");

  // The builder takes no figures: a denied directory is written with zero bytes and zero files.
  const ReportLine denied = BuildDeniedLine(1, "/x/");
  EXPECT_EQ(denied.text, Padded("/x/", 80) + "(           0)  [     0]  /x/  *Access Denied*  ");
  EXPECT_EQ(denied.kind, LineKind::Denied);
  EXPECT_EQ(PathText(denied), "/x/  *Access Denied*");
  EXPECT_EQ(BuildDeniedLine(2, "/x/").text, "(           0)  [     0]  /x/  *Access Denied*  ");
}

TEST(ReportLine, CompactLayout) {
  const ReportLine shortLine = BuildDirectoryLine(4, "/d/", 50, 1);
  EXPECT_EQ(shortLine.text, Padded("/d/", 40) + "(          50)  [     1]");
  EXPECT_EQ(shortLine.text.size(), 64u);
  // The same builder gives the line another kind in mode 4, so a caller cannot count on Directory.
  EXPECT_EQ(shortLine.kind, LineKind::Compact);
  EXPECT_EQ(PathText(shortLine), shortLine.text);  // drawn whole

  const ReportLine longLine = BuildLongCompactLine("/", 100, 150, 1);
  EXPECT_EQ(longLine.text, Padded("/", 40) + "(         100)  [         150]  [     1]");
  // 40 for the path, 14 and 14 for the two totals, 8 for the count and two gaps of 2 make 80.
  EXPECT_EQ(longLine.text.size(), 80u);
  EXPECT_EQ(ByteField(longLine), "         100");
  EXPECT_EQ(CountField(longLine), "     1");

  EXPECT_EQ(BuildDeniedLine(4, "/x/").text, Padded("/x/", 40) + "(           0)  [     0]");
}

TEST(ReportLine, ModesOtherThanTwoAndFourUseThePathLayout) {
  // Zero and a negative number are tried too, so an unknown mode must fall back and not fail.
  for (int mode : {0, 3, 7, -1})
    EXPECT_EQ(BuildDirectoryLine(mode, "/a/", 5, 1).text, BuildDirectoryLine(1, "/a/", 5, 1).text);
}

// Widths are minimum widths: wider fields push the rest right, and readers still find them.
TEST(ReportLine, WideFieldsAreWrittenWholeAndReadBackRight) {
  const std::string longPath = "/" + std::string(88, 'p') + "/";  // 90 characters
  const ReportLine line = BuildDirectoryLine(1, longPath, 1000000000, 1000000);
  // No blank separates the 90-character path from the total, so readers cannot look for a gap or a
  // fixed column.
  EXPECT_EQ(line.text, longPath + "(1,000,000,000)  [1000000]  " + longPath + "  ");
  EXPECT_EQ(ByteField(line), "1,000,000,000");
  EXPECT_EQ(CountField(line), "1000000");
  EXPECT_EQ(PathText(line), longPath);
  EXPECT_EQ(line.recordPos, 90u);

  // 14 digits and 4 commas make 18 characters, 6 more than the field's minimum.
  const ReportLine huge = BuildSubtreeLine(2, "/b/", 10000000000000ull, 5);
  EXPECT_EQ(ByteField(huge), "10,000,000,000,000");
  EXPECT_EQ(PathText(huge), " /b/");
}

TEST(ReportLine, BracesInANameDoNotMakeASubtreeLine) {
  // The kind must come from the builder and not from a search of the text, and PathText must not
  // cut at braces inside a name.
  const ReportLine line = BuildDirectoryLine(1, "/odd}}name/", 10, 1);
  EXPECT_EQ(line.kind, LineKind::Directory);
  EXPECT_EQ(PathText(line), "/odd}}name/");
}

// A name's control bytes are written as \xHH, so every directory keeps its one line of text
// in every layout; every other byte, valid UTF-8 or not, stays as it is.
TEST(ReportLine, ControlBytesInANameAreWrittenAsHexEscapes) {
  // The names cover both ends of the escaped range, 0x01 and 0x1F, and 0x7F on its own. The last
  // one holds bytes from 0x80 up and a typed-out \x41, which must not be escaped a second time.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"/a\nb/", "/a\\x0Ab/"},
      {"/cr\r/\t/", "/cr\\x0D/\\x09/"},
      {"/\x01\x1f\x7f/", "/\\x01\\x1F\\x7F/"},
      {"/esc\x1b[31m/", "/esc\\x1B[31m/"},
      {"/K\xC3\xB6ln \xFF\xA0 {x} [y] (z) \\x41/", "/K\xC3\xB6ln \xFF\xA0 {x} [y] (z) \\x41/"},
  };
  auto hasControlByte = [](const std::string& text) {
    // Read as unsigned: where char is signed, bytes such as 0xC3 would be negative and count as
    // below 0x20.
    for (unsigned char c : text)
      if (c < 0x20 || c == 0x7F) return true;
    return false;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Padding goes by the escaped length: "/a\nb/" is 5 bytes but 8 characters once written, so
    // mode 1 adds 72 blanks, not 75.
    for (int mode : {1, 2, 3, 4}) {
      std::vector<ReportLine> lines = {BuildDirectoryLine(mode, c.name, 1, 1),
                                       BuildDeniedLine(mode, c.name)};
      // Long lines exist only in the compact layout, which has no separate subtree line, so each
      // mode gets the third kind that suits it.
      if (mode == 4)
        lines.push_back(BuildLongCompactLine(c.name, 1, 2, 1));
      else
        lines.push_back(BuildSubtreeLine(mode, c.name, 2, 2));
      for (const ReportLine& line : lines) {
        EXPECT_FALSE(hasControlByte(line.text)) << line.text;
        // A search and not an equality, because PathText may also hold a leading blank, the denied
        // marker or, in mode 4, the whole line.
        EXPECT_NE(std::string(PathText(line)).find(c.shown), std::string::npos) << line.text;
      }
      // The columns are as wide as for any name of the escaped length.
      EXPECT_EQ(BuildDirectoryLine(mode, c.name, 1, 1).text,
                BuildDirectoryLine(mode, c.shown, 1, 1).text);
    }
  }
}

}  // namespace
}  // namespace mox
