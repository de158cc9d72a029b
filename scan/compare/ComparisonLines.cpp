// A comparison's lines, field by field; see ComparisonLines.h.
#include "scan/compare/ComparisonLines.h"

#include <algorithm>

#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

// Turns a finished comparison into numbered rows that are built on request. The constructor fixes
// how many head and summary rows there are and measures the widest text of each number column, so
// any row can be aligned without reading the others. At maps a row to the roots line, a change or
// a summary line and fills the one shared line; AppendText calls it and pads the fields into
// columns.
constexpr std::size_t kNumberWidth = 15;
constexpr int kNumberDigits = 11;
constexpr int kColumnGapDigits = 2;

// The change with its sign; no sign when nothing changed.
std::string ChangeText(std::uint64_t from, std::uint64_t to) {
  // The values are unsigned, so the smaller is taken from the larger and the sign is set apart:
  // 12345 to 0 gives "-12,345".
  if (from == to) return "0";
  return (to > from ? "+" : "-") + GroupDigits(to > from ? to - from : from - to);
}

// The number right-aligned in its column: 15 wide, or as wide as the widest text of it.
void AppendColumn(std::string& out, const std::string& number, const std::string& widest) {
  // A number is never cut: "-12,345" gets 8 blanks in a column of 15, while a widest text of 17
  // makes the whole column 17.
  const std::size_t width = std::max(kNumberWidth, widest.size());
  if (number.size() < width) out.append(width - number.size(), ' ');
  out.append(number).append("  ");
}

std::string Count(std::uint64_t value) {
  return std::to_string(value);
}

void KeepWider(std::string& widest, std::string text) {
  if (text.size() > widest.size()) widest = std::move(text);
}

// The change column of a directory that could not be read.
constexpr std::string_view kUnreadable = "unreadable";

// A figure of one side: "-" where the directory is absent, "?" where it could not be read.
std::string FigureText(bool present, bool unreadable, std::uint64_t bytes) {
  // Absence is tested first, so a missing side shows "-" and not a zero figure.
  return !present ? "-" : unreadable ? "?" : GroupDigits(bytes);
}

}  // namespace

// The head row needs two known, different roots. The fourth summary row exists when fewer changes
// are listed than were found; Size() and the switch in At both rest on these counts.
ComparisonLines::ComparisonLines(const ReportComparison& comparison)
    : comparison_(comparison),
      headLines_(!comparison.oldRoot.empty() && !comparison.newRoot.empty() &&
                         comparison.oldRoot != comparison.newRoot
                     ? 1
                     : 0),
      summaryLines_(comparison.ListedChanges() < comparison.changedDirectories ? 4 : 3) {
  // The widest figures give the widest texts: grouped digits grow with the value.
  std::uint64_t amount = 0, older = 0, newer = 0;
  bool absentOld = false, absentNew = false, unreadable = false;
  for (const DirectoryChange& change : comparison.changes) {
    unreadable |= change.kind == ChangeKind::Unreadable;
    // An unreadable directory shows a word in place of its difference, so its amount must not
    // widen the column.
    if (change.kind != ChangeKind::Unreadable) amount = std::max(amount, change.Amount());
    older = std::max(older, change.oldBytes);
    newer = std::max(newer, change.newBytes);
    absentOld |= !change.InOld();
    absentNew |= !change.InNew();
  }
  const ComparisonSummary& summary = comparison.summary;
  // Measured from 0, the amount gets a "+", which is as wide as the "-" it may stand for. The
  // totals' difference is included because the total line shares the column.
  widestChange_ = ChangeText(0, std::max(amount, summary.oldBytes > summary.newBytes
                                                     ? summary.oldBytes - summary.newBytes
                                                     : summary.newBytes - summary.oldBytes));
  widestOld_ = GroupDigits(std::max(older, summary.oldBytes));
  widestNew_ = GroupDigits(std::max(newer, summary.newBytes));
  // The word has 10 characters, so it wins over "+999,999" but not over "+99,999,999".
  if (unreadable) KeepWider(widestChange_, std::string(kUnreadable));
  if (absentOld) KeepWider(widestOld_, "-");
  if (absentNew) KeepWider(widestNew_, "-");
}

const ComparisonLine& ComparisonLines::At(std::size_t row) {
  ComparisonLine& line = line_;
  // The line is reused from row to row; a field left from the row before would show up on a line
  // that does not set it. The row must be below Size(), as the last case below takes whatever
  // remains.
  line.changeText.clear();
  line.oldText.clear();
  line.newText.clear();
  line.text.clear();
  const std::vector<DirectoryChange>& changes = comparison_.changes;
  const ComparisonSummary& summary = comparison_.summary;
  if (row < headLines_) {
    line.kind = ComparisonLine::Kind::Roots;
    line.text =
        "Comparing " + comparison_.oldRoot + " (OLD) with " + comparison_.newRoot + " (NEW)";
    if (HasControlBytes(line.text)) line.text = EscapeControlBytes(line.text);
    return line;
  }
  // From here row counts from the first change. With a head line and 5 changes, row 6 becomes 5
  // and is the blank line, and row 7 is the total.
  row -= headLines_;
  if (row < changes.size()) {
    const DirectoryChange& change = changes[row];
    line.kind = ComparisonLine::Kind::Change;
    line.change = change.kind;
    const bool unreadable = change.kind == ChangeKind::Unreadable;
    line.changeText =
        unreadable ? std::string(kUnreadable) : ChangeText(change.oldBytes, change.newBytes);
    line.oldText = FigureText(change.InOld(), change.oldUnreadable, change.oldBytes);
    line.newText = FigureText(change.InNew(), change.newUnreadable, change.newBytes);
    // Asks ahead for the path data of rows 8 and 16 further on, which pays off when rows are read
    // in ascending order and changes nothing in the result.
    comparison_.ReadPathSoon(row);
    comparison_.AppendPath(line.text, change);
    // A report from elsewhere may hold a name's controls raw: they never reach the screen.
    if (HasControlBytes(line.text)) line.text = EscapeControlBytes(line.text);
    return line;
  }
  switch (row - changes.size()) {
    case 0:
      line.kind = ComparisonLine::Kind::Blank;
      break;
    case 1:
      line.kind = ComparisonLine::Kind::Total;
      // The totals sum the own bytes of all directories, so they hold when the list is cut short,
      // and need not equal the sum of the change lines when those show subtree figures.
      line.changeText = ChangeText(summary.oldBytes, summary.newBytes);
      line.oldText = GroupDigits(summary.oldBytes);
      line.newText = GroupDigits(summary.newBytes);
      line.text = "total";
      break;
    case 2:
      line.kind = ComparisonLine::Kind::Counts;
      line.text = "Directories: " + Count(summary.newDirectories) + " new, " +
                  Count(summary.vanishedDirectories) + " vanished, " +
                  Count(summary.grownDirectories) + " grown, " + Count(summary.shrunkDirectories) +
                  " shrunk";
      if (summary.unreadableDirectories > 0)
        line.text += ", " + Count(summary.unreadableDirectories) + " unreadable";
      break;
    // Reached when the constructor counted four summary rows.
    default:
      line.kind = ComparisonLine::Kind::Listed;
      line.text = "Listed: the " + Count(comparison_.ListedChanges()) + " largest of " +
                  Count(comparison_.changedDirectories) + " changes";
      break;
  }
  return line;
}

// Overwrites the shared line, so a reference obtained from At earlier now shows this row. Lines
// other than changes and totals have no number columns and start at the left edge.
void ComparisonLines::AppendText(std::size_t row, std::string& out) {
  const ComparisonLine& line = At(row);
  if (line.kind == ComparisonLine::Kind::Change || line.kind == ComparisonLine::Kind::Total) {
    AppendColumn(out, line.changeText, widestChange_);
    AppendColumn(out, line.oldText, widestOld_);
    AppendColumn(out, line.newText, widestNew_);
  }
  out.append(line.text).push_back('\n');
}

// With digits 8 wide, least is 88 and gap 16. Widest texts of 70, 100 and 60 and a mark of 40 give
// right edges 88, 204 and 308, markLeft 324 and pathLeft 380.
ComparisonColumns ComparisonColumnsFor(int digitWidth, int widestChangeWidth, int widestOldWidth,
                                       int widestNewWidth, int widestMarkWidth) {
  const int least = kNumberDigits * digitWidth;
  const int gap = kColumnGapDigits * digitWidth;
  ComparisonColumns columns;
  columns.changeRight = std::max(least, widestChangeWidth);
  columns.oldRight = columns.changeRight + gap + std::max(least, widestOldWidth);
  columns.newRight = columns.oldRight + gap + std::max(least, widestNewWidth);
  columns.markLeft = columns.newRight + gap;
  columns.pathLeft = columns.markLeft + widestMarkWidth + gap;
  return columns;
}

}  // namespace mox
