// Texts fitted to a width behind an ellipsis; see TextFitting.h.
#include "platform/graphics/TextFitting.h"

#include <vector>

namespace mox::platform {

namespace {

bool StartsCharacter(std::string_view text, std::size_t i) {
  return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

// Where the longest end of text starts (at a character after the first) for which front and
// the end together are at most width wide; npos when no end fits. The longer the end, the
// wider the whole, so the start is found by halving.
std::size_t LongestFittingEnd(std::string_view text, std::string_view front, int width,
                              const TextWidth& measure) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (StartsCharacter(text, i)) starts.push_back(i);
  std::size_t low = 0, high = starts.size();
  std::string candidate;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    candidate.assign(front);
    candidate.append(text.substr(starts[middle]));
    if (measure(candidate) <= width)
      high = middle;
    else
      low = middle + 1;
  }
  return low < starts.size() ? starts[low] : std::string_view::npos;
}

}  // namespace

std::string KeepEnd(std::string_view text, int width, const TextWidth& measure,
                    std::string_view ellipsis) {
  if (measure(text) <= width) return std::string(text);
  const std::size_t start = LongestFittingEnd(text, ellipsis, width, measure);
  std::string fitted(ellipsis);
  if (start != std::string_view::npos) fitted.append(text.substr(start));
  return fitted;
}

std::string CompactPath(std::string_view path, int width, const TextWidth& measure,
                        std::string_view ellipsis) {
  if (measure(path) <= width) return std::string(path);
  const std::size_t firstSlash = path.find('/');
  const std::size_t headEnd =
      firstSlash == std::string_view::npos ? firstSlash : path.find('/', firstSlash + 1);
  if (headEnd != std::string_view::npos) {
    std::string front(path.substr(0, headEnd + 1));
    front.append(ellipsis);
    if (3 * measure(front) <= width) {
      const std::string_view rest = path.substr(headEnd);
      const std::size_t start = LongestFittingEnd(rest, front, width, measure);
      if (start != std::string_view::npos) return front + std::string(rest.substr(start));
    }
  }
  return KeepEnd(path, width, measure, ellipsis);
}

}  // namespace mox::platform
