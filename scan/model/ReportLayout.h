// The one layout of a report's lines: which lines a directory has in a display mode, the text
// of a line (with the positions of its fields, so no reader cuts fixed columns), the record the
// saved file holds for it, and the columns in which the report window and the printed report
// draw the fields. The line's text is made here when it is needed, from the directory's
// figures and its path as lines show it (control bytes as \xHH); nothing keeps it.
//
// Layouts (widths are minimum widths; a wider field moves everything after it):
//   path layout (any mode but 2, 4 and largest first): path padded to 80, "(" bytes:12
//       ")  [" count:6 "]  " path, then "  " (directory), "}}" (subtree) or
//       "  *Access Denied*  " (denied)
//   size layout (mode 2 and largest first): the same without the leading padded path
//   compact layout (mode 4): path padded to 40, "(" own:12 ")  [" count:6 "]", or, when
//       the subdirectories hold bytes, "(" own:12 ")  [" subtree:12 "]  [" count:6 "]"
// The saved record of a line is its text from the "(" of its byte total, with a subtree
// line's "}}" written "**"; a compact line is saved whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/model/DisplayMode.h"
#include "scan/model/ReportModel.h"

namespace mox {

enum class LineKind : std::uint8_t { Directory, Subtree, Denied, Compact };

// One line of a report: a directory and which of its lines (its own, or its subtree line).
class LineRef {
 public:
  LineRef() = default;
  static LineRef Own(DirectoryIndex directory) { return LineRef(directory << 1); }
  static LineRef Subtree(DirectoryIndex directory) { return LineRef(directory << 1 | 1); }
  DirectoryIndex Directory() const { return bits_ >> 1; }
  bool IsSubtree() const { return (bits_ & 1) != 0; }
  bool operator==(const LineRef&) const = default;

 private:
  explicit LineRef(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

// The lines a directory has in a display mode: its own line (a directory, denied or compact
// line; none for a directory a saved report only names in the paths below it), and a subtree
// line where its subdirectories hold bytes (never in the compact layout, whose long line shows
// the subtree bytes instead). A saved report's directories have the lines the file held.
struct DirectoryLines {
  bool own = false;
  LineKind ownKind = LineKind::Directory;
  bool subtree = false;
};
inline DirectoryLines LinesOf(const ReportModel& model, DirectoryIndex directory,
                              DisplayMode displayMode) {
  const ReportModel::Directory& d = model.At(directory);
  DirectoryLines lines;
  const bool denied = (d.flags & ReportModel::kDenied) != 0;
  if (model.NameOrigin() == ReportModel::Origin::SavedReport) {
    lines.own = (d.flags & ReportModel::kReadOwnLine) != 0;
    lines.ownKind = (d.flags & ReportModel::kReadCompactLine) ? LineKind::Compact
                    : denied                                  ? LineKind::Denied
                                                              : LineKind::Directory;
    lines.subtree = (d.flags & ReportModel::kReadSubtreeLine) != 0;
    return lines;
  }
  lines.own = (d.flags & ReportModel::kFinished) != 0;
  const bool compact = UsesCompactLayout(displayMode);
  lines.ownKind = compact ? LineKind::Compact : denied ? LineKind::Denied : LineKind::Directory;
  lines.subtree = lines.own && !compact && !denied && d.subtreeBytes != d.ownBytes;
  return lines;
}

// What a line shows.
struct LineFigures {
  LineKind kind = LineKind::Directory;
  std::uint64_t bytes = 0;   // own bytes; on a subtree line the subtree's bytes
  std::uint64_t files = 0;   // own files; on a subtree line the subtree's files
  bool longCompact = false;  // a compact line that shows the subtree's bytes too
  std::uint64_t subtreeBytes = 0;
};
LineFigures FiguresOf(const ReportModel& model, LineRef line, DisplayMode displayMode);

// A line's text with the positions of its fields.
struct ReportLine {
  std::string text;
  LineKind kind = LineKind::Directory;
  std::uint32_t recordPos = 0;  // the "(" of the byte total: where a saved record begins
  std::uint32_t bytesPos = 0;   // the byte total, right-aligned (own bytes on compact lines)
  std::uint32_t bytesLength = 0;
  std::uint32_t countPos = 0;  // the file count, right-aligned
  std::uint32_t countLength = 0;
  std::uint32_t pathTextPos = 0;  // the path text a reader shows (size layout: one blank first)
};

// Makes the text of a line of figures in the display mode's layout; shownPath is the
// directory's path as lines show it.
void FormatLine(DisplayMode displayMode, const LineFigures& figures, std::string_view shownPath,
                ReportLine& line);
ReportLine FormatLine(DisplayMode displayMode, const LineFigures& figures,
                      std::string_view shownPath);

// The path layout's text between the leading path (of pathLength bytes) and the path repeated:
// the padding to column 80 and "(" bytes ")  [" count "]  ".
void AppendPathLayoutMiddle(std::string& out, const LineFigures& figures, size_t pathLength);
// What follows the repeated path: "  ", "}}" or "  *Access Denied*  ".
std::string_view TrailerOf(LineKind kind);
// What ends a saved record: as TrailerOf, but "**" for a subtree line.
std::string_view SavedTrailerOf(LineKind kind);

// Appends the line's saved record, without its line end.
void AppendSavedRecord(std::string& out, const LineFigures& figures, std::string_view shownPath);

// The fields a reader shows. Compact lines are shown whole, so their path text is the whole
// line; on other lines it runs to the end less the two-character trailer.
std::string_view ByteField(const ReportLine& line);
std::string_view CountField(const ReportLine& line);
std::string_view PathText(const ReportLine& line);

// The widest byte total and file count a report's lines show, as text.
struct WidestFigures {
  std::string bytes;
  std::string files;
};
WidestFigures WidestFiguresOf(const ReportModel& model);

// Where a line's fields are drawn, from the left edge of its text: the right edges of the byte
// total and the file count, the left edges of the subtree mark and the path text. The byte
// column is 12 digits wide and the count column 6, each widened to the widest figure of the
// report, with 3 digits between the columns: figures that fit their fields keep the columns
// at 12, 21, 23 and 24 digits.
struct ReportColumns {
  int bytesRight = 0;
  int countRight = 0;
  int subtreeMark = 0;
  int pathLeft = 0;
};
// digitWidth is the width of one digit; widestBytesWidth and widestFilesWidth the widths of
// the texts of WidestFiguresOf, all in the same units (pixels or device units).
ReportColumns ColumnsFor(int digitWidth, int widestBytesWidth, int widestFilesWidth);

}  // namespace mox
