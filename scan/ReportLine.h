// One line of a report: the text shown, saved and printed for a directory, built once in
// the layout of the report's display mode. The builder records where the byte total, the
// file count and the path text stand in the text, and which kind of line it is, so readers
// never cut fixed columns: a long path, a 13-digit byte total or a path containing "}}"
// reads back right. The path's control bytes are written as \xHH (EscapeControlBytes), so a
// name with a line break never splits the one line of its directory; the report window, the
// saved file and the printout all show the line's text.
//
// Layouts (widths are minimum widths; a longer field moves everything after it):
//   path layout (any mode but 2 and 4): path padded to 80, "(" bytes:12 ")  [" count:6 "]  "
//       path, then "  " (directory), "}}" (subtree) or "  *Access Denied*  " (denied)
//   size layout (mode 2): the same without the leading padded path
//   compact layout (mode 4): path padded to 40, "(" own:12 ")  [" count:6 "]", or, when
//       the subdirectories hold bytes, "(" own:12 ")  [" subtree:12 "]  [" count:6 "]"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mox {

enum class LineKind : std::uint8_t { Directory, Subtree, Denied, Compact };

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

// Directory line: the bytes and files held directly in the directory.
ReportLine BuildDirectoryLine(int displayMode, std::string_view path, std::uint64_t ownBytes,
                              std::uint64_t ownFiles);
// Subtree line: the totals of the directory and everything below it (not in mode 4).
ReportLine BuildSubtreeLine(int displayMode, std::string_view path, std::uint64_t subtreeBytes,
                            std::uint64_t subtreeFiles);
// Denied line: a directory whose listing could not be read; 0 bytes and 0 files.
ReportLine BuildDeniedLine(int displayMode, std::string_view path);
// Long compact line (mode 4 only): own bytes, subtree bytes and own files on one line.
ReportLine BuildLongCompactLine(std::string_view path, std::uint64_t ownBytes,
                                std::uint64_t subtreeBytes, std::uint64_t ownFiles);

// The fields a reader shows. Compact lines are shown whole, so their path text is the whole
// line; on other lines it runs to the end less the two-character trailer.
std::string_view ByteField(const ReportLine& line);
std::string_view CountField(const ReportLine& line);
std::string_view PathText(const ReportLine& line);

}  // namespace mox
