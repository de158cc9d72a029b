// The mask section that ends a saved analysis when mask 1 is set, written and read here alone:
//   an empty line, the title, and for each mask n (1 to kMaskCount) that is set
//   "Mask #n     Pattern : " the mask left-aligned in 10 "     Space (bytes) : " its byte sum
//   grouped and right-aligned in 14 (wider sums push nothing, they end the line).
// A mask is written as names are, its control bytes as \xHH, and its trailing blanks as \x20,
// so that the padding cannot take them: whatever a mask is, the reader reads it back (as it
// is written, as a name's escapes are kept).
// The desktop program's title comes from its string table; moxtally-report writes the same.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan/sinks/MaskLimits.h"

namespace mox {

constexpr std::string_view kMaskReportTitle = "MoxTALLY File Mask Report.";

// Appends the section (its lines ended with CR LF, after the CR LF CR LF that separates it from
// the records), or nothing when mask 1 is empty.
void AppendMaskSection(std::string& out, const std::array<std::string, kMaskCount>& masks,
                       const std::array<std::uint64_t, kMaskCount>& maskBytes,
                       std::string_view title = kMaskReportTitle);

// Reads one mask line (without its line end): slot is 1 to kMaskCount, mask its text as
// written (at most kMaxMaskLength bytes, an escape \xHH counting as the byte it stands for; not
// empty). False when the line is not in that form.
bool ParseMaskLine(std::string_view line, size_t& slot, std::string_view& mask,
                   std::uint64_t& bytes);

// True when line is where a mask section's first mask line would begin.
bool BeginsFirstMaskLine(std::string_view line);

}  // namespace mox
