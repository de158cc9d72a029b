// The counting line of a saved analysis; see CountingLine.h.
#include "scan/formats/CountingLine.h"

namespace mox {
namespace {

// Writes a counting's description behind a fixed prefix and reads it back by comparing the text
// with the description of each combination of the two flags, so both directions share one wording.
constexpr std::string_view kCountedPrefix = "Counted: ";

}  // namespace

void AppendCountingLine(std::string& out, const FileCounting& counting) {
  if (counting == FileCounting{}) return;
  out.append(kCountedPrefix).append(counting.Description()).append("\r\n");
}

std::optional<FileCounting> ParseCountingLine(std::string_view line) {
  if (!line.starts_with(kCountedPrefix)) return std::nullopt;
  line.remove_prefix(kCountedPrefix.size());
  for (const bool linksOnce : {true, false}) {
    for (const bool allocatedBytes : {false, true}) {
      const FileCounting counting{linksOnce, allocatedBytes};
      // The match is exact, so further text after a description leaves the line unrecognized.
      if (line == counting.Description()) return counting;
    }
  }
  return std::nullopt;
}

}  // namespace mox
