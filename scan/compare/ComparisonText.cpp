// Writing a comparison as text, line by line (ComparisonLines.h); see ComparisonText.h.
#include "scan/compare/ComparisonText.h"

#include "scan/compare/ComparisonLines.h"

namespace mox {
namespace {

// Gathers the comparison's rows in one buffer and hands it on whenever it reaches this size,
// always between lines, so a long comparison needs neither a write per line nor memory for the
// whole text.
constexpr size_t kFlushSize = 1 << 20;

}  // namespace

bool WriteComparisonText(const ReportComparison& comparison,
                         const std::function<bool(std::string_view)>& write) {
  std::string out;
  out.reserve(kFlushSize + 4096);
  ComparisonLines lines(comparison);
  for (size_t row = 0; row < lines.Size(); ++row) {
    lines.AppendText(row, out);
    if (out.size() >= kFlushSize) {
      // The piece is a view of out, valid until the clear below, so write must use or copy it
      // before returning.
      if (!write(out)) return false;
      out.clear();
    }
  }
  return write(out);
}

std::string ComparisonText(const ReportComparison& comparison) {
  std::string text;
  // The result can be ignored, as this callback always returns true.
  WriteComparisonText(comparison, [&](std::string_view piece) {
    text.append(piece);
    return true;
  });
  return text;
}

}  // namespace mox
