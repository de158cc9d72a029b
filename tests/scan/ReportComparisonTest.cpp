// Comparing two reports: one table of trees before and after, each compared in every layout
// against every other, with and without a mask section, and as the walk's model against a saved
// one, down to the text written.
#include "scan/compare/ReportComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComparisonRows.h"
#include "ReportTestSupport.h"
#include "scan/compare/ComparisonLines.h"
#include "scan/compare/ComparisonText.h"
#include "scan/formats/SavedReportReader.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

using test::MadeDirectory;
using test::MadeSavedText;
using test::Row;
using test::Summary;

// Turns saved-report text into a report and fails the running test, naming the line, when the text
// does not parse. A function that returns a value cannot use ASSERT, so the check is an EXPECT and
// the test goes on after it.
ReportFile Read(const std::string& text) {
  ReportFileResult read = ParseSavedReport(text);
  EXPECT_TRUE(read.report) << "line " << read.line << " of\n" << text;
  // An empty report takes the place of one that failed to parse, since dereferencing the missing
  // result would be undefined behaviour. The comparison that follows then most likely fails as
  // well; the failure above it is the one to look at first.
  return read.report ? std::move(*read.report)
                     : ReportFile(ReportFileFormat::SavedAnalysis, Report(), false);
}

// Has to stand above kCases: both are initialised at run time, in the order they are written, and
// one case builds its paths from this string.
const std::string kLongName(100, 'q');

// One row of the table, filled in by position, so a new member belongs at the end with a default
// or the existing rows shift. Rows that have no unreadable directory, or whose text does not
// depend on the layout, leave out the last two members.
struct Case {
  const char* what;
  // Each directory is its path, its own bytes without those below it, its file count and, where
  // given, true for one that could not be read.
  std::vector<MadeDirectory> older, newer;
  CompareOptions options;
  // The whole output expected, compared byte for byte, padding and final newline included.
  std::string text;
  // Where the side that holds a directory that could not be read is compact, which does not
  // mark it (0 the older side, 1 the newer), the text then.
  int deniedSide = -1;
  // Without the mark, an unreadable directory is just one of 0 bytes. In the first case that uses
  // this, /r/locked/ going from 0 to 500 counts as grown. In the second, /r/a/ shrinks from 10 to
  // 0 and /r/b/ is merely new; the -10 outranks the +2 and, with top at 1, pushes it out, which
  // also brings the "Listed" line.
  std::string compactText = {};
};

// The expected rows run from the largest change to the smallest whatever the sign, ties in byte
// order of the path, and unreadable directories come last, outside the limit of top. In the first
// case /r/a/ at +30 precedes /r/gone/ at -30. Totals add up own bytes: 100+50+70+30+10+0 is 260
// before, 100+80+20+10+5 is 215 after. Empty directories that come or go get no row but are
// counted, hence 2 new and 2 vanished with one row for each kind.
const Case kCases[] = {
    {"grown, shrunk, new, vanished and unchanged directories",
     {{"/r/", 100, 1},
      {"/r/a/", 50, 2},
      {"/r/b/", 70, 1},
      {"/r/gone/", 30, 3},
      {"/r/same/", 10, 1},
      {"/r/emptygone/", 0, 0}},
     {{"/r/", 100, 1},
      {"/r/a/", 80, 3},
      {"/r/b/", 20, 1},
      {"/r/same/", 10, 2},  // other files, same bytes: unchanged
      {"/r/new/", 5, 1},
      {"/r/emptynew/", 0, 0}},
     {},
     "            -50               70               20  /r/b/\n"
     "            +30               50               80  /r/a/\n"
     "            -30               30                -  /r/gone/\n"
     "             +5                -                5  /r/new/\n"
     "\n"
     "            -45              260              215  total\n"
     "Directories: 2 new, 2 vanished, 1 grown, 1 shrunk\n"},
    {"names with blanks, brackets, braces, trailers and escapes; equal changes in byte order",
     {{"/r/", 1, 1},
      {"/r/my dir/", 10, 1},
      {"/r/[x] (1)/", 20, 1},
      {"/r/{a}}/", 30, 1},
      {"/r/{a}}/c/", 3, 1},
      {"/r/a**/", 40, 1},
      {"/r/ lead/", 5, 1},
      {"/r/tab\\x09name/", 7, 1},
      {"/r/x  *Access Denied*  y/", 9, 1},
      {"/r/\xc3\xa9/", 2, 1}},
     {{"/r/", 1, 1},
      {"/r/my dir/", 11, 1},
      {"/r/[x] (1)/", 21, 1},
      {"/r/{a}}/", 31, 1},
      {"/r/{a}}/c/", 4, 1},
      {"/r/a**/", 41, 1},
      {"/r/ lead/", 6, 1},
      {"/r/tab\\x09name/", 8, 1},
      {"/r/x  *Access Denied*  y/", 10, 1},
      {"/r/\xc3\xa9/", 3, 1}},
     {},
     Row("+1", "5", "6", "/r/ lead/") + Row("+1", "20", "21", "/r/[x] (1)/") +
         Row("+1", "40", "41", "/r/a**/") + Row("+1", "10", "11", "/r/my dir/") +
         Row("+1", "7", "8", "/r/tab\\x09name/") +
         Row("+1", "9", "10", "/r/x  *Access Denied*  y/") + Row("+1", "30", "31", "/r/{a}}/") +
         Row("+1", "3", "4", "/r/{a}}/c/") + Row("+1", "2", "3", "/r/\xc3\xa9/") +
         Summary("+9", "127", "136", "0 new, 0 vanished, 9 grown, 0 shrunk")},
    {"subtree totals where the report has them, own bytes elsewhere",
     {{"/r/", 10, 1}, {"/r/a/", 5, 1}, {"/r/a/b/", 1, 1}, {"/r/c/", 7, 1}},
     {{"/r/", 10, 1}, {"/r/a/", 5, 1}, {"/r/a/b/", 4, 1}, {"/r/c/", 6, 1}},
     {.subtree = true, .top = std::nullopt},
     Row("+3", "6", "9", "/r/a/") + Row("+3", "1", "4", "/r/a/b/") + Row("+2", "23", "25", "/r/") +
         Row("-1", "7", "6", "/r/c/") +
         Summary("+2", "23", "25", "0 new, 0 vanished, 3 grown, 1 shrunk")},
    {"only the largest changes",
     {{"/r/", 100, 1}, {"/r/a/", 50, 2}, {"/r/b/", 70, 1}, {"/r/gone/", 30, 3}},
     {{"/r/", 100, 1}, {"/r/a/", 80, 3}, {"/r/b/", 20, 1}, {"/r/new/", 5, 1}},
     {.subtree = false, .top = 2},
     Row("-50", "70", "20", "/r/b/") + Row("+30", "50", "80", "/r/a/") +
         Summary("-45", "250", "205", "1 new, 1 vanished, 1 grown, 1 shrunk") +
         "Listed: the 2 largest of 4 changes\n"},
    {"figures wider than their columns widen them, paths wider than theirs go on",
     {{"/r/", 5'000'000'000'000, 1'234'567}, {"/r/" + kLongName + "/", 1, 1}},
     {{"/r/", 9'999'999'999'999'999'999u, 7}, {"/r/" + kLongName + "/", 2, 1}},
     {},
     "+9,999,994,999,999,999,999  5,000,000,000,000   9,999,999,999,999,999,999  /r/\n"
     "                        +1                  1                           2  /r/" +
         kLongName + "/\n\n" +
         "+9,999,995,000,000,000,000  5,000,000,000,001  10,000,000,000,000,000,001  total\n" +
         "Directories: 0 new, 0 vanished, 2 grown, 0 shrunk\n"},
    {"a directory that could not be read, then could: unreadable, not grown",
     {{"/r/", 0, 0}, {"/r/locked/", 0, 0, true}},
     {{"/r/", 0, 0}, {"/r/locked/", 500, 2}},
     {},
     Row("unreadable", "?", "500", "/r/locked/") +
         Summary("+500", "0", "500", "0 new, 0 vanished, 0 grown, 0 shrunk, 1 unreadable"),
     0,
     Row("+500", "0", "500", "/r/locked/") +
         Summary("+500", "0", "500", "0 new, 0 vanished, 1 grown, 0 shrunk")},
    {"directories that could not be read any more, or new: unreadable, not shrunk or new",
     {{"/r/", 1, 1}, {"/r/a/", 10, 1}, {"/r/c/", 5, 1}},
     {{"/r/", 1, 1}, {"/r/a/", 0, 0, true}, {"/r/b/", 0, 0, true}, {"/r/c/", 7, 1}},
     {.subtree = false, .top = 1},
     Row("+2", "5", "7", "/r/c/") + Row("unreadable", "10", "?", "/r/a/") +
         Row("unreadable", "-", "?", "/r/b/") +
         Summary("-8", "16", "8", "0 new, 0 vanished, 1 grown, 0 shrunk, 2 unreadable"),
     1,
     Row("-10", "10", "0", "/r/a/") +
         Summary("-8", "16", "8", "1 new, 0 vanished, 1 grown, 1 shrunk") +
         "Listed: the 1 largest of 2 changes\n"},
    {"a path written twice counts once, with both figures",
     {{"/r/", 1, 1}, {"/r/n\\x0A/", 10, 1}, {"/r/n\\x0A/", 20, 1}},
     {{"/r/", 1, 1}, {"/r/n\\x0A/", 35, 2}},
     {},
     Row("+5", "30", "35", "/r/n\\x0A/") +
         Summary("+5", "31", "36", "0 new, 0 vanished, 1 grown, 0 shrunk")},
    {"a backup against its original: matched below their roots, named by NEW's paths",
     {{"/mnt/backup/r/", 1, 1}, {"/mnt/backup/r/a/", 2, 1}, {"/mnt/backup/r/gone/", 3, 1}},
     {{"/r/", 1, 1}, {"/r/a/", 4, 1}},
     {},
     "Comparing /mnt/backup/r/ (OLD) with /r/ (NEW)\n" + Row("-3", "3", "-", "/r/gone/") +
         Row("+2", "2", "4", "/r/a/") +
         Summary("-1", "6", "5", "0 new, 1 vanished, 1 grown, 0 shrunk")},
    {"sums past the largest figure stop there, a path written twice too",
     {{"/r/", 1, 1},
      {"/r/huge/", kLargestSum, 2},
      {"/r/b/", 10, 1},
      {"/r/t/", kLargestSum, 1},
      {"/r/t/", 5, 1}},
     {{"/r/", 1, 1}, {"/r/huge/", kLargestSum, 2}, {"/r/b/", 20, 1}, {"/r/t/", kLargestSum, 1}},
     {},
     // The columns as wide as their widest figure.
     "            +10                          10                          20  /r/b/\n\n"
     "              0  18,446,744,073,709,551,615  18,446,744,073,709,551,615  total\n"
     "Directories: 0 new, 0 vanished, 1 grown, 0 shrunk\n"},
    {"nothing changed",
     {{"/r/", 1, 1}, {"/r/a/", 2, 1}},
     {{"/r/", 1, 1}, {"/r/a/", 2, 1}},
     {},
     Summary("0", "3", "3", "0 new, 0 vanished, 0 grown, 0 shrunk")},
};

// The expected text is the same for all 16 pairs of layouts, except where a compact side loses the
// mark of an unreadable directory. What a layout does not store must therefore not show in the
// result.
TEST(ReportComparison, EveryCaseInEveryLayoutAgainstEveryOther) {
  for (const Case& c : kCases) {
    for (int oldMode = 1; oldMode <= 4; ++oldMode) {
      for (int newMode = 1; newMode <= 4; ++newMode) {
        // Exactly one side of each pair carries a mask section, and which one alternates: layouts
        // 1 and 1 add up to an even number, so the newer has it; 1 and 2 to an odd one, so the
        // older does. Either way it must leave the text unchanged.
        const bool masks = (oldMode + newMode) % 2 == 1;
        const ReportFile older = Read(MadeSavedText(oldMode, c.older, masks));
        const ReportFile newer = Read(MadeSavedText(newMode, c.newer, !masks));
        // Layout 4 is the compact one. Only the side that holds the unreadable directory matters,
        // and the default of -1 matches neither.
        const bool unmarked =
            (c.deniedSide == 0 && oldMode == 4) || (c.deniedSide == 1 && newMode == 4);
        EXPECT_EQ(ComparisonText(CompareReports(older.Model(), newer.Model(), c.options)),
                  unmarked ? c.compactText : c.text)
            << c.what << ", layout " << oldMode << " against " << newMode;
      }
      // The newer side as the walk hands it over, with no saved text between.
      const ReportFile older = Read(MadeSavedText(oldMode, c.older));
      const Report walked = test::MadeReport(1, c.newer);
      // A walk keeps the mark itself, so an unreadable directory on the newer side gives the
      // ordinary text here; only an older side saved in layout 4 can lose it.
      EXPECT_EQ(ComparisonText(CompareReports(older.Model(), walked.Model(), c.options)),
                c.deniedSide == 0 && oldMode == 4 ? c.compactText : c.text)
          << c.what << ", layout " << oldMode << " against a walk";
    }
  }
}

// A walk's names are bytes as listed: one with a control byte matches the saved report's
// escape of it.
TEST(ReportComparison, AWalksNamesMatchTheirEscapesInASavedReport) {
  // The doubled backslashes put the four characters \x09 in the saved text, where the walk below
  // has a single tab byte.
  const ReportFile saved =
      Read(MadeSavedText(3, {{"/r\\x09/", 1, 1}, {"/r\\x09/new\\x0Aline/", 5, 1}}));
  const Report walk = test::MadeReport(1, {{"/r\t/", 1, 1}, {"/r\t/new\nline/", 7, 1}});
  // The root's name holds a tab too. No "Comparing ... with ..." line is expected, so the two
  // spellings of the root must count as the same path, and the row shows the escaped one. The
  // totals are 1+5 and 1+7.
  EXPECT_EQ(ComparisonText(CompareReports(saved.Model(), walk.Model())),
            Row("+2", "5", "7", "/r\\x09/new\\x0Aline/") +
                Summary("+2", "6", "8", "0 new, 0 vanished, 1 grown, 0 shrunk"));
}

// Checks the comparison's data rather than its text, since the text shows no file counts.
TEST(ReportComparison, KeepsFilesAndKindsForAWindowToShow) {
  const std::vector<MadeDirectory> older = {{"/r/", 10, 1}, {"/r/a/", 5, 2}, {"/r/old/", 1, 1}};
  const std::vector<MadeDirectory> newer = {{"/r/", 10, 1}, {"/r/a/", 9, 4}, {"/r/new/", 2, 3}};
  const ReportFile path = Read(MadeSavedText(1, older)), compact = Read(MadeSavedText(4, newer));
  const ReportComparison own = CompareReports(path.Model(), compact.Model());
  // The lines below index three changes, so the test stops here if there are fewer: /r/a/ at +4,
  // /r/new/ at +2 and /r/old/ at -1. The root is the one directory left unchanged.
  ASSERT_EQ(own.changes.size(), 3u);
  std::string shown;
  own.AppendPath(shown, own.changes[0]);
  EXPECT_EQ(shown, "/r/a/");
  EXPECT_EQ(own.changes[0].kind, ChangeKind::Grown);
  EXPECT_EQ(own.changes[0].oldFiles, 2u);
  EXPECT_EQ(own.changes[0].newFiles, 4u);
  EXPECT_EQ(own.changes[1].kind, ChangeKind::New);
  // A side that lacks the directory has no file count at all.
  EXPECT_FALSE(own.changes[1].oldFiles);
  EXPECT_EQ(own.changes[2].kind, ChangeKind::Vanished);
  EXPECT_FALSE(own.changes[2].newFiles);
  EXPECT_EQ(own.summary.unchangedDirectories, 1u);

  // Subtree figures: the subtree line's file count; a long compact line holds none.
  const ReportComparison subtree =
      CompareReports(path.Model(), compact.Model(), {.subtree = true, .top = std::nullopt});
  // AppendPath adds to the string it is given, so the earlier path has to go first.
  shown.clear();
  subtree.AppendPath(shown, subtree.changes[0]);
  // With subtree figures the root leads: 10+5+1 is 16 before and 10+9+2 is 21 after, a change of
  // +5 against the +4 of /r/a/. Its old file count is likewise the sum 1+2+1.
  ASSERT_EQ(shown, "/r/");
  EXPECT_EQ(subtree.changes[0].oldFiles, 4u);
  EXPECT_FALSE(subtree.changes[0].newFiles);
}

// The fields a window draws are the text's own: each line's fields give back its text, the
// widest texts include the totals and "-", and the columns widen to them.
TEST(ReportComparison, LinesGiveTheFieldsOfTheTextAndTheirWidestTexts) {
  const Case& c = kCases[0];
  const ReportFile older = Read(MadeSavedText(1, c.older)), newer = Read(MadeSavedText(1, c.newer));
  const ReportComparison comparison = CompareReports(older.Model(), newer.Model());
  ComparisonLines lines(comparison);
  // Four changes, then the blank line, the totals and the counts. This case has neither a line
  // naming two roots nor a "Listed" line, which would alter the number.
  ASSERT_EQ(lines.Size(), comparison.changes.size() + 3);
  std::string text;
  for (std::size_t row = 0; row < lines.Size(); ++row) lines.AppendText(row, text);
  EXPECT_EQ(text, c.text);
  using Kind = ComparisonLine::Kind;
  // Third by size of change, after -50 and +30.
  const ComparisonLine& gone = lines.At(2);
  EXPECT_EQ(gone.kind, Kind::Change);
  EXPECT_EQ(gone.change, ChangeKind::Vanished);
  // The fields come without the padding of the text, and "-" stands for the side where the
  // directory is absent.
  EXPECT_EQ(gone.changeText + "|" + gone.oldText + "|" + gone.newText + "|" + gone.text,
            "-30|30|-|/r/gone/");
  EXPECT_EQ(lines.At(4).kind, Kind::Blank);
  EXPECT_EQ(lines.At(5).kind, Kind::Total);
  EXPECT_EQ(lines.At(5).text, "total");
  EXPECT_EQ(lines.At(6).kind, Kind::Counts);
  // Every change here, the total's -45 included, is three characters long, so only the length is
  // checked and not which of them is returned.
  EXPECT_EQ(lines.WidestChange().size(), 3u);  // "-50", a width only
  // The widest figures of both sides come from the totals; the rows reach two digits at most.
  EXPECT_EQ(lines.WidestOld(), "260");
  EXPECT_EQ(lines.WidestNew(), "215");

  // Widths of 30 fit in the columns' least widths, so these edges are the narrowest layout.
  const ComparisonColumns narrow = ComparisonColumnsFor(10, 30, 30, 30, 80);
  EXPECT_EQ(narrow.changeRight, 110);
  EXPECT_EQ(narrow.oldRight, 240);
  EXPECT_EQ(narrow.newRight, 370);
  EXPECT_EQ(narrow.markLeft, 390);
  EXPECT_EQ(narrow.pathLeft, 490);
  // A change 200 wide passes the least edge of 110 and sets the edge itself. The path moves right
  // by the same 90, from 490 to 580.
  const ComparisonColumns wide = ComparisonColumnsFor(10, 200, 30, 30, 80);
  EXPECT_EQ(wide.changeRight, 200);
  EXPECT_EQ(wide.pathLeft, 580);
}

}  // namespace
}  // namespace mox
