// Why a report file was not read, for the user; see ReportFile.h.
#include "scan/formats/ReportFile.h"

#include <cstring>

namespace mox {

// Words a failed read for the user, one text per kind of failure; None gives an empty string, and
// Unreadable falls out of the switch to the errno text at the end.
std::string ReadFailureText(const std::string& fileName, const ReportFileResult& result) {
  using Failure = ReportFileResult::Failure;
  const auto number = [](std::uint64_t value) { return std::to_string(value); };
  switch (result.failure) {
    case Failure::None:
      return {};
    case Failure::NotSavedReport:
      return fileName + " is neither a saved report nor an ncdu export (line " +
             number(result.line) + (result.reason.empty() ? "" : ": " + result.reason) + ")";
    case Failure::DamagedExport:
      return fileName + " is not a readable ncdu export: byte offset " + number(result.offset) +
             " (line " + number(result.line) + "): " + result.reason;
    case Failure::HoldsNoFiles:
      return fileName + " is a saved report, which holds its directories' figures but no files";
    case Failure::Unreadable:
      break;
  }
  return "cannot read '" + fileName + "': " + std::strerror(result.error);
}

}  // namespace mox
