// The mask section of a saved analysis; see MaskSection.h.
#include "scan/formats/MaskSection.h"

#include <cctype>
#include <cstdio>

#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

// Lays out the masks and their byte sums as labelled lines and takes such lines apart again.
// Writer and parser share the labels, so the blanks inside them are part of the format. The writer
// escapes a mask's trailing blanks, which lets the parser strip the column padding without losing
// any of the mask.
constexpr std::string_view kMaskPrefix = "Mask #";
constexpr std::string_view kPatternLabel = "     Pattern : ";
constexpr std::string_view kSpaceLabel = "     Space (bytes) : ";
constexpr int kPatternWidth = 10;
constexpr int kSpaceWidth = 14;

// The mask as the section writes it: control bytes and trailing blanks escaped.
std::string WrittenMask(std::string_view mask) {
  // For blanks alone the search gives npos, and adding 1 wraps it to 0. A mask of "a" and two
  // blanks keeps 1 byte and is written a\x20\x20.
  const size_t kept = mask.find_last_not_of(' ') + 1;  // 0 for a mask of blanks
  std::string written = EscapeControlBytes(mask.substr(0, kept));
  for (size_t i = kept; i < mask.size(); ++i) written.append("\\x20");
  return written;
}

// The bytes a written mask stands for: each \xHH escape one.
size_t BytesOfWritten(std::string_view mask) {
  size_t bytes = 0;
  for (size_t at = 0; at < mask.size(); ++bytes) {
    // The size test comes before the digits are read, so a cut-off \x2 at the end counts as three
    // plain bytes.
    const bool escape = mask.substr(at, 2) == "\\x" && at + 4 <= mask.size() &&
                        std::isxdigit(static_cast<unsigned char>(mask[at + 2])) &&
                        std::isxdigit(static_cast<unsigned char>(mask[at + 3]));
    at += escape ? 4 : 1;
  }
  return bytes;
}

}  // namespace

void AppendMaskSection(std::string& out, const std::array<std::string, kMaskCount>& masks,
                       const std::array<std::uint64_t, kMaskCount>& maskBytes,
                       std::string_view title) {
  // BeginsFirstMaskLine recognizes a section by its line for mask 1, so without that mask nothing
  // is written, even if later ones are set.
  if (masks[0].empty()) return;
  out.append("\r\n\r\n").append(title).append("\r\n");
  for (size_t slot = 0; slot < kMaskCount; ++slot) {
    if (masks[slot].empty()) continue;
    char line[128];
    const int n = std::snprintf(
        line, sizeof line, "%.*s%zu%.*s%-*s%.*s%*s\r\n", static_cast<int>(kMaskPrefix.size()),
        kMaskPrefix.data(), slot + 1, static_cast<int>(kPatternLabel.size()), kPatternLabel.data(),
        kPatternWidth, WrittenMask(masks[slot]).c_str(), static_cast<int>(kSpaceLabel.size()),
        kSpaceLabel.data(), kSpaceWidth, GroupDigits(maskBytes[slot]).c_str());
    out.append(line, static_cast<size_t>(n));
  }
}

bool BeginsFirstMaskLine(std::string_view line) {
  // The blank is the first one of kPatternLabel; it keeps a number such as 10 from passing as 1.
  return ConsumePrefix(line, kMaskPrefix) && line.starts_with("1 ");
}

bool ParseMaskLine(std::string_view line, size_t& slot, std::string_view& mask,
                   std::uint64_t& bytes) {
  std::string_view rest = line;
  if (!ConsumePrefix(rest, kMaskPrefix) || rest.empty() || rest[0] < '1' ||
      rest[0] > '0' + static_cast<int>(kMaskCount))
    return false;
  // Set before the rest of the line is checked, so slot has a meaning only when the result is
  // true.
  slot = static_cast<size_t>(rest[0] - '0');
  rest.remove_prefix(1);
  if (!ConsumePrefix(rest, kPatternLabel)) return false;
  // Searching from the end finds the real label even when the mask itself contains the same text.
  const size_t space = rest.rfind(kSpaceLabel);
  if (space == std::string_view::npos ||
      !ParseNumberField(rest.substr(space + kSpaceLabel.size()), true, bytes))
    return false;
  mask = rest.substr(0, space);
  mask = mask.substr(0, mask.find_last_not_of(' ') + 1);
  return !mask.empty() && BytesOfWritten(mask) <= kMaxMaskLength;
}

}  // namespace mox
