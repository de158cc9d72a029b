// The list of a comparison window: a virtual owner-drawn list over the comparison's lines (a
// line's fields are made when it is drawn), every item itemHeight pixels high, drawn in
// columns laid out from the widest figure of each (ComparisonColumns): the folder picture, the
// change, the old and the new bytes right-aligned, the mark of a new or vanished directory,
// the path. Grown and new directories are drawn in the report's red, shrunk and vanished ones
// in a blue that reads well on white; the summary in black, its counts line from the left.
// Created by its comparison window, whose font and lines the drawing reads.
#pragma once

#include <optional>

#include "platform/dialogs/OwnerDrawListBox.h"
#include "scan/compare/ComparisonLines.h"

namespace mox {

class ComparisonWindow;

class ComparisonListBox : public platform::OwnerDrawListBox {
 public:
  static constexpr platform::COLORREF kGrownColour = platform::RGB(255, 0, 0);
  static constexpr platform::COLORREF kShrunkColour = platform::RGB(0, 0, 192);

  explicit ComparisonListBox(ComparisonWindow& owner) : window(owner) {}

  void MeasureItem(platform::MEASUREITEMSTRUCT& measure) override;
  void DrawItem(platform::DRAWITEMSTRUCT& draw) override;
  // The window shows other lines: their columns are laid out again.
  void LinesChanged() { columns_.reset(); }

  ComparisonWindow& window;
  int itemHeight = 0;

 private:
  std::optional<ComparisonColumns> columns_;
};

}  // namespace mox
