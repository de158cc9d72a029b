// Reading saved reports back into a model: every layout as written (and written again from
// the model, byte for byte), the forms the reader allows, and damaged input refused at its
// first bad line.
#include "scan/formats/SavedReportReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

using test::MadeDirectory;
using test::MadeSavedText;

// Each line as "kind|path|bytes|files" (and "|subtree bytes" on a long compact line), sorted.
std::vector<std::string> Described(const ReportFile& report) {
  ReportLines lines(report.Model(), report.Rows(), report.Mode());
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.Size(); ++i) {
    // The line's kind becomes one letter, and whatever is neither a directory, subtree nor denied
    // line falls through to "C". Denied directories in the compact layout land there too, so they
    // describe as "C|/r/denied/|0|0", not as "X".
    const LineFigures f = lines.Figures(i);
    const char* kind = f.kind == LineKind::Directory ? "D"
                       : f.kind == LineKind::Subtree ? "S"
                       : f.kind == LineKind::Denied  ? "X"
                                                     : "C";
    std::string line = std::string(kind) + "|" + std::string(lines.PathOf(i)) + "|" +
                       std::to_string(f.bytes) + "|" + std::to_string(f.files);
    if (f.longCompact) line += "|" + std::to_string(f.subtreeBytes);
    out.push_back(line);
  }
  // Layouts put the same lines in different orders, so sorting lets one expected list serve
  // several modes. The order itself is not checked here; comparing WrittenAgain with the input
  // text covers it.
  std::sort(out.begin(), out.end());
  return out;
}

// The report written again from what was read.
std::string WrittenAgain(const ReportFile& report) {
  // Equality with the text that was read is a stricter check than Described: it also covers line
  // order, field padding, line ends, the counting line and the mask section.
  return SavedAnalysisText(report.Contents());
}

// Described returns sorted lines, so an expected list must go through here as well. Taking the
// vector by value leaves const test tables untouched.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(SavedReportReader, ReadsEveryLayoutAsWritten) {
  // These paths try to confuse the field parsing: odd holds blanks, brackets and braces, mimic
  // holds the very ")  [" and "]  /" that separate fields, and longPath overruns the path column
  // of the compact layout.
  const std::string odd = "/r/sub dir [1] {x}}/", mimic = "/r/x)  [9]  /",
                    longPath = "/r/" + std::string(100, 'q') + "/";
  // The figures of /r/ and everything below it add up to 1234 + 5,000,000,000,000 + 7 + 10 + 5 =
  // 5,000,000,001,256 bytes and 3 + 1,234,567 + 1 + 2 + 1 = 1,234,574 files, which the lists below
  // expect. The denied and the empty directory add nothing.
  const std::vector<MadeDirectory> tree = {
      {"/r/", 1234, 3},      {odd, 5'000'000'000'000, 1'234'567},
      {odd + "deep/", 7, 1}, {longPath, 10, 2},
      {mimic, 5, 1},         {"/r/denied/", 0, 0, true},
      {"/r/tab\\x09/", 0, 0}};
  // Only /r/ and odd have an "S" line, as only they have directories below them that hold bytes.
  const std::vector<std::string> trailed = Sorted({
      "D|/r/|1234|3",
      "S|/r/|5000000001256|1234574",
      "D|" + odd + "|5000000000000|1234567",
      "S|" + odd + "|5000000000007|1234568",
      "D|" + odd + "deep/|7|1",
      "D|" + longPath + "|10|2",
      "D|" + mimic + "|5|1",
      "X|/r/denied/|0|0",
      "D|/r/tab\\x09/|0|0",
  });
  // Compact lines have no separate subtree line: the subtree bytes are a fifth field on /r/ and
  // odd, and the subtree's file count does not appear. The denied directory looks just like an
  // empty one here.
  const std::vector<std::string> compact = Sorted({
      "C|/r/|1234|3|5000000001256",
      "C|" + odd + "|5000000000000|1234567|5000000000007",
      "C|" + odd + "deep/|7|1",
      "C|" + longPath + "|10|2",
      "C|" + mimic + "|5|1",
      "C|/r/denied/|0|0",
      "C|/r/tab\\x09/|0|0",
  });
  for (int mode : {1, 2, 3, 4, 0}) {
    for (bool masks : {false, true}) {
      const std::string text = MadeSavedText(mode, tree, masks);
      const ReportFileResult read = ParseSavedReport(text);
      ASSERT_TRUE(read.report) << mode << " line " << read.line;
      EXPECT_EQ(Described(*read.report), mode == 4 ? compact : trailed) << mode;
      EXPECT_EQ(WrittenAgain(*read.report), text) << mode;
      // The reader tells only the compact layout from the others, so files written in modes 0, 1,
      // 2 and 3 all come back as ByPath. They are still rewritten byte for byte, which means the
      // rows must keep the order of the file and not be sorted anew.
      EXPECT_EQ(read.report->Mode(), mode == 4 ? DisplayMode::Compact : DisplayMode::ByPath);
      EXPECT_EQ(read.report->Root(), "/r/");
      EXPECT_EQ(read.report->HasMaskSection(), masks);
      if (masks) {
        // The section names its masks by slot number, so the empty slot 2 must stay empty and "a
        // b" must stay in slot 3. The blank inside "a b" also has to be told from the padding
        // after a pattern.
        EXPECT_EQ(read.report->Masks(), (std::array<std::string, 5>{".log", "", "a b", "", ""}));
        EXPECT_EQ(read.report->MaskBytes(), (std::array<std::uint64_t, 5>{1234567, 0, 42, 0, 0}));
      }
    }
  }
}

// A report counted other than by default says how in a line after its records, which the
// reader takes and the writer writes again; one counted by default has none.
TEST(SavedReportReader, ReadsHowItsFilesWereCounted) {
  const std::vector<MadeDirectory> tree = {{"/r/", 10, 1}, {"/r/a/", 5, 2}};
  // All four combinations of the two flags are tried, each in a trailed and a compact layout and
  // with and without masks, since the counting line has to be found after either kind of record
  // and next to a mask section.
  for (const FileCounting counting : {FileCounting{true, false}, FileCounting{false, false},
                                      FileCounting{true, true}, FileCounting{false, true}}) {
    for (int mode : {1, 4}) {
      for (bool masks : {false, true}) {
        Report made(DisplayModeOf(mode), masks ? MaskTexts{".log", "", "", "", ""} : MaskTexts{},
                    counting);
        test::FeedTree(made, tree);
        made.Order();
        const std::string text = SavedAnalysisText(made);
        // Checked in both directions: the line must be there for any other counting and must be
        // absent for the default one.
        EXPECT_EQ(text.find("Counted: ") != std::string::npos, !(counting == FileCounting{}));
        const ReportFileResult read = ParseSavedReport(text);
        ASSERT_TRUE(read.report) << text;
        EXPECT_EQ(read.report->Counting(), counting) << text;
        EXPECT_EQ(WrittenAgain(*read.report), text);
      }
    }
  }
  const std::string record = "(           1)  [     1]  /a/  \r\n";
  const std::string counted = "Counted: allocated sizes and each file once\r\n";
  const struct {
    std::string text;
    std::uint64_t line;
  } refused[] = {{record + counted + record, 3},
                 {record + counted + counted, 3},
                 {record + "Counted: allocated sizes and each file twice\r\n", 2}};
  for (const auto& c : refused) {
    const ReportFileResult read = ParseSavedReport(c.text);
    EXPECT_FALSE(read.report) << c.text;
    EXPECT_EQ(read.line, c.line) << c.text;
  }
}

TEST(SavedReportReader, AllowsWhatTheFormatLeavesOpen) {
  const std::string mask1 =
      "Mask #1     Pattern : .log           Space (bytes) :             10\r\n";
  // In the compact case the path itself begins with something like figures, "/r/(1)  [2]  ", yet
  // only the last pair on the line counts, giving 5 bytes and 1 file. The title of a mask section
  // may be any text, as it is recognised by the empty line before it and the mask line after it. A
  // file with masks but no records still gives a report, with no lines.
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> records;
  } cases[] = {
      {"LF line ends, narrow fields, no line end at the end",
       "(1)  [1]  /a/  \n(2)  [1]  /a/**",
       {"D|/a/|1|1", "S|/a/|2|1"}},
      {"empty lines anywhere",
       "\r\n(           1)  [     1]  /a/  \r\n\r\n\r\n(           2)  [     1]  /b/  \r\n\r\n",
       {"D|/a/|1|1", "D|/b/|2|1"}},
      {"a compact path longer than its column, holding the separators",
       "/r/(1)  [2]  " + std::string(40, 'z') + "/(           5)  [     1]\r\n",
       {"C|/r/(1)  [2]  " + std::string(40, 'z') + "/|5|1"}},
      {"a mask section under any title",
       "(           1)  [     1]  /a/  \r\n\r\nRapport des masques\r\n" + mask1,
       {"D|/a/|1|1"}},
      {"an empty report with masks", "\r\n\r\nMoxTALLY File Mask Report.\r\n" + mask1, {}},
      {"a byte-order mark in front, trailing blanks trimmed",
       "\xEF\xBB\xBF(           1)  [     1]  /a/\r\n(           0)  [     0]  /a/b/  *Access "
       "Denied*\r\n(           2)  [     1]  /a/**\r\n",
       {"D|/a/|1|1", "X|/a/b/|0|0", "S|/a/|2|1"}},
  };
  for (const auto& c : cases) {
    const ReportFileResult read = ParseSavedReport(c.text);
    ASSERT_TRUE(read.report) << c.what << ": line " << read.line;
    EXPECT_EQ(Described(*read.report), Sorted(c.records)) << c.what;
  }
}

// Records of only part of a tree, or of trees side by side, are read with the directories
// above them named by their paths alone; a path held twice is two directories.
TEST(SavedReportReader, PartsOfTreesAndPathsHeldTwice) {
  const std::string text =
      "(           5)  [     1]  /srv/a/x/  \r\n"
      "(           6)  [     1]  /srv/b/  \r\n"
      "(           7)  [     2]  rel/  \r\n"
      "(           8)  [     1]  /srv/b/  \r\n";
  const ReportFileResult read = ParseSavedReport(text);
  ASSERT_TRUE(read.report) << read.line;
  // Only the four records come back as lines; /srv/ and /srv/a/, which exist just as parts of
  // paths, get none. The two /srv/b/ records keep their own figures, 6 and 8, instead of being
  // merged.
  EXPECT_EQ(Described(*read.report),
            Sorted({"D|/srv/a/x/|5|1", "D|/srv/b/|6|1", "D|/srv/b/|8|1", "D|rel/|7|2"}));
  EXPECT_EQ(WrittenAgain(*read.report), text);
  // The root is the directory common to all records. "rel/" shares no beginning with the /srv/
  // paths, so it is empty here, whereas the two records below have /srv/ in common. The files are
  // 1 + 1 + 2 + 1 = 5, with both /srv/b/ records counted.
  EXPECT_EQ(read.report->Root(), "");
  EXPECT_EQ(read.report->TotalFiles(), 5u);
  EXPECT_EQ(ParseSavedReport("(1)  [1]  /srv/a/x/  \r\n(2)  [1]  /srv/b/  \r\n").report->Root(),
            "/srv/");
}

// A report that starts again after its end (a second line of its root, as in a report
// concatenated with itself) is not a saved report: the line says where.
TEST(SavedReportReader, RefusesAReportThatStartsAgain) {
  const std::vector<MadeDirectory> tree = {{"/r/", 10, 1}, {"/r/a/", 5, 1}, {"/r/b/", 0, 0}};
  for (int mode : {1, 2, 3, 4}) {
    const std::string once = MadeSavedText(mode, tree);
    // Every line ends in a line feed, so this is the number of lines in one copy and the second
    // copy starts at lines + 1.
    const auto lines = static_cast<std::uint64_t>(std::count(once.begin(), once.end(), '\n'));
    const ReportFileResult twice = ParseSavedReport(once + once);
    EXPECT_FALSE(twice.report) << mode;
    EXPECT_EQ(twice.failure, ReportFileResult::Failure::NotSavedReport) << mode;
    // The second copy's root line: first in the path, unsorted and compact layouts.
    EXPECT_GT(twice.line, lines) << mode;
    // Sorted by size, the root's own line with 10 bytes comes after /r/b/ with 0 and /r/a/ with 5,
    // so the repeat shows up only some lines into the second copy. For mode 2 the test therefore
    // asks just for a line beyond the first copy.
    if (mode != 2) {
      EXPECT_EQ(twice.line, lines + 1) << mode;
    }
    // Behind the mask section, the copy is a record after the masks.
    const std::string withMasks = MadeSavedText(mode, tree, true);
    const ReportFileResult afterMasks = ParseSavedReport(withMasks + withMasks);
    EXPECT_FALSE(afterMasks.report);
    // This holds for mode 2 as well, because after a mask section any record is refused, whether
    // or not it is the root's.
    EXPECT_EQ(afterMasks.line,
              static_cast<std::uint64_t>(std::count(withMasks.begin(), withMasks.end(), '\n')) + 1);
  }
}

// Figures that add up past the largest sum, as a scan of huge sparse files writes them: read,
// their sums stopping at that figure, and written again as they were.
TEST(SavedReportReader, SumsPastTheLargestFigureStopThere) {
  // This is the largest 64-bit unsigned value, so adding even one more byte would wrap to 0 in
  // plain arithmetic.
  const std::string big = "(18,446,744,073,709,551,615)  [     1]  /r/  \r\n";
  const std::string one = "(           1)  [     1]  ";
  // In the "files" case the total would be that value plus 1 and must stop at kLargestSum. In the
  // last case three directory lines of one file each give 3, as subtree lines do not add to the
  // total.
  const struct {
    const char* what;
    std::string text;
    std::uint64_t totalFiles;
  } sums[] = {
      {"bytes", big + one + "/r/a/  \r\n", 2},
      {"files", "(           1)  [18446744073709551615]  /r/  \r\n" + one + "/r/a/  \r\n",
       kLargestSum},
      {"a path's subtree held twice",
       one + "/r/  \r\n" + one + "/r/x/  \r\n(18,446,744,073,709,551,615)  [     1]  /r/x/**\r\n" +
           one + "/r/x/  \r\n" + one + "/r/x/**\r\n",
       3},
  };
  for (const auto& c : sums) {
    SCOPED_TRACE(c.what);
    const ReportFileResult read = ParseSavedReport(c.text);
    ASSERT_TRUE(read.report) << "line " << read.line;
    EXPECT_EQ(read.report->TotalFiles(), c.totalFiles);
    // Only the computed sums stop at the limit; the figures of the single lines must survive
    // unchanged.
    EXPECT_EQ(WrittenAgain(*read.report), c.text);
  }
}

TEST(SavedReportReader, RefusesDamagedInputAtItsFirstBadLine) {
  const std::string good = "(           1)  [     1]  /a/  \r\n";
  const std::string masks = "\r\nMoxTALLY File Mask Report.\r\n";
  const std::string mask1 =
      "Mask #1     Pattern : x              Space (bytes) :              5\r\n";
  const std::string mask3 =
      "Mask #3     Pattern : y              Space (bytes) :              5\r\n";
  const struct {
    const char* what;
    std::string text;
    std::uint64_t line;
  } cases[] = {
      {"plain text", "hello\r\n", 1},
      {"an empty file", "", 1},
      {"only empty lines", "\r\n\r\n", 1},
      {"a record with another trailer", good + "(           1)  [     1]  /b/ *\r\n", 2},
      {"digits not grouped", "(1234)  [1]  /a/  \r\n", 1},
      {"a short group", "(1,23)  [1]  /a/  \r\n", 1},
      {"a leading comma", "(,123)  [1]  /a/  \r\n", 1},
      {"a trailing comma", "(1,234,)  [1]  /a/  \r\n", 1},
      {"a grouped file count", "(1)  [1,000]  /a/  \r\n", 1},
      {"a letter in the count", good + good + "(1)  [x]  /c/  \r\n", 3},
      {"one blank between the fields", "(1) [1]  /a/  \r\n", 1},
      {"a byte total beyond 64 bits", "(18,446,744,073,709,551,616)  [1]  /a/  \r\n", 1},
      {"no path", "(1)  [1]    \r\n", 1},
      {"a damaged compact line", "/a/                                     (  1)  [ x]\r\n", 1},
      {"a compact line with a stray bracket", "/a/(1)  [1]]\r\n", 1},
      {"binary data", good + good + std::string("ab\0cd\r\n", 7), 3},
      {"a bad mask total",
       good + masks + "Mask #1     Pattern : x              Space (bytes) :           1,2\r\n", 4},
      {"masks out of order", good + masks + mask3 + mask1, 3},
      {"mask 1 twice", good + masks + mask1 + mask1, 5},
      {"a record after the masks", good + masks + mask1 + good, 5},
      {"a title straight after the records", good + masks.substr(2) + mask1, 2},
      {"a title without masks", good + masks, 3},
      {"a path without its closing slash", good + "(           1)  [     1]  /b  \r\n", 2},
      {"a line that ends in LF among CR LF lines",
       good + "(           1)  [     1]  /b/  \n" + good + good, 2},
      {"a raw line break among CR LF lines", good + good + "(           1)  [     1]  /a\nb/  \r\n",
       3},
      {"a mask of ten bytes",
       good + masks + "Mask #1     Pattern : 0123456789     Space (bytes) :              5\r\n", 4},
  };
  for (const auto& c : cases) {
    const ReportFileResult read = ParseSavedReport(c.text);
    EXPECT_FALSE(read.report) << c.what;
    EXPECT_EQ(read.failure, ReportFileResult::Failure::NotSavedReport) << c.what;
    EXPECT_EQ(read.line, c.line) << c.what;
  }
}

}  // namespace
}  // namespace mox
