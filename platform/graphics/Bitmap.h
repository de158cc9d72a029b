// A bitmap: the pixels of a device-independent bitmap from the resources (the folder, drive
// and button pictures), or a blank one compatible with a device context. It is drawn by
// selecting it into a memory device context (DeviceContext::CreateCompatibleDC) and copying
// from there with BitBlt. The pixels are shared with any memory DC it is selected into, so
// deleting a selected bitmap never leaves that DC drawing into freed memory.
#pragma once

#include <memory>

#include "platform/graphics/GdiObject.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/resources/ResourceTypes.h"

class QImage;

namespace mox::platform {

class DeviceContext;

class Bitmap : public GdiObject {
 public:
  Bitmap();
  explicit Bitmap(const DibImage& dib);
  ~Bitmap() override;

  // From a decoded resource bitmap; false (and no bitmap) when it holds no pixels.
  bool LoadFromDib(const DibImage& dib);
  // A white bitmap of the given size (at least 1 by 1), for drawing off screen.
  bool CreateCompatibleBitmap(const DeviceContext& dc, int width, int height);
  bool CreateBitmap(int width, int height);
  void DeleteObject();
  bool IsCreated() const override { return image_ != nullptr; }

  int Width() const;
  int Height() const;
  SIZE GetSize() const { return SIZE{Width(), Height()}; }

  // Platform side: the pixels (Format_RGB32), shared with memory DCs.
  const std::shared_ptr<QImage>& SharedImage() const { return image_; }

 private:
  std::shared_ptr<QImage> image_;
};

}  // namespace mox::platform
