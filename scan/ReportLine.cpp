// Builds report lines field by field, recording each field's position as it goes.
#include "ReportLine.h"

#include <algorithm>
#include <charconv>

#include "DisplayMode.h"
#include "TextHelpers.h"

namespace mox {
namespace {

// Builds the finished text of one report line from a path and its figures, with a builder for each
// sort of line. Directory, subtree and denied lines share BuildTrailedLine, while compact lines
// are put together without a trailer. Control bytes in the path are escaped before its length is
// used for padding. Field positions are noted during writing, and ByteField, CountField and
// PathText rely on them afterwards.
constexpr size_t kPathColumnWidth = 80;
constexpr size_t kCompactPathColumnWidth = 40;
constexpr size_t kBytesWidth = 12;
constexpr size_t kCountWidth = 6;

// Appends to the text of the ReportLine it was given, which must outlive it. Positions are byte
// offsets into that text.
class LineWriter {
 public:
  explicit LineWriter(ReportLine& line) : text_(line.text) {}

  std::uint32_t Position() const { return static_cast<std::uint32_t>(text_.size()); }
  void Append(std::string_view s) { text_.append(s); }
  void AppendLeftAligned(std::string_view s, size_t width) {
    text_.append(s);
    if (s.size() < width) text_.append(width - s.size(), ' ');
  }
  // Appends s right-aligned in width; returns the field's length.
  std::uint32_t AppendRightAligned(std::string_view s, size_t width) {
    if (s.size() < width) text_.append(width - s.size(), ' ');
    text_.append(s);
    // Padding is part of the length, so the field's start plus this length is its right end even
    // if the value overflows the width.
    return static_cast<std::uint32_t>(s.size() < width ? width : s.size());
  }

 private:
  std::string& text_;
};

// The path as lines show it: its control bytes escaped. Names without any (all but
// pathological ones) are used as they are, without a copy.
class ShownPath {
 public:
  // view_ refers either to the caller's path, which must then outlive this object, or to escaped_
  // inside it. Views taken from it end with it, and a copy would still look into the first
  // object's string.
  explicit ShownPath(std::string_view path) : view_(path) {
    if (HasControlBytes(path)) {
      escaped_ = EscapeControlBytes(path);
      view_ = escaped_;
    }
  }
  operator std::string_view() const { return view_; }

 private:
  std::string escaped_;
  std::string_view view_;
};

std::string Decimal(std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion always fits.
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "(" bytes ")  [" count "]", recording both fields.
void AppendTotals(LineWriter& out, ReportLine& line, std::uint64_t bytes, std::uint64_t count) {
  line.recordPos = out.Position();
  out.Append("(");
  line.bytesPos = out.Position();
  // A total wider than 12 characters moves the count to the right, which is why countPos is read
  // from the writer and not computed.
  line.bytesLength = out.AppendRightAligned(GroupDigits(bytes), kBytesWidth);
  out.Append(")  [");
  line.countPos = out.Position();
  line.countLength = out.AppendRightAligned(Decimal(count), kCountWidth);
  out.Append("]");
}

ReportLine BuildTrailedLine(int displayMode, LineKind kind, std::string_view name,
                            std::uint64_t bytes, std::uint64_t files) {
  // Kept as a named object because path views it until the last append.
  const ShownPath shown(name);
  const std::string_view path = shown;
  ReportLine line;
  line.kind = kind;
  // The layout decides only whether the padded path leads the line and where the path text starts;
  // totals, repeated path and trailer are the same in both.
  const bool sizeLayout = UsesSizeLayout(displayMode);
  std::string_view trailer = kind == LineKind::Subtree  ? "}}"
                             : kind == LineKind::Denied ? "  *Access Denied*  "
                                                        : "  ";
  // The length the line has unless a figure is wider than its column: a report keeps its
  // lines, so none holds room it does not use.
  line.text.reserve((sizeLayout ? 0 : std::max(kPathColumnWidth, path.size())) + 26 + path.size() +
                    trailer.size());
  // 26 in the reservation is "(" with 12, ")  [" with 6, "]" and two blanks. A directory path of
  // 10 bytes takes 80 + 26 + 10 + 2 = 118 in the path layout and 38 in the size layout.
  LineWriter out(line);
  if (!sizeLayout) out.AppendLeftAligned(path, kPathColumnWidth);
  AppendTotals(out, line, bytes, files);
  out.Append(" ");
  // The size layout shows the blank in front of the path as part of the path text.
  if (sizeLayout) line.pathTextPos = out.Position();
  out.Append(" ");
  if (!sizeLayout) line.pathTextPos = out.Position();
  out.Append(path);
  out.Append(trailer);
  return line;
}

}  // namespace

ReportLine BuildDirectoryLine(int displayMode, std::string_view path, std::uint64_t ownBytes,
                              std::uint64_t ownFiles) {
  if (!UsesCompactLayout(displayMode))
    return BuildTrailedLine(displayMode, LineKind::Directory, path, ownBytes, ownFiles);
  ReportLine line;
  line.kind = LineKind::Compact;
  LineWriter out(line);
  // The temporary ShownPath lives until this call returns, long enough for its text to be copied
  // into the line. pathTextPos is not set, as PathText does not use it for compact lines.
  out.AppendLeftAligned(ShownPath(path), kCompactPathColumnWidth);
  AppendTotals(out, line, ownBytes, ownFiles);
  return line;
}

ReportLine BuildSubtreeLine(int displayMode, std::string_view path, std::uint64_t subtreeBytes,
                            std::uint64_t subtreeFiles) {
  // The compact layout is not tested for here: such a mode would still give a line with a trailer.
  return BuildTrailedLine(displayMode, LineKind::Subtree, path, subtreeBytes, subtreeFiles);
}

ReportLine BuildDeniedLine(int displayMode, std::string_view path) {
  // A compact line has no place for the denied mark, so a denied directory reads like an empty
  // one, with 0 bytes and 0 files.
  if (UsesCompactLayout(displayMode)) return BuildDirectoryLine(displayMode, path, 0, 0);
  return BuildTrailedLine(displayMode, LineKind::Denied, path, 0, 0);
}

ReportLine BuildLongCompactLine(std::string_view path, std::uint64_t ownBytes,
                                std::uint64_t subtreeBytes, std::uint64_t ownFiles) {
  ReportLine line;
  line.kind = LineKind::Compact;
  LineWriter out(line);
  out.AppendLeftAligned(ShownPath(path), kCompactPathColumnWidth);
  // Written out here because AppendTotals has no second byte field. Only the own bytes and the
  // file count get positions, so ByteField gives the own bytes and not the subtree's.
  line.recordPos = out.Position();
  out.Append("(");
  line.bytesPos = out.Position();
  line.bytesLength = out.AppendRightAligned(GroupDigits(ownBytes), kBytesWidth);
  out.Append(")  [");
  out.AppendRightAligned(GroupDigits(subtreeBytes), kBytesWidth);
  out.Append("]  [");
  line.countPos = out.Position();
  line.countLength = out.AppendRightAligned(Decimal(ownFiles), kCountWidth);
  out.Append("]");
  return line;
}

std::string_view ByteField(const ReportLine& line) {
  return std::string_view(line.text).substr(line.bytesPos, line.bytesLength);
}

std::string_view CountField(const ReportLine& line) {
  return std::string_view(line.text).substr(line.countPos, line.countLength);
}

std::string_view PathText(const ReportLine& line) {
  std::string_view text(line.text);
  if (line.kind == LineKind::Compact) return text;
  // Drops the last two characters, which are the whole trailer of a directory or subtree line but
  // only the closing blanks of a denied one. The view points into line.text and lasts only while
  // that text is unchanged.
  return text.substr(line.pathTextPos, text.size() - 2 - line.pathTextPos);
}

}  // namespace mox
