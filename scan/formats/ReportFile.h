// A report file read back: a saved analysis (SavedReportReader.h) or an ncdu export
// (NcduExportReader.h), as a report the windows, the saved file and the comparison take
// (Report.h: its fields and its model) with the order of its lines. A saved analysis keeps its
// lines as the file holds them, in the order and layout of the file, so that shown and saved
// again it gives back the file's bytes; an export is the report of a walk of the tree it
// describes, its lines sorted by path. ReportFileReader.h reads one from a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/model/Report.h"
#include "scan/model/ReportLayout.h"

namespace mox {

// What a report file is (or was read as).
enum class ReportFileFormat { SavedAnalysis, NcduExport };

class ReportFile {
 public:
  // report's fields hold the file's masks, mask sums and file count, and the display mode its
  // lines are laid out in; rows its lines in their order.
  ReportFile(ReportFileFormat format, Report report, std::vector<LineRef> rows, bool hasMaskSection)
      : format_(format),
        report_(std::move(report)),
        rows_(std::move(rows)),
        hasMaskSection_(hasMaskSection) {}
  ReportFile(ReportFile&&) = default;
  ReportFile& operator=(ReportFile&&) = default;

  ReportFileFormat Format() const { return format_; }
  const Report& Contents() const { return report_; }
  const ReportModel& Model() const { return report_.Model(); }
  const ReportFields& Fields() const { return report_.Fields(); }
  // The lines in their order: a saved analysis's in the order of the file.
  const std::vector<LineRef>& Rows() const { return rows_; }
  // The display mode the lines are laid out in: a saved analysis's 4 when they are compact,
  // 1 otherwise.
  int DisplayMode() const { return Fields().displayMode; }
  // The masks and their byte sums (a saved analysis's from its mask section; all empty when
  // it has none).
  const std::array<std::string, kMaskCount>& Masks() const { return Fields().masks; }
  const std::array<std::uint64_t, kMaskCount>& MaskBytes() const { return Fields().maskBytes; }
  bool HasMaskSection() const { return hasMaskSection_; }
  // The files of all directories' own lines.
  std::uint64_t TotalFiles() const { return Fields().shownFileCount; }
  // The directory the report was made of: the path of its shortest records, which every other
  // path starts with in a report of one walk (else what all paths start with). Empty when the
  // report has no records.
  std::string_view Root() const { return Model().Empty() ? std::string_view() : Model().Name(0); }

 private:
  ReportFileFormat format_;
  Report report_;
  std::vector<LineRef> rows_;
  bool hasMaskSection_;
};

struct ReportFileResult {
  enum class Failure {
    None,
    Unreadable,  // error holds the errno of the failed call
    // Neither a saved report nor an ncdu export. line: the first line that is not in the
    // saved report's format; reason: what was expected there.
    NotSavedReport,
    // line (a saved report) or offset (an export): the line or item whose figures take a sum
    // past 2^64 - 1
    SumsPastLimit,
    // An ncdu export that breaks its format at offset (on line): reason says how.
    DamagedExport,
    // A saved report where files were asked for: it holds its directories' figures only.
    HoldsNoFiles
  };
  std::optional<ReportFile> report;  // when it was read whole into a report file
  Failure failure = Failure::None;
  ReportFileFormat format = ReportFileFormat::SavedAnalysis;  // what the file was read as
  int error = 0;
  std::uint64_t line = 0;    // from 1
  std::uint64_t offset = 0;  // an export's byte offset, from 0
  std::string reason;
};

// Why a read failed, for the user: "x.txt is neither a saved report nor an ncdu export (line
// 3: expected a record: ...)", "cannot read 'x.txt': No such file or directory".
std::string ReadFailureText(const std::string& fileName, const ReportFileResult& result);

}  // namespace mox
