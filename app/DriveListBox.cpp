// Drawing of the drive list's entries with their space, and the width that shows them whole.
#include "app/DriveListBox.h"

#include <algorithm>
#include <string_view>

#include "app/DriveList.h"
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
    MapMessage(WM_SHOWWINDOW, &DriveListBox::OnShowWindow),
    END_MESSAGE_MAP()

        LRESULT DriveListBox::OnKeyDown(WPARAM key, LPARAM) {
  // For a keyboard user Enter is what the double click is for the mouse.
  if (key == VK_RETURN && GetCurSel() >= 0) {
    NotifyParent(LBN_DBLCLK);
    return 0;
  }
  return Default();
}

LRESULT DriveListBox::OnShowWindow(WPARAM shown, LPARAM) {
  // Shown again after a scan: the scan, or the user meanwhile, may have changed the space.
  if (shown) ReadDriveSpaces();
  return Default();
}

void DriveListBox::ReadDriveSpaces() {
  std::vector<EntrySpace> spaces;
  for (int i = 0; i + 1 < GetCount(); ++i) {
    std::string mountPoint = GetText(i);
    std::string space = DriveSpaceText(mountPoint);
    spaces.push_back({std::move(mountPoint), std::move(space)});
  }
  if (spaces == spaces_) return;
  spaces_ = std::move(spaces);
  Invalidate(false);
}

std::string DriveListBox::SpaceText(int index) const {
  // An entry added since the space was read has none yet.
  if (index < 0 || static_cast<std::size_t>(index) >= spaces_.size() || index + 1 >= GetCount())
    return {};
  const EntrySpace& entry = spaces_[static_cast<std::size_t>(index)];
  return entry.mountPoint == GetText(index) ? entry.space : std::string();
}

std::string DriveListBox::ShownText(int index) const {
  const std::string space = SpaceText(index);
  return space.empty() ? GetText(index) : GetText(index) + kSpaceGap + space;
}

std::string DriveListBox::AccessibleItemName(int index) const {
  return ShownText(index);
}

int DriveListBox::WidthForWholeLabels() {
  auto dc = DeviceContext::CreateScreenDC();
  Font* oldFont = dc->SelectObject(&g_driveFont);
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i)
    widest = std::max(widest, dc->GetTextExtent(ShownText(i)).cx);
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
    // An entry's text is its label: the mount point, or "Path". The space after a mount
    // point is drawn whole; the label takes the room left of it.
    const int index = static_cast<int>(draw.itemID);
    const std::string space = SpaceText(index);
    const int spaceWidth = space.empty() ? 0 : dc.GetTextExtent(std::string(kSpaceGap) + space).cx;
    const int room = draw.rcItem.right - left - kLabelLeft - kLabelMargin - spaceWidth;
    const std::string label = KeepEnd(
        GetText(index), room,
        [&](std::string_view text) { return dc.GetTextExtent(std::string(text)).cx; }, kEllipsis);
    dc.TextOut(left + kLabelLeft, top + 1, label);
    if (!space.empty()) {
      const int labelRight = left + kLabelLeft + dc.GetTextExtent(label).cx;
      dc.TextOut(labelRight, top + 1, kSpaceGap + space);
    }
  }
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

}  // namespace mox
