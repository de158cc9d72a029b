// Writing a comparison as text; see ComparisonText.h.
#include "ComparisonText.h"

#include "TextHelpers.h"

namespace mox {
namespace {

constexpr size_t kNumberWidth = 15;
// Compared only after a whole line is added, so a piece can run past 1 MiB by part of its last
// line.
constexpr size_t kFlushSize = 1 << 20;

// A number right-aligned in its column, two blanks after it.
void AppendColumn(std::string& out, std::string_view sign, std::string_view number) {
  const size_t width = sign.size() + number.size();
  // The test keeps the unsigned subtraction from wrapping. "+" with a five-character number gets 9
  // blanks; a number wider than the column is written whole and shifts the rest of its line.
  if (width < kNumberWidth) out.append(kNumberWidth - width, ' ');
  out.append(sign).append(number).append("  ");
}

void AppendBytes(std::string& out, std::uint64_t bytes) {
  AppendColumn(out, "", GroupDigits(bytes));
}

// The change with its sign; no sign when nothing changed.
void AppendChange(std::string& out, std::uint64_t from, std::uint64_t to) {
  if (from == to) return AppendColumn(out, "", "0");
  // The smaller value is taken from the larger because both are unsigned: 500 to 200 gives "-" and
  // 300.
  AppendColumn(out, to > from ? "+" : "-", GroupDigits(to > from ? to - from : from - to));
}

std::string Count(std::uint64_t value) {
  return std::to_string(value);
}

}  // namespace

// Hands the text to write in pieces that end at a line end. Each view is valid only during its
// call, as the buffer is reused; a false from write ends the work at once, with earlier pieces
// already delivered.
bool WriteComparisonText(const ReportComparison& comparison,
                         const std::function<bool(std::string_view)>& write) {
  std::string out;
  out.reserve(kFlushSize + 4096);
  const std::vector<DirectoryChange>& changes = comparison.changes;
  for (size_t i = 0; i < changes.size(); ++i) {
    const DirectoryChange& change = changes[i];
    AppendChange(out, change.oldBytes, change.newBytes);
    // A lone "-" marks a directory missing from that report, as distinct from one present with 0
    // bytes.
    if (change.InOld())
      AppendBytes(out, change.oldBytes);
    else
      AppendColumn(out, "", "-");
    if (change.InNew())
      AppendBytes(out, change.newBytes);
    else
      AppendColumn(out, "", "-");
    const size_t pathStart = out.size();
    comparison.AppendPath(out, change);
    // A report from elsewhere may hold a name's controls raw: they never reach the terminal.
    const std::string_view path(out.data() + pathStart, out.size() - pathStart);
    if (HasControlBytes(path)) {
      // The escaped copy must exist before the resize, since path points into out's own buffer.
      std::string escaped = EscapeControlBytes(path);
      out.resize(pathStart);
      out.append(escaped);
    }
    out.push_back('\n');
    if (out.size() >= kFlushSize) {
      if (!write(out)) return false;
      out.clear();
    }
  }
  const ComparisonSummary& summary = comparison.summary;
  out.push_back('\n');
  AppendChange(out, summary.oldBytes, summary.newBytes);
  AppendBytes(out, summary.oldBytes);
  AppendBytes(out, summary.newBytes);
  out.append("total\n");
  out.append("Directories: ")
      .append(Count(summary.newDirectories))
      .append(" new, ")
      .append(Count(summary.vanishedDirectories))
      .append(" vanished, ")
      .append(Count(summary.grownDirectories))
      .append(" grown, ")
      .append(Count(summary.shrunkDirectories))
      .append(" shrunk\n");
  // With 100 changes kept of 250 counted, this adds "Listed: the 100 largest of 250 changes".
  if (comparison.changes.size() < comparison.changedDirectories)
    out.append("Listed: the ")
        .append(Count(comparison.changes.size()))
        .append(" largest of ")
        .append(Count(comparison.changedDirectories))
        .append(" changes\n");
  return write(out);
}

std::string ComparisonText(const ReportComparison& comparison) {
  std::string text;
  // The result can be ignored because this callback never returns false.
  WriteComparisonText(comparison, [&](std::string_view piece) {
    text.append(piece);
    return true;
  });
  return text;
}

}  // namespace mox
