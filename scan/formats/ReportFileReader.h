// The one way a program reads a report file: it tells a saved report (SavedReportReader.h)
// from ncdu's JSON export (NcduExportReader.h) by the file's first bytes (an export starts with
// '[', its version number and a comma), and reads it in one of two ways:
//   LoadReportFile  into a report file (ReportFile.h), as the windows, the saved file and the
//                   comparison take it: a saved report as its file holds it; an export as the
//                   report of a walk of its tree, counted with the given counting and masks,
//                   its lines sorted by path.
//   FeedReportFile  as a source of the calls a walk makes, into any sinks (ReportSink.h,
//                   FileSink.h), so that whatever consumes a walk consumes the file: an export
//                   item by item as it streams in, counted with the given counting and masks;
//                   a saved report, once read, directory by directory in depth-first order,
//                   each record with its own figures and its subtree's as a walk adds them up,
//                   the file's mask sums in the sink's sums. A saved report holds no file names
//                   to match other masks against nor files to count again: what it was made
//                   with is its own, so the report file stays in the result, for its masks,
//                   its counting and whether it was stopped.
//
// The file is a regular file or a pipe read to its end. A NUL byte stops the reading of a
// saved report at once, and an export is refused at its first byte out of its format, so a
// device of endless binary data is refused rather than read forever. Both throw std::bad_alloc
// when memory runs out.
#pragma once

#include <string>

#include "scan/formats/ReportFile.h"
#include "scan/sinks/FileCounting.h"
#include "scan/sinks/FileSink.h"
#include "scan/sinks/MaskLimits.h"
#include "scan/sinks/ReportSink.h"

namespace mox {

ReportFileResult LoadReportFile(const std::string& fileName, const FileCounting& counting = {},
                                const MaskTexts& masks = {});

// With files given, a saved report (which holds no files) is refused with HoldsNoFiles, and
// no sink hears of it.
ReportFileResult FeedReportFile(const std::string& fileName, ReportSink& report,
                                const MaskTexts& masks, const FileCounting& counting,
                                FileSink* files = nullptr);
// A report file read already, as a source: its directories as above, its mask sums.
void FeedReportFile(const ReportFile& file, ReportSink& report);

}  // namespace mox
