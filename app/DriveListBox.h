// The drive window's list: owner-drawn, every item 24 pixels high, each entry drawn after
// the DRIVE picture with its text (a mount point, or "Path" as the last entry) in the drive
// font, followed for a mount point by its size and free space ("457G, 120G free", read again
// whenever the list is shown); a mount point too long for the item shows its end after an
// ellipsis, since the end of a mount point tells it from the others. The selected entry is
// marked by a highlight frame only. Enter chooses the selected entry as a double click does
// (the drive window then starts its scan). Created and filled by the drive window; relies on
// the platform's owner-drawn list, the shared bitmaps and fonts and the drive list's space.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/OwnerDrawListBox.h"

namespace mox {

class DriveListBox : public platform::OwnerDrawListBox {
 public:
  static constexpr int kItemHeight = 24;
  // Where an entry's label starts in its item, and the room kept after it.
  static constexpr int kLabelLeft = 37;
  static constexpr int kLabelMargin = 3;
  // Between a mount point and its space.
  static constexpr const char* kSpaceGap = "  ";

  // The width of the list's client area that shows every entry's label and space whole.
  int WidthForWholeLabels();

  // Reads the size and free space of every entry but the last (Path) again, and repaints
  // them when they changed.
  void ReadDriveSpaces();
  // The space shown after an entry's label; empty for Path and for a file system whose space
  // cannot be read.
  std::string SpaceText(int index) const;
  // An entry as it is drawn whole: its text, and a mount point's space after it.
  std::string ShownText(int index) const;

  void MeasureItem(platform::MEASUREITEMSTRUCT& measure) override;
  void DrawItem(platform::DRAWITEMSTRUCT& draw) override;
  // Its shown text.
  std::string AccessibleItemName(int index) const override;

 private:
  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnKeyDown(platform::WPARAM key, platform::LPARAM);
  platform::LRESULT OnShowWindow(platform::WPARAM shown, platform::LPARAM);

  struct EntrySpace {
    std::string mountPoint;
    std::string space;
    bool operator==(const EntrySpace&) const = default;
  };
  std::vector<EntrySpace> spaces_;  // as last read, by entry
};

}  // namespace mox
