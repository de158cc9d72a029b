// Drawing of the drive list's entries and the width that shows their labels whole.
#include "app/DriveListBox.h"

#include <algorithm>
#include <string_view>

#include "app/ListSelectionFrame.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextFitting.h"

namespace mox {

using namespace platform;

namespace {
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
}  // namespace

BEGIN_MESSAGE_MAP(DriveListBox, OwnerDrawListBox)
MapMessage(WM_KEYDOWN, &DriveListBox::OnKeyDown),
    END_MESSAGE_MAP()

        LRESULT DriveListBox::OnKeyDown(WPARAM key, LPARAM) {
  // For a keyboard user Enter is what the double click is for the mouse.
  if (key == VK_RETURN && GetCurSel() >= 0) {
    NotifyParent(LBN_DBLCLK);
    return 0;
  }
  return Default();
}

int DriveListBox::WidthForWholeLabels() {
  auto dc = DeviceContext::CreateScreenDC();
  Font* oldFont = dc->SelectObject(&g_driveFont);
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) widest = std::max(widest, dc->GetTextExtent(GetText(i)).cx);
  if (oldFont) dc->SelectObject(oldFont);
  return kLabelLeft + widest + kLabelMargin;
}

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
    const int room = draw.rcItem.right - left - kLabelLeft - kLabelMargin;
    const std::string label = KeepEnd(
        GetText(static_cast<int>(draw.itemID)), room,
        [&](std::string_view text) { return dc.GetTextExtent(std::string(text)).cx; }, kEllipsis);
    dc.TextOut(left + kLabelLeft, top + 1, label);
  }
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

}  // namespace mox
