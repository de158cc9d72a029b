// A saved analysis read back into a report model (ReportModel.h): the tree of the directories
// its records name, each with the figures its lines hold, the lines in the order of the file,
// and its mask section. It reads what the desktop program's Save command and moxtally-report
// write, in every layout: the path, size and unsorted layouts save records of one shape, "("
// bytes ")  [" files "]  " path and the trailer "  " (directory), "**" (subtree) or
// "  *Access Denied*  " (denied); the compact layout saves its lines whole, path first,
// padded to 40, then "(" own bytes ")  [" files "]" or "(" own ")  [" subtree "]  [" files "]".
// Shown in a report window with its rows and Mode, and saved again, the model gives
// back the file's bytes.
//
// Lenient where the format leaves room: widths are minimum widths, so a number or path of any
// length reads right; CR LF line ends, or LF in a file that holds no CR LF at all; a last
// line without its line end; empty lines; any title line in front of the mask lines; the first
// line of a partial report (kPartialReportLine, SavedAnalysis.h); records
// of only part of a tree (the directories above them are then named by the paths alone). Strict
// where a wrong reading would give wrong figures: each record must have its exact separators
// and trailer and a path ending in '/', numbers must be grouped as the report groups them and
// fit 64 bits, mask lines must follow their form in slot order, and nothing else may follow
// them. The report's root (its shortest path) may have its lines once only: a second root line
// is a report starting again, as in a report concatenated with itself. Sums the report implies
// (all directories' bytes and files, and a path's figures where the report holds it twice)
// must fit 64 bits. A file with a NUL byte is binary data and read no further. A path is kept
// exactly as written (a name with \xHH escapes keeps them); a path the file holds twice (two
// names written alike) is two directories of that path.
//
// ReadSavedReport is the one way a program reads a report file: it tells a saved report from
// ncdu's JSON export by the file's first bytes (an export starts with '[', its version number
// and a comma) and reads an export through NcduExportReader.h into the same kind of report:
// its directories' figures counted from the export's files as a walk counts them, its lines
// those of a walk's report sorted by path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/model/ReportLayout.h"
#include "scan/model/ReportModel.h"
#include "scan/sinks/FileCounting.h"

namespace mox {

// What a report file was read as.
enum class ReportFileFormat { SavedAnalysis, NcduExport };

class SavedReport {
 public:
  SavedReport() = default;
  SavedReport(SavedReport&&) = default;
  SavedReport& operator=(SavedReport&&) = default;

  ReportFileFormat Format() const { return format_; }
  const ReportModel& Model() const { return model_; }
  // The lines in the order of the file.
  const std::vector<LineRef>& Rows() const { return rows_; }
  // The display mode the lines are laid out in: compact, or by path.
  DisplayMode Mode() const { return displayMode_; }
  // Masks and their byte sums from the mask section; all empty when there is none.
  const std::array<std::string, kMaskCount>& Masks() const { return masks_; }
  const std::array<std::uint64_t, kMaskCount>& MaskBytes() const { return maskBytes_; }
  bool HasMaskSection() const { return hasMaskSection_; }
  // The report of a walk that was stopped: the file starts with kPartialReportLine.
  bool Partial() const { return partial_; }
  // The files of all directories' own lines.
  std::uint64_t TotalFiles() const { return totalFiles_; }
  // The directory the report was made of: the path of its shortest records, which every other
  // path starts with in a report of one walk (else what all paths start with). Empty when the
  // report has no records.
  std::string_view Root() const { return model_.Empty() ? std::string_view() : model_.Name(0); }

 private:
  friend class SavedReportParser;
  friend class NcduExportParser;
  ReportFileFormat format_ = ReportFileFormat::SavedAnalysis;
  ReportModel model_{ReportModel::Origin::SavedReport};
  std::vector<LineRef> rows_;
  DisplayMode displayMode_ = DisplayMode::ByPath;
  std::array<std::string, kMaskCount> masks_;
  std::array<std::uint64_t, kMaskCount> maskBytes_{};
  bool hasMaskSection_ = false;
  bool partial_ = false;
  std::uint64_t totalFiles_ = 0;
};

struct SavedReportResult {
  enum class Failure {
    None,
    Unreadable,  // error holds the errno of the failed call
    // Neither a saved report nor an ncdu export. line: the first line that is not in the
    // saved report's format.
    NotSavedReport,
    // An ncdu export that breaks its format at offset (on line): reason says how.
    DamagedExport
  };
  std::optional<SavedReport> report;
  Failure failure = Failure::None;
  ReportFileFormat format = ReportFileFormat::SavedAnalysis;  // what the file was read as
  int error = 0;
  std::uint64_t line = 0;    // from 1
  std::uint64_t offset = 0;  // an export's byte offset, from 0
  std::string reason;
};

// Reads the saved analysis from its bytes. Throws std::bad_alloc when memory runs out.
SavedReportResult ParseSavedReport(std::string text);

// Reads the named file (a regular file, or a pipe read to its end): a saved report, or an ncdu
// export counted as counting says (a saved report holds its figures already). A NUL byte stops
// the reading of a saved report at once, and an export is refused at its first byte out of
// its format, so a device of endless binary data is refused rather than read forever.
SavedReportResult ReadSavedReport(const std::string& fileName, const FileCounting& counting = {});

// Why a read failed, for the user: "x.txt is neither a saved report nor an ncdu export (line
// 3)", "cannot read 'x.txt': No such file or directory".
std::string ReadFailureText(const std::string& fileName, const SavedReportResult& result);

}  // namespace mox
