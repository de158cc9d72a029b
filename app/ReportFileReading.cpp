// Reading a report file on a thread of its own; see ReportFileReading.h.
#include "app/ReportFileReading.h"

#include <cstring>
#include <new>

#include "app/BackgroundWork.h"
#include "app/MainFrame.h"
#include "app/SharedState.h"
#include "platform/dialogs/MessageBox.h"
#include "resources/resource.h"
#include "scan/model/TextHelpers.h"
#include "widgets/MessageBar.h"

namespace mox {

namespace {

// What the thread hands back; shared with it, since it may outlive the wait.
struct Outcome {
  // On success its report has been moved out; on failure it keeps the line, reason or error that
  // the message is made of.
  ReportFileResult read;
  // Null unless the reading succeeded, and null again when memory ran out afterwards.
  std::shared_ptr<const ReportFile> report;
  bool outOfMemory = false;
};

void ShowFailure(const std::string& text) {
  platform::MessageBox(g_mainFrame, text, std::string("MoxTALLY"),
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

// Goes through the pattern once from left to right and never searches the inserted text again, so
// a "%s" within a file name stays as it is: "%s: %s" with "a%s" and "b" gives "a%s: b". Marks left
// without a value are kept as text, and values left without a mark are dropped.
std::string FormatResString(int id, std::initializer_list<std::string_view> values) {
  const std::string pattern = LoadResString(id);
  std::string text;
  const std::string_view* next = values.begin();
  for (std::size_t at = 0; at < pattern.size();) {
    const std::size_t mark = pattern.find("%s", at);
    if (mark == std::string::npos || next == values.end()) {
      text.append(pattern, at, std::string::npos);
      break;
    }
    text.append(pattern, at, mark - at).append(*next++);
    at = mark + 2;
  }
  return text;
}

std::shared_ptr<Report> ReportOfFile(const std::shared_ptr<const ReportFile>& saved) {
  const Report& read = saved->Contents();
  return std::make_shared<Report>(read.SharedModel(), read.Rows(), read.Mode(), read.Masks(),
                                  read.Sums(), read.Stopped(), read.Counting());
}

std::string ShownFileName(const std::string& fileName) {
  // For "/home/ann/a.txt" the last slash is at 9, so the name starts at 10: "a.txt". A name
  // without a slash is taken whole.
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(fileName)
                                    : std::string_view(fileName).substr(slash + 1);
  return EscapeControlBytes(name);
}

std::string ReportReadMessage(const std::string& fileName, const ReportFileResult& result) {
  const std::string shown = EscapeControlBytes(fileName);
  const std::string line = std::to_string(result.line);
  switch (result.failure) {
    case ReportFileResult::Failure::NotSavedReport:  // the line, and what was expected there
      return FormatResString(IDS_NOT_A_SAVED_REPORT,
                             {shown, result.reason.empty() ? line : line + ": " + result.reason});
    case ReportFileResult::Failure::DamagedExport:
      return FormatResString(IDS_DAMAGED_EXPORT,
                             {shown, std::to_string(result.offset), line, result.reason});
    // Other failures carry a system error number, whose text is the reason.
    default:
      return FormatResString(IDS_CANNOT_READ_REPORT, {shown, std::strerror(result.error)});
  }
}

std::string OutOfMemoryText(const std::string& fileName) {
  return FormatResString(IDS_OUT_OF_MEMORY_READING, {EscapeControlBytes(fileName)});
}

ReadReportFile ReadReportFileLocked(const std::string& fileName, AfterReading afterRead,
                                    std::optional<FileCounting> countedAs) {
  std::string before;
  // The pane's present text is kept, to be put back once the reading ends.
  if (g_messageBar != nullptr) {
    before = g_messageBar->PaneText(1);
    g_messageBar->SetPaneText(1,
                              FormatResString(IDS_READING_REPORT, {EscapeControlBytes(fileName)}));
  }
  // An ncdu export's files are counted, and their masks summed, as a new scan's would be.
  const FileCounting counting = countedAs.value_or(CountingOf(g_settings));
  const MaskTexts masks = MasksOf(g_settings);
  // Held by the task as well as by this call, which returns on Quit without looking at the
  // outcome.
  const auto outcome = std::make_shared<Outcome>();
  // Everything is captured by value: the task uses the counting and masks read from the settings
  // before it started, and no local of this function.
  BackgroundTask reading([outcome, fileName, counting, masks,
                          afterRead = std::move(afterRead)](const std::stop_token& stop) {
    try {
      outcome->read = LoadReportFile(fileName, counting, masks);
      if (!outcome->read.report) return;
      outcome->report = std::make_shared<const ReportFile>(std::move(*outcome->read.report));
      outcome->read.report.reset();
      // The comparison is skipped once a stop is requested; the report stays set for it to read.
      if (afterRead && !stop.stop_requested()) afterRead(outcome->report, stop);
    } catch (const std::bad_alloc&) {
      // Memory may also run out in afterRead, when the report is already set; it is dropped so
      // that no half-finished result is handed on.
      outcome->report.reset();
      outcome->outOfMemory = true;
    }
  });
  const BackgroundEnd end = reading.PumpUntilDone();
  ReadReportFile result;
  // Comes before any use of the message bar, since the windows may be touched no more.
  if (end == BackgroundEnd::Quit) {
    result.quit = true;
    return result;
  }
  if (g_messageBar != nullptr) g_messageBar->SetPaneText(1, before);
  // Tested before the null report, which running out of memory leaves too, but without a failure
  // to describe.
  if (outcome->outOfMemory) {
    ShowFailure(OutOfMemoryText(fileName));
  } else if (!outcome->report) {
    ShowFailure(ReportReadMessage(fileName, outcome->read));
  } else {
    result.report = outcome->report;
  }
  return result;
}

}  // namespace mox
