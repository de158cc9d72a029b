// A report file read back: a saved analysis (SavedReportReader.h) or an ncdu export
// (NcduExportReader.h), as a report the windows, the saved file and the comparison take
// (Report.h: its model, its rows in their order, its masks, sums and counting) and what the
// file was. A saved analysis keeps its lines as the file holds them, in the order and layout of
// the file, so that shown and saved again it gives back the file's bytes; an export is the
// report of a walk of the tree it describes, its lines sorted by path. ReportFileReader.h reads
// one from a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/model/Report.h"

namespace mox {

// What a report file is (or was read as).
enum class ReportFileFormat { SavedAnalysis, NcduExport };

class ReportFile {
 public:
  ReportFile(ReportFileFormat format, Report report, bool hasMaskSection)
      : format_(format), report_(std::move(report)), hasMaskSection_(hasMaskSection) {}
  ReportFile(ReportFile&&) = default;
  ReportFile& operator=(ReportFile&&) = default;

  ReportFileFormat Format() const { return format_; }
  const Report& Contents() const { return report_; }
  // The report, taken out of the file (which is left without one).
  Report TakeContents() && { return std::move(report_); }

  const ReportModel& Model() const { return report_.Model(); }
  // The lines in their order: a saved analysis's in the order of the file.
  const std::vector<LineRef>& Rows() const { return report_.Rows(); }
  // The display mode the lines are laid out in: a saved analysis's compact when they are,
  // by path otherwise.
  DisplayMode Mode() const { return report_.Mode(); }
  // The masks and their byte sums (a saved analysis's from its mask section; all empty when
  // it has none).
  const MaskTexts& Masks() const { return report_.Masks(); }
  const std::array<std::uint64_t, kMaskCount>& MaskBytes() const {
    return report_.Sums().maskBytes;
  }
  const FileCounting& Counting() const { return report_.Counting(); }
  bool HasMaskSection() const { return hasMaskSection_; }
  // The report of a walk that was stopped: a saved analysis that starts with
  // kPartialReportLine (SavedAnalysis.h).
  bool Partial() const { return report_.Stopped(); }
  // The files of all directories' own lines.
  std::uint64_t TotalFiles() const { return report_.Sums().shownFileCount; }
  // The directory the report was made of: the path of its shortest records, which every other
  // path starts with in a report of one walk (else what all paths start with). Empty when the
  // report has no records.
  std::string_view Root() const { return Model().Empty() ? std::string_view() : Model().Name(0); }

 private:
  ReportFileFormat format_;
  Report report_;
  bool hasMaskSection_;
};

struct ReportFileResult {
  enum class Failure {
    None,
    Unreadable,  // error holds the errno of the failed call
    // Neither a saved report nor an ncdu export. line: the first line that is not in the
    // saved report's format; reason: what was expected there.
    NotSavedReport,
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
