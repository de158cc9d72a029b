// The line of a saved analysis that says how its files were counted, written and read here
// alone: "Counted: " and the counting's description (FileCounting.h), after the last record and
// before the mask section, with CR LF, in a report counted other than by default (apparent
// sizes, each file once). A report counted by default has no such line, as saved reports had
// none before, so its bytes are those of any earlier build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scan/sinks/FileCounting.h"

namespace mox {

// Appends the line, or nothing for the default counting.
void AppendCountingLine(std::string& out, const FileCounting& counting);

// The counting a line (without its line end) names; unset when it is not such a line.
std::optional<FileCounting> ParseCountingLine(std::string_view line);

}  // namespace mox
