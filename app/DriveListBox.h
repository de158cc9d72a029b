// The drive window's list: owner-drawn, every item 24 pixels high, each entry drawn after
// the DRIVE picture with its text (a mount point, or "Path" as the last entry) in the drive
// font; a text too long for the item shows its end after an ellipsis, since the end of a
// mount point tells it from the others. The selected entry is marked by a highlight frame
// only. Enter chooses the selected entry as a double click does (the drive window then
// starts its scan). Created and filled by the drive window; relies on the platform's owner-drawn
// list and the shared bitmaps and fonts.
#pragma once

#include "platform/dialogs/OwnerDrawListBox.h"

namespace mox {

class DriveListBox : public platform::OwnerDrawListBox {
 public:
  static constexpr int kItemHeight = 24;
  // Where an entry's label starts in its item, and the room kept after it.
  static constexpr int kLabelLeft = 37;
  static constexpr int kLabelMargin = 3;

  // The width of the list's client area that shows every entry's label whole.
  int WidthForWholeLabels();

  void MeasureItem(platform::MEASUREITEMSTRUCT& measure) override;
  void DrawItem(platform::DRAWITEMSTRUCT& draw) override;

 private:
  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnKeyDown(platform::WPARAM key, platform::LPARAM);
};

}  // namespace mox
