// The selection frame of an owner-drawn list item.
#include "app/ListSelectionFrame.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"

namespace mox {

using namespace platform;

// The erasing frame is drawn on a change of selection only: a full draw of an unselected item
// draws none, and a focus-only action (ODA_FOCUS) matches neither branch, leaving the frame as it
// is.
void DrawSelectionFrame(const DRAWITEMSTRUCT& draw) {
  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  if (selected && (draw.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    draw.hDC->FrameRect(draw.rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
  } else if (!selected && (draw.itemAction & ODA_SELECT)) {
    draw.hDC->FrameRect(draw.rcItem, GetSysColorBrush(COLOR_WINDOW));
  }
}

}  // namespace mox
