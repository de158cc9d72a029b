// Drawing of a report line in columns.
#include "app/ReportListBox.h"

#include "app/ListFolderPicture.h"
#include "app/ListSelectionFrame.h"
#include "app/ReportLineCommands.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/windowing/KeyboardHook.h"
#include "resources/resource.h"
#include "scan/model/ReportLayout.h"

namespace mox {

using namespace platform;

namespace {
constexpr COLORREF kSubtreeColour = RGB(255, 0, 0);
constexpr COLORREF kLineColour = RGB(0, 0, 0);
}  // namespace

BEGIN_MESSAGE_MAP(ReportListBox, OwnerDrawListBox)
MapMessage(WM_RBUTTONDBLCLK, &ReportListBox::OnRightDoubleClick),
    MapMessage(WM_RBUTTONDOWN, &ReportListBox::OnRightButtonDown),
    MapMessage(WM_RBUTTONUP, &ReportListBox::OnRightButtonUp),
    MapMessage(WM_KEYDOWN, &ReportListBox::OnKeyDown),
    END_MESSAGE_MAP()

        void ReportListBox::MeasureItem(MEASUREITEMSTRUCT& measure) {
  measure.itemHeight = static_cast<UINT>(itemHeight);
}

// The text is drawn only when the whole item is asked for and the row exists, while the selection
// frame is drawn on every call. Font, text colour and alignment are put back, as the device
// context belongs to the caller.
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
      // With right alignment, x is the field's right edge, so figures of different lengths end in
      // the same place.
      dc.TextOut(x + columns.bytesRight, top + 1, std::string(ByteField(line)));
      dc.TextOut(x + columns.countRight, top + 1, std::string(CountField(line)));
      dc.SetTextAlign(TA_LEFT | TA_TOP);
      dc.ExtTextOut(x + columns.pathLeft, top + 1, ETO_CLIPPED, &draw.rcItem,
                    std::string(PathText(line)));
      dc.SetTextAlign(oldAlign);
    }
    dc.SetTextColor(oldColour);
  }
  // Outside the test above, so that a change of selection alone, which draws no text, still
  // updates the frame.
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

std::string ReportListBox::AccessibleItemName(int index) const {
  ReportLines& lines = report.Lines();
  if (index < 0 || static_cast<std::size_t>(index) >= lines.Size()) return {};
  const ReportLine& line = lines.At(static_cast<std::size_t>(index));
  // Strips the spaces that pad a field: in "  512 " the first other character is at 2 and the last
  // at 4, so 3 characters are kept. A field of spaces alone becomes empty.
  auto trimmed = [](std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos
               ? std::string_view()
               : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  if (line.kind == LineKind::Compact) return std::string(trimmed(line.text));
  std::string name = std::string(trimmed(ByteField(line))) + "  " +
                     std::string(trimmed(CountField(line))) + "  " +
                     std::string(trimmed(PathText(line)));
  if (line.kind == LineKind::Subtree) name += "  subtree";
  return name;
}

// Keeps the columns until one of the model's two widest figures changes. The font is not part of
// that test: dc must have the report's font selected, as DrawItem does before calling.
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

// Clearing the flag makes the release that follows open no menu.
void ReportListBox::OnRightDoubleClick(UINT, POINT) {
  // Nothing at all, not even the list's own handling.
  rightPressOnLine_ = false;
}

LRESULT ReportListBox::OnRightButtonDown(WPARAM, LPARAM point) {
  // The line under the pointer is the one the menu is for.
  const int y = GET_Y_LPARAM(point);
  const int row = itemHeight > 0 && y >= 0 ? GetTopIndex() + y / itemHeight : -1;
  // A press below the last line is on no line: it leaves the selection alone, and its release
  // opens no menu.
  rightPressOnLine_ = row >= 0 && row < GetCount();
  if (rightPressOnLine_) {
    // ShowLineMenu works on the selected line, so the selection must move before the button is
    // released.
    SetCurSel(row);
    SetFocus();
  }
  return 0;
}

LRESULT ReportListBox::OnRightButtonUp(WPARAM, LPARAM point) {
  if (!rightPressOnLine_) return 0;
  // Cleared before the menu opens, so one press gives at most one menu.
  rightPressOnLine_ = false;
  POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  ClientToScreen(&screen);
  ShowLineMenu(report, screen);
  return 0;
}

LRESULT ReportListBox::OnKeyDown(WPARAM key, LPARAM) {
  const bool shift = (GetKeyState(VK_SHIFT) & KEY_DOWN_MASK) != 0;
  const bool control = (GetKeyState(VK_CONTROL) & KEY_DOWN_MASK) != 0;
  // Without a walk to stop, Escape goes on to the list's default handling.
  if (key == VK_ESCAPE && report.GetReport().Walking()) {
    report.RequestStop();
    return 0;
  }
  if (key == VK_APPS || (key == VK_F10 && shift && !control)) {
    // Below the selected line's left part, as a menu of the keyboard comes up.
    const int row = GetCurSel();
    RECT line{};
    // Without a selected line the key is still used up, and no menu opens.
    if (row < 0 || !GetItemRect(row, &line)) return 0;
    POINT screen{line.left + kListTextLeft, line.bottom};
    ClientToScreen(&screen);
    ShowLineMenu(report, screen);
    return 0;
  }
  // The key is a virtual key code, 'C' whatever the case typed. The copy runs at once, not through
  // a posted command.
  if (key == 'C' && control && !shift) {
    RunLineCommand(report, ID_LINE_COPY_PATH);
    return 0;
  }
  return Default();
}

}  // namespace mox
