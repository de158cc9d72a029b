// Reading a report file in the desktop program: every file the program reads as a report
// (File > Open Analysis..., File > Compare With Saved Report..., `moxtally FILE`, `moxtally
// --compare OLD NEW`, a file name typed in the path dialog) is read here, through the one
// reader of report files, LoadReportFile (ReportFileReader.h), on a thread of its own while
// the windows stay live (a BackgroundTask). The caller has locked the interface. Meanwhile the
// message bar says which file is read. The file may be a saved report or an ncdu export, whose
// files are counted and summed as a new scan's would be. A file that is neither, a damaged
// export, a file that cannot be read and memory that runs out get a message box that names
// the file and says why (the line, an export's byte offset, or the system's reason); the
// caller then opens no window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "scan/formats/ReportFileReader.h"
#include "scan/model/Report.h"

namespace mox {

struct ReadReportFile {
  // The report read, or null when it could not be (the message has been shown).
  std::shared_ptr<const ReportFile> report;
  // The main window was closed meanwhile: nothing may be touched, the program is ending.
  bool quit = false;
};

// What runs after the reading, on the same thread (a comparison): it must own what it touches,
// should end soon once stop is requested, and may throw std::bad_alloc, which is said as
// running out of memory.
using AfterReading = std::function<void(const std::shared_ptr<const ReportFile>& report,
                                        const std::stop_token& stop)>;

// Reads fileName. Then, on the same thread and while the windows still stay live, runs
// afterRead with the report when it was read. An export is counted as counting says when it is
// given (to match a report it is compared with).
ReadReportFile ReadReportFileLocked(const std::string& fileName, AfterReading afterRead = {},
                                    std::optional<FileCounting> counting = {});

// The report a window shows of a file read: its model, its lines in the order and layout of
// the file, its masks, sums (the files of its own lines) and counting.
std::shared_ptr<Report> ReportOfFile(const std::shared_ptr<const ReportFile>& saved);

// The text that says why a file was not read (what the message box shows).
std::string ReportReadMessage(const std::string& fileName, const ReportFileResult& result);
// The text that says memory ran out while fileName was read or compared.
std::string OutOfMemoryText(const std::string& fileName);

// The file's name without its folder, as the windows' titles show it (control bytes \xHH).
std::string ShownFileName(const std::string& fileName);

// The string-table text id with each "%s" replaced by the next of values, as they are.
std::string FormatResString(int id, std::initializer_list<std::string_view> values);

}  // namespace mox
