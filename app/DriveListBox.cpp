// Drawing of the drive list's entries.
#include "app/DriveListBox.h"

#include "app/ListSelectionFrame.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"

namespace mox {

using namespace platform;

void DriveListBox::MeasureItem(MEASUREITEMSTRUCT& measure) {
  measure.itemHeight = kItemHeight;
}

void DriveListBox::DrawItem(DRAWITEMSTRUCT& draw) {
  DeviceContext& dc = *draw.hDC;
  Font* oldFont = dc.SelectObject(&g_driveFont);
  if (draw.itemAction & ODA_DRAWENTIRE) {
    const int left = draw.rcItem.left;
    const int top = draw.rcItem.top;
    if (g_driveBitmap.IsCreated()) {
      auto memory = DeviceContext::CreateCompatibleDC(&dc);
      Bitmap* oldBitmap = memory->SelectObject(&g_driveBitmap);
      dc.BitBlt(left + 2, top + 1, 32, 24, memory.get(), 0, 0, SRCCOPY);
      memory->SelectObject(oldBitmap);
    }
    // An entry's text is its label: the mount point, or "Path".
    dc.TextOut(left + 37, top + 1, GetText(static_cast<int>(draw.itemID)));
  }
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

}  // namespace mox
