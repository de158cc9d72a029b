// The list of a report window: a virtual owner-drawn list over the report's rows (a row's line
// is formatted when it is drawn, and kept by nobody), every item itemHeight pixels high, drawn
// in columns: the folder picture, the byte total and the file count right-aligned, then the
// path; subtree lines in red with the open folder, compact lines whole. The columns are laid
// out from the widest figure of the report (ReportColumns), so no digit runs into the picture
// or the next column. The right button selects the line under it and, once released, opens
// the line's menu (ReportLineCommands.h), as Shift+F10 and the menu key do for the selected
// line; Ctrl+C copies its path. A right double click does nothing more. Escape asks the walk
// that fills the report to stop. Assistive technology reads a line as it is drawn, its fields
// one after another, and a red line with "subtree" after them. Created by its report window,
// whose font and lines the drawing reads.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dialogs/OwnerDrawListBox.h"
#include "scan/model/ReportLayout.h"

namespace mox {

class ReportWindow;

class ReportListBox : public platform::OwnerDrawListBox {
 public:
  explicit ReportListBox(ReportWindow& owner) : report(owner) {}

  void MeasureItem(platform::MEASUREITEMSTRUCT& measure) override;
  void DrawItem(platform::DRAWITEMSTRUCT& draw) override;
  std::string AccessibleItemName(int index) const override;

  ReportWindow& report;
  int itemHeight = 0;

 private:
  DECLARE_MESSAGE_MAP()
  void OnRightDoubleClick(platform::UINT flags, platform::POINT point);
  platform::LRESULT OnRightButtonDown(platform::WPARAM, platform::LPARAM point);
  platform::LRESULT OnRightButtonUp(platform::WPARAM, platform::LPARAM point);
  platform::LRESULT OnKeyDown(platform::WPARAM key, platform::LPARAM flags);
  // The columns for the model's widest figures, measured in dc's font when they change.
  const ReportColumns& ColumnsOf(platform::DeviceContext& dc, const ReportModel& model);

  // The right button went down on a line (not as the second click of a double click).
  bool rightPressOnLine_ = false;
  std::optional<ReportColumns> columns_;
  std::uint64_t columnsBytes_ = 0, columnsFiles_ = 0;  // the widest figures they were made for
};

}  // namespace mox
