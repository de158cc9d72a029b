// The layout of report lines, field by field, recording each field's position as it goes.
#include "scan/model/ReportLayout.h"

#include <algorithm>
#include <charconv>

#include "scan/model/DisplayMode.h"
#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

// Builds the text of report lines from their figures and path, both as shown (FormatLine) and as
// saved (AppendSavedRecord). The two share AppendTotals for the bracketed figures, so these look
// the same in either form. FiguresOf gets the figures from the model first. The positions noted
// while a line is written let ByteField, CountField and PathText cut it up later without parsing
// it.
constexpr size_t kPathColumnWidth = 80;
constexpr size_t kCompactPathColumnWidth = 40;
// A minimum, like the other widths: 999,999,999 takes 11 characters and is padded, while
// 1,288,490,188 takes 13 and pushes the rest of the line to the right.
constexpr size_t kBytesWidth = 12;
constexpr size_t kCountWidth = 6;
constexpr int kBytesDigits = 12;
constexpr int kCountDigits = 6;
constexpr int kColumnGapDigits = 3;  // ")  [" and "]  " between the fields
constexpr int kSubtreeMarkDigits = 2;

// Each trailer ends in two characters that PathText cuts off, so a trailer of another ending would
// change the path text.
constexpr std::string_view kDirectoryTrailer = "  ";
constexpr std::string_view kSubtreeTrailer = "}}";
constexpr std::string_view kSavedSubtreeTrailer = "**";
constexpr std::string_view kDeniedTrailer = "  *Access Denied*  ";

class LineWriter {
 public:
  explicit LineWriter(std::string& text) : text_(text) {}

  // Counted from the start of the string, not from where this writer began. The two agree only
  // when the string was empty at first.
  std::uint32_t Position() const { return static_cast<std::uint32_t>(text_.size()); }
  void Append(std::string_view s) { text_.append(s); }
  // A longer s is kept whole, with no blank after it.
  void AppendLeftAligned(std::string_view s, size_t width) {
    text_.append(s);
    if (s.size() < width) text_.append(width - s.size(), ' ');
  }
  // Appends s right-aligned in width; returns the field's length.
  std::uint32_t AppendRightAligned(std::string_view s, size_t width) {
    if (s.size() < width) text_.append(width - s.size(), ' ');
    text_.append(s);
    // The length includes the padding: "1,234" in a width of 12 gives 12.
    return static_cast<std::uint32_t>(s.size() < width ? width : s.size());
  }

 private:
  std::string& text_;
};

// Digits of value, without the allocation of a std::string.
struct Digits {
  // The largest 64-bit value has 20 digits, so text has room for any value. No NUL is written, and
  // the view below points into this object, so it must not outlive it.
  explicit Digits(std::uint64_t value)
      : length(static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text)) {}
  operator std::string_view() const { return {text, length}; }
  char text[24];
  size_t length;
};

// "(" bytes ")  [" count "]", recording both fields.
void AppendTotals(LineWriter& out, ReportLine& line, const LineFigures& figures) {
  // For 1234 bytes and 7 files at the start of a text, recordPos is 0, bytesPos 1, bytesLength 12,
  // countPos 17 and countLength 6, 24 characters in all.
  line.recordPos = out.Position();
  out.Append("(");
  line.bytesPos = out.Position();
  line.bytesLength = out.AppendRightAligned(GroupDigits(figures.bytes), kBytesWidth);
  out.Append(")  [");
  // The subtree total goes between the two recorded fields and has no position of its own. In a
  // long compact line ByteField thus still gives the directory's own bytes.
  if (figures.longCompact) {
    out.AppendRightAligned(GroupDigits(figures.subtreeBytes), kBytesWidth);
    out.Append("]  [");
  }
  line.countPos = out.Position();
  line.countLength = out.AppendRightAligned(Digits(figures.files), kCountWidth);
  out.Append("]");
}

}  // namespace

std::string_view TrailerOf(LineKind kind) {
  return kind == LineKind::Subtree  ? kSubtreeTrailer
         : kind == LineKind::Denied ? kDeniedTrailer
                                    : kDirectoryTrailer;
}

std::string_view SavedTrailerOf(LineKind kind) {
  return kind == LineKind::Subtree ? kSavedSubtreeTrailer : TrailerOf(kind);
}

// Appends what FormatLine puts between the two copies of the path in the path layout. The length
// is passed in because out may hold earlier text: after a path of 11 characters come 69 blanks.
void AppendPathLayoutMiddle(std::string& out, const LineFigures& figures, size_t pathLength) {
  if (pathLength < kPathColumnWidth) out.append(kPathColumnWidth - pathLength, ' ');
  ReportLine fields;
  LineWriter writer(out);
  AppendTotals(writer, fields, figures);
  writer.Append("  ");
}

LineFigures FiguresOf(const ReportModel& model, LineRef line, DisplayMode displayMode) {
  const ReportModel::Directory& d = model.At(line.Directory());
  LineFigures figures;
  if (line.IsSubtree()) {
    figures.kind = LineKind::Subtree;
    figures.bytes = d.subtreeBytes;
    figures.files = d.subtreeFiles;
    return figures;
  }
  figures.kind = LinesOf(model, line.Directory(), displayMode).ownKind;
  figures.bytes = d.ownBytes;
  figures.files = d.ownFiles;
  if (figures.kind == LineKind::Compact) {
    // For a model read from a saved report the flags decide, not the figures, so a line can stay
    // long although both totals are equal. Otherwise it is long only when they differ: 500 and 800
    // give the long form, 500 and 500 the short one.
    figures.longCompact = model.NameOrigin() == ReportModel::Origin::SavedReport
                              ? (d.flags & ReportModel::kReadSubtreeBytes) &&
                                    !(d.flags & ReportModel::kReadSubtreeLine)
                              : d.subtreeBytes != d.ownBytes;
    figures.subtreeBytes = d.subtreeBytes;
  }
  return figures;
}

void FormatLine(DisplayMode displayMode, const LineFigures& figures, std::string_view shownPath,
                ReportLine& line) {
  // Clearing first makes all positions count from the start of the line, and lets a caller use one
  // ReportLine for many lines.
  line.text.clear();
  line.kind = figures.kind;
  LineWriter out(line.text);
  if (figures.kind == LineKind::Compact) {
    out.AppendLeftAligned(shownPath, kCompactPathColumnWidth);
    AppendTotals(out, line, figures);
    line.pathTextPos = 0;
    return;
  }
  // With fields at their minimum widths, the path text starts at 25 in the size layout, one blank
  // before the path. In the path layout, with a path of up to 80 characters, it starts at 106, on
  // the path itself.
  const bool sizeLayout = UsesSizeLayout(displayMode);
  if (!sizeLayout) out.AppendLeftAligned(shownPath, kPathColumnWidth);
  AppendTotals(out, line, figures);
  out.Append(" ");
  // The size layout shows the blank in front of the path as part of the path text.
  if (sizeLayout) line.pathTextPos = out.Position();
  out.Append(" ");
  if (!sizeLayout) line.pathTextPos = out.Position();
  out.Append(shownPath);
  out.Append(TrailerOf(figures.kind));
}

ReportLine FormatLine(DisplayMode displayMode, const LineFigures& figures,
                      std::string_view shownPath) {
  ReportLine line;
  FormatLine(displayMode, figures, shownPath, line);
  return line;
}

// Needs no display mode, since kind alone tells the compact shape from the other. The record is
// added behind what out holds, without a line end.
void AppendSavedRecord(std::string& out, const LineFigures& figures, std::string_view shownPath) {
  ReportLine fields;  // positions only: the text goes straight to out
  LineWriter writer(out);
  if (figures.kind == LineKind::Compact) {
    writer.AppendLeftAligned(shownPath, kCompactPathColumnWidth);
    AppendTotals(writer, fields, figures);
    return;
  }
  AppendTotals(writer, fields, figures);
  writer.Append("  ");
  writer.Append(shownPath);
  writer.Append(SavedTrailerOf(figures.kind));
}

// The field comes with its padding blanks, as a view into line.text that ends with the line or its
// next formatting.
std::string_view ByteField(const ReportLine& line) {
  return std::string_view(line.text).substr(line.bytesPos, line.bytesLength);
}

std::string_view CountField(const ReportLine& line) {
  return std::string_view(line.text).substr(line.countPos, line.countLength);
}

std::string_view PathText(const ReportLine& line) {
  std::string_view text(line.text);
  if (line.kind == LineKind::Compact) return text;
  // Only the last two characters go, so a denied line's path text still ends in "*Access Denied*".
  return text.substr(line.pathTextPos, text.size() - 2 - line.pathTextPos);
}

WidestFigures WidestFiguresOf(const ReportModel& model) {
  return {GroupDigits(model.WidestBytes()), std::string(Digits(model.WidestFiles()))};
}

ReportColumns ColumnsFor(int digitWidth, int widestBytesWidth, int widestFilesWidth) {
  ReportColumns columns;
  // With digitWidth 8, widest bytes 120 and widest files 30, bytesRight is 120 (over 96),
  // countRight 120 + 24 + 48 = 192, subtreeMark 208 and pathLeft 216.
  columns.bytesRight = std::max(kBytesDigits * digitWidth, widestBytesWidth);
  columns.countRight = columns.bytesRight + kColumnGapDigits * digitWidth +
                       std::max(kCountDigits * digitWidth, widestFilesWidth);
  columns.subtreeMark = columns.countRight + kSubtreeMarkDigits * digitWidth;
  // Measured from countRight, so the subtree mark falls inside the gap before the path and does
  // not move it.
  columns.pathLeft = columns.countRight + kColumnGapDigits * digitWidth;
  return columns;
}

}  // namespace mox
