// Drawing of a comparison line in columns.
#include "app/ComparisonListBox.h"

#include <algorithm>

#include "app/ComparisonWindow.h"
#include "app/ListFolderPicture.h"
#include "app/ListSelectionFrame.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"

namespace mox {

using namespace platform;

namespace {
constexpr COLORREF kSummaryColour = RGB(0, 0, 0);

// Unreadable is tested before the direction of the change, so such a line stays black like the
// summary; of the rest, whatever is neither Grown nor New gets the shrunk colour.
COLORREF ColourOf(const ComparisonLine& line) {
  if (line.kind != ComparisonLine::Kind::Change || line.change == ChangeKind::Unreadable)
    return kSummaryColour;
  return line.change == ChangeKind::Grown || line.change == ChangeKind::New
             ? ComparisonListBox::kGrownColour
             : ComparisonListBox::kShrunkColour;
}

}  // namespace

// The comparison window sets itemHeight before it creates the list; until then it is 0.
void ComparisonListBox::MeasureItem(MEASUREITEMSTRUCT& measure) {
  measure.itemHeight = static_cast<UINT>(itemHeight);
}

void ComparisonListBox::DrawItem(DRAWITEMSTRUCT& draw) {
  DeviceContext& dc = *draw.hDC;
  Font* oldFont = dc.SelectObject(&window.reportFont);
  ComparisonLines& lines = window.Lines();
  if ((draw.itemAction & ODA_DRAWENTIRE) && draw.itemID < lines.Size()) {
    // Laid out at the first line drawn and kept until LinesChanged. The report font must already
    // be selected, since the widths are measured in it.
    if (!columns_) {
      // Both marks share one column, so it takes the wider of the two.
      const int mark = std::max(dc.GetTextExtent(std::string(ComparisonLine::kNewMark)).cx,
                                dc.GetTextExtent(std::string(ComparisonLine::kVanishedMark)).cx);
      columns_ = ComparisonColumnsFor(
          dc.GetTextExtent("0").cx, dc.GetTextExtent(lines.WidestChange()).cx,
          dc.GetTextExtent(lines.WidestOld()).cx, dc.GetTextExtent(lines.WidestNew()).cx, mark);
    }
    const ComparisonLine& line = lines.At(draw.itemID);
    const int left = draw.rcItem.left;
    const int top = draw.rcItem.top;
    const int x = left + kListTextLeft;
    const COLORREF oldColour = dc.SetTextColor(ColourOf(line));
    using Kind = ComparisonLine::Kind;
    if (line.kind == Kind::Change) DrawListFolderPicture(dc, g_folderBitmap, left, top);
    if (line.kind == Kind::Change || line.kind == Kind::Total) {
      // With TA_RIGHT the x given is where the text ends, so figures of different lengths line up
      // at their last digit. The mark and the path start at their x and need TA_LEFT again.
      const UINT oldAlign = dc.SetTextAlign(TA_RIGHT | TA_TOP);
      // An item is two pixels higher than its text: with text 16 high the item is 18, and the text
      // fills rows 1 to 16.
      dc.TextOut(x + columns_->changeRight, top + 1, line.changeText);
      dc.TextOut(x + columns_->oldRight, top + 1, line.oldText);
      dc.TextOut(x + columns_->newRight, top + 1, line.newText);
      dc.SetTextAlign(TA_LEFT | TA_TOP);
      if (!line.Mark().empty())
        dc.TextOut(x + columns_->markLeft, top + 1, std::string(line.Mark()));
      // A path that runs on past the right edge is measured and drawn only as far as it shows.
      dc.ExtTextOut(x + columns_->pathLeft, top + 1, ETO_CLIPPED, &draw.rcItem, line.text);
      dc.SetTextAlign(oldAlign);
    } else if (!line.text.empty()) {
      dc.TextOut(x, top + 1, line.text);
    }
    dc.SetTextColor(oldColour);
  }
  // Drawn for every action, also when the text above was skipped, and after the text colour has
  // been put back.
  DrawSelectionFrame(draw);
  if (oldFont) dc.SelectObject(oldFont);
}

}  // namespace mox
