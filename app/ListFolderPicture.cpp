// Drawing the folder picture of a list line; see ListFolderPicture.h.
#include "app/ListFolderPicture.h"

namespace mox {

namespace {
constexpr int kPictureCellWidth = 20;
constexpr int kPictureCellHeight = 16;
}  // namespace

void DrawListFolderPicture(platform::DeviceContext& dc, platform::Bitmap& picture, int left,
                           int top) {
  if (!picture.IsCreated()) return;
  auto memory = platform::DeviceContext::CreateCompatibleDC(&dc);
  platform::Bitmap* oldBitmap = memory->SelectObject(&picture);
  dc.BitBlt(left + 1, top, kPictureCellWidth, kPictureCellHeight, memory.get(), 0, 0,
            platform::SRCCOPY);
  memory->SelectObject(oldBitmap);
}

}  // namespace mox
