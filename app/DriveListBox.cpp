// Drawing of the drive list's entries and the width that shows their labels whole.
#include "app/DriveListBox.h"

#include <algorithm>
#include <vector>

#include "app/ListSelectionFrame.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"

namespace mox {

using namespace platform;

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool StartsCharacter(const std::string& text, std::size_t i) {
  return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

}  // namespace

std::string DriveListBox::FittedLabel(const std::string& text, int width,
                                      const std::function<int(const std::string&)>& measure) {
  if (measure(text) <= width) return text;
  // The character starts after the first; the longer the end kept, the wider the label, so
  // the first start whose label fits is found by halving.
  std::vector<std::size_t> starts;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (StartsCharacter(text, i)) starts.push_back(i);
  std::size_t low = 0, high = starts.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (measure(kEllipsis + text.substr(starts[middle])) <= width)
      high = middle;
    else
      low = middle + 1;
  }
  return low < starts.size() ? kEllipsis + text.substr(starts[low]) : std::string(kEllipsis);
}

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
    const std::string label =
        FittedLabel(GetText(static_cast<int>(draw.itemID)), room,
                    [&](const std::string& text) { return dc.GetTextExtent(text).cx; });
    dc.TextOut(left + kLabelLeft, top + 1, label);
  }
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

}  // namespace mox
