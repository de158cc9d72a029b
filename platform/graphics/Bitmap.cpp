// Bitmap: pixels in a QImage (opaque 32-bit RGB), made from a decoded resource bitmap or
// blank. Memory device contexts paint into and copy from the shared image.
#include "platform/graphics/Bitmap.h"

#include <QImage>

namespace mox::platform {

Bitmap::Bitmap() : GdiObject(GdiObjectType::Bitmap) {}

Bitmap::Bitmap(const DibImage& dib) : Bitmap() {
  LoadFromDib(dib);
}

Bitmap::~Bitmap() = default;

bool Bitmap::LoadFromDib(const DibImage& dib) {
  image_.reset();
  if (dib.width <= 0 || dib.height <= 0 ||
      dib.pixels.size() <
          static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height)) {
    return false;
  }
  auto image = std::make_shared<QImage>(dib.width, dib.height, QImage::Format_RGB32);
  for (int y = 0; y < dib.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
    const std::uint32_t* source = dib.pixels.data() + static_cast<std::size_t>(y) * dib.width;
    // A transparent icon pixel has no colour of its own in a bitmap; show it white.
    for (int x = 0; x < dib.width; ++x) {
      row[x] = (source[x] >> 24) == 0 ? 0xFFFFFFFFu : (source[x] | 0xFF000000u);
    }
  }
  image_ = std::move(image);
  return true;
}

bool Bitmap::CreateCompatibleBitmap(const DeviceContext& /*dc*/, int width, int height) {
  return CreateBitmap(width, height);
}

bool Bitmap::CreateBitmap(int width, int height) {
  auto image = std::make_shared<QImage>(width < 1 ? 1 : width, height < 1 ? 1 : height,
                                        QImage::Format_RGB32);
  image->fill(0xFFFFFFFFu);
  image_ = std::move(image);
  return true;
}

void Bitmap::DeleteObject() {
  image_.reset();
}

int Bitmap::Width() const {
  return image_ ? image_->width() : 0;
}
int Bitmap::Height() const {
  return image_ ? image_->height() : 0;
}

}  // namespace mox::platform
