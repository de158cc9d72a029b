// The drive window's list: owner-drawn, every item 24 pixels high, each entry drawn after
// the DRIVE picture with its text (a mount point, or "Path" as the last entry) in the drive
// font; the selected entry is marked by a highlight frame only. Created and filled by the
// drive window; relies on the platform's owner-drawn list and the shared bitmaps and fonts.
#pragma once

#include "platform/dialogs/OwnerDrawListBox.h"

namespace mox {

class DriveListBox : public platform::OwnerDrawListBox {
 public:
  static constexpr int kItemHeight = 24;

  void MeasureItem(platform::MEASUREITEMSTRUCT& measure) override;
  void DrawItem(platform::DRAWITEMSTRUCT& draw) override;
};

}  // namespace mox
