// A saved analysis read back: the file's records with their figures and paths, and its mask
// section. It reads what the desktop program's Save command and moxtally-report write, in
// every layout: the path, size and unsorted layouts save records of one shape, "(" bytes
// ")  [" files "]  " path and the trailer "  " (directory), "**" (subtree) or
// "  *Access Denied*  " (denied); the compact layout saves its lines whole, path first,
// padded to 40, then "(" own bytes ")  [" files "]" or "(" own ")  [" subtree "]  [" files "]".
//
// Lenient where the format leaves room: widths are minimum widths, so a number or path of any
// length reads right; CR LF line ends, or LF in a file that holds no CR LF at all; a last
// line without its line end; empty lines; any title line in front of the mask lines. Strict
// where a wrong reading would give wrong figures: each record must have its exact separators
// and trailer, numbers must be grouped as the report groups them and fit 64 bits, mask lines
// must follow their form in slot order, and nothing else may follow them. A file with a NUL
// byte is binary data and read no further. A path is kept exactly as written (a name with
// \xHH escapes keeps them), so the path of a record ends where its trailer begins.
//
// The report keeps the file's text and its records point into it, so reading a million
// lines costs one pass and no allocation per line. The comparison (ReportComparison.h) and,
// later, a window that shows a saved report read the records through Path().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Report.h"
#include "ReportLine.h"

namespace mox {

struct SavedRecord {
  LineKind kind = LineKind::Directory;
  bool hasSubtreeBytes = false;  // a compact line of a directory whose subdirectories hold bytes
  std::uint32_t pathLength = 0;
  std::uint64_t pathOffset = 0;    // into SavedReport::Text()
  std::uint64_t bytes = 0;         // own bytes; on a subtree record the subtree's bytes
  std::uint64_t files = 0;         // own files; on a subtree record the subtree's files
  std::uint64_t subtreeBytes = 0;  // set when hasSubtreeBytes
  std::uint64_t lineNumber = 0;    // 1-based, for messages
};

class SavedReport {
 public:
  SavedReport() = default;
  SavedReport(SavedReport&&) = default;
  SavedReport& operator=(SavedReport&&) = default;

  const std::string& Text() const { return text_; }
  const std::vector<SavedRecord>& Records() const { return records_; }
  std::string_view Path(const SavedRecord& record) const {
    return std::string_view(text_).substr(record.pathOffset, record.pathLength);
  }
  // Masks and their byte sums from the mask section; all empty when there is none.
  const std::array<std::string, kMaskCount>& Masks() const { return masks_; }
  const std::array<std::uint64_t, kMaskCount>& MaskBytes() const { return maskBytes_; }
  bool HasMaskSection() const { return hasMaskSection_; }
  // The directory the report was made of: the shortest path, which every other path starts
  // with in a report of one walk. Empty when the report has no records.
  std::string_view Root() const;

 private:
  friend class SavedReportParser;
  std::string text_;
  std::vector<SavedRecord> records_;
  std::array<std::string, kMaskCount> masks_;
  std::array<std::uint64_t, kMaskCount> maskBytes_{};
  bool hasMaskSection_ = false;
};

struct SavedReportResult {
  enum class Failure { None, Unreadable, NotSavedReport };
  std::optional<SavedReport> report;
  Failure failure = Failure::None;
  int error = 0;           // Unreadable: the errno of the failed call
  std::uint64_t line = 0;  // NotSavedReport: the first line that is not in the format
};

// Reads the saved analysis from its bytes.
SavedReportResult ParseSavedReport(std::string text);

// Reads the named file (a regular file, or a pipe read to its end). A NUL byte stops the
// reading at once, so a device of endless binary data is refused rather than read forever.
SavedReportResult ReadSavedReport(const std::string& fileName);

}  // namespace mox
