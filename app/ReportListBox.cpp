// Drawing of a report line in columns.
#include "app/ReportListBox.h"

#include "app/ListSelectionFrame.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "scan/DisplayMode.h"

namespace mox {

using namespace platform;

namespace {
// The folder picture's cell: it starts one pixel in and is 20 by 16 pixels; what the 16 by
// 15 picture does not cover keeps the list's background.
constexpr int kPictureCellWidth = 20;
constexpr int kPictureCellHeight = 16;
constexpr int kTextLeft = 20;
// Where the columns end or start, in widths of one digit from kTextLeft.
constexpr int kBytesEndDigits = 12;
constexpr int kCountEndDigits = 21;
constexpr int kPathStartDigits = 24;
constexpr COLORREF kSubtreeColour = RGB(255, 0, 0);
constexpr COLORREF kLineColour = RGB(0, 0, 0);
}  // namespace

BEGIN_MESSAGE_MAP(ReportListBox, OwnerDrawListBox)
MapMessage(WM_RBUTTONDBLCLK, &ReportListBox::OnRightDoubleClick),
    END_MESSAGE_MAP()

        void ReportListBox::MeasureItem(MEASUREITEMSTRUCT& measure) {
  measure.itemHeight = static_cast<UINT>(itemHeight);
}

void ReportListBox::DrawItem(DRAWITEMSTRUCT& draw) {
  DeviceContext& dc = *draw.hDC;
  Font* oldFont = dc.SelectObject(&report.reportFont);
  const ReportList& lines = report.Lines();
  if ((draw.itemAction & ODA_DRAWENTIRE) && draw.itemID < lines.Size()) {
    const ReportLine& line = lines.At(draw.itemID);
    const int left = draw.rcItem.left;
    const int top = draw.rcItem.top;
    const bool subtree = line.kind == LineKind::Subtree;
    const COLORREF oldColour = dc.SetTextColor(subtree ? kSubtreeColour : kLineColour);
    Bitmap& picture = subtree ? g_openFolderBitmap : g_folderBitmap;
    if (picture.IsCreated()) {
      auto memory = DeviceContext::CreateCompatibleDC(&dc);
      Bitmap* oldBitmap = memory->SelectObject(&picture);
      dc.BitBlt(left + 1, top, kPictureCellWidth, kPictureCellHeight, memory.get(), 0, 0, SRCCOPY);
      memory->SelectObject(oldBitmap);
    }
    const int digit = dc.GetTextExtent("0").cx;
    const int x = left + kTextLeft;
    if (UsesCompactLayout(displayMode)) {
      dc.TextOut(x, top + 1, line.text);
    } else {
      const UINT oldAlign = dc.SetTextAlign(TA_RIGHT | TA_TOP);
      dc.TextOut(x + kBytesEndDigits * digit, top + 1, std::string(ByteField(line)));
      dc.TextOut(x + kCountEndDigits * digit, top + 1, std::string(CountField(line)));
      dc.SetTextAlign(TA_LEFT | TA_TOP);
      dc.TextOut(x + kPathStartDigits * digit, top + 1, std::string(PathText(line)));
      dc.SetTextAlign(oldAlign);
    }
    dc.SetTextColor(oldColour);
  }
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

void ReportListBox::OnRightDoubleClick(UINT, POINT) {
  // Nothing at all, not even the list's own handling.
}

}  // namespace mox
