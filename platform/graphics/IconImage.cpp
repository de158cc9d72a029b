// Decoded icon pixels (0xAARRGGBB) into a Qt image.
#include "platform/graphics/IconImage.h"

#include <algorithm>

namespace mox::platform {

// Copies the icon's pixels row by row into an image with its own memory, so the result outlives
// the icon.
QImage IconImage(const DibImage& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() < static_cast<std::size_t>(icon.width) * icon.height) {
    return {};
  }
  QImage image(icon.width, icon.height, QImage::Format_ARGB32);
  for (int y = 0; y < icon.height; ++y) {
    // The row offset is widened before multiplying so it cannot overflow int; at width 16, row 2
    // starts at pixel 32.
    std::copy_n(icon.pixels.begin() + std::ptrdiff_t(y) * icon.width, icon.width,
                reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  }
  return image;
}

}  // namespace mox::platform
