// The lines of a comparison of two reports (ReportComparison.h), field by field, made when
// they are read: what the headless command writes (ComparisonText.h) and what a comparison
// window and its printed pages draw in columns come from here, so they always agree.
//
// Where the reports' roots differ, a first line says which two are compared ("Comparing
// /mnt/backup/home/ (OLD) with /home/ (NEW)"). A change line holds the signed change ("+"
// grown, "-" shrunk), the old and the new bytes ("-" on the side where the directory is
// absent), each grouped like the report's numbers, and the path as the reports write it (a
// control byte that a report from elsewhere holds raw is written \xHH). The summary follows: an
// empty line, the total change with both reports' totals and the word "total", the numbers of new,
// vanished, grown and shrunk directories, and, when only the largest changes are listed, how many
// of them.
//
// As text, each number is right-aligned in its column, 15 wide or as wide as the widest text of
// that column, and followed by two blanks, so the columns stay aligned whatever the figures;
// every line ends with LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "scan/compare/ReportComparison.h"

namespace mox {

struct ComparisonLine {
  enum class Kind : std::uint8_t {
    Roots,   // the two roots compared, where they differ
    Change,  // one changed directory
    Blank,   // the empty line before the summary
    Total,   // the total change and both totals
    Counts,  // "Directories: ..."
    Listed   // "Listed: the N largest of M changes"
  };
  Kind kind = Kind::Change;
  ChangeKind change = ChangeKind::Grown;  // of a change line
  // The three number fields of a change or total line.
  std::string changeText, oldText, newText;
  // A change line's path, "total" on the total line, the whole text of a roots, counts or
  // listed line; empty on the blank line.
  std::string text;

  // What a window and a printed page show beside the path of a new or vanished directory
  // (the text has "-" in the absent column instead); empty for any other line.
  static constexpr std::string_view kNewMark = "new";
  static constexpr std::string_view kVanishedMark = "vanished";
  std::string_view Mark() const {
    if (kind != Kind::Change) return {};
    return change == ChangeKind::New        ? kNewMark
           : change == ChangeKind::Vanished ? kVanishedMark
                                            : std::string_view();
  }
};

class ComparisonLines {
 public:
  // The comparison must outlive the lines.
  explicit ComparisonLines(const ReportComparison& comparison);

  const ReportComparison& Comparison() const { return comparison_; }
  std::size_t Size() const { return headLines_ + comparison_.changes.size() + summaryLines_; }
  // The row's line; valid until the next call.
  const ComparisonLine& At(std::size_t row);
  // Appends the row's line as the command writes it, with its LF.
  void AppendText(std::size_t row, std::string& out);

  // The widest text of each number column, over every line.
  const std::string& WidestChange() const { return widestChange_; }
  const std::string& WidestOld() const { return widestOld_; }
  const std::string& WidestNew() const { return widestNew_; }

 private:
  const ReportComparison& comparison_;
  std::size_t headLines_;
  std::size_t summaryLines_;
  std::string widestChange_, widestOld_, widestNew_;
  ComparisonLine line_;
};

// Where a comparison line's fields are drawn, from the left edge of its text: the right edges
// of the change, the old and the new bytes, the left edges of the mark that names a new or
// vanished directory and of the path. Each number column is at least 11 digits wide
// ("+99,999,999"), widened to its widest text, with two digits between the columns and after
// the mark column.
struct ComparisonColumns {
  int changeRight = 0;
  int oldRight = 0;
  int newRight = 0;
  int markLeft = 0;
  int pathLeft = 0;
};
// digitWidth is the width of one digit; the others the widths of the widest texts of
// ComparisonLines and of the widest mark, all in the same units.
ComparisonColumns ComparisonColumnsFor(int digitWidth, int widestChangeWidth, int widestOldWidth,
                                       int widestNewWidth, int widestMarkWidth);

}  // namespace mox
