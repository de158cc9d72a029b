// Drawing of a report line in columns.
#include "app/ReportListBox.h"

#include "app/ListFolderPicture.h"
#include "app/ListSelectionFrame.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "scan/model/ReportLayout.h"

namespace mox {

using namespace platform;

namespace {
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
  ReportLines& lines = report.Lines();
  if ((draw.itemAction & ODA_DRAWENTIRE) && draw.itemID < lines.Size()) {
    const ReportLine& line = lines.At(draw.itemID);
    const int left = draw.rcItem.left;
    const int top = draw.rcItem.top;
    const bool subtree = line.kind == LineKind::Subtree;
    const COLORREF oldColour = dc.SetTextColor(subtree ? kSubtreeColour : kLineColour);
    DrawListFolderPicture(dc, subtree ? g_openFolderBitmap : g_folderBitmap, left, top);
    const int x = left + kListTextLeft;
    // A path runs on past the list's right edge, thousands of characters on a deep tree: it is
    // drawn clipped to the row, which measures and draws only what shows.
    if (line.kind == LineKind::Compact) {
      dc.ExtTextOut(x, top + 1, ETO_CLIPPED, &draw.rcItem, line.text);
    } else {
      const ReportColumns& columns = ColumnsOf(dc, lines.Model());
      const UINT oldAlign = dc.SetTextAlign(TA_RIGHT | TA_TOP);
      dc.TextOut(x + columns.bytesRight, top + 1, std::string(ByteField(line)));
      dc.TextOut(x + columns.countRight, top + 1, std::string(CountField(line)));
      dc.SetTextAlign(TA_LEFT | TA_TOP);
      dc.ExtTextOut(x + columns.pathLeft, top + 1, ETO_CLIPPED, &draw.rcItem,
                    std::string(PathText(line)));
      dc.SetTextAlign(oldAlign);
    }
    dc.SetTextColor(oldColour);
  }
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

const ReportColumns& ReportListBox::ColumnsOf(DeviceContext& dc, const ReportModel& model) {
  // The columns change only when a walk adds a wider figure.
  if (!columns_ || columnsBytes_ != model.WidestBytes() || columnsFiles_ != model.WidestFiles()) {
    const WidestFigures widest = WidestFiguresOf(model);
    columns_ = ColumnsFor(dc.GetTextExtent("0").cx, dc.GetTextExtent(widest.bytes).cx,
                          dc.GetTextExtent(widest.files).cx);
    columnsBytes_ = model.WidestBytes();
    columnsFiles_ = model.WidestFiles();
  }
  return *columns_;
}

void ReportListBox::OnRightDoubleClick(UINT, POINT) {
  // Nothing at all, not even the list's own handling.
}

}  // namespace mox
