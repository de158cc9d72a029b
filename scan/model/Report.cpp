// A report; see Report.h.
#include "scan/model/Report.h"

#include "scan/model/ReportOrder.h"

namespace mox {

// Gathers a walk's directories into a model, then holds the rows that show them. During a walk
// walkModel_ and model_ point to one object, the first to write it and the second to read it. Each
// change is stored before the listener is called, so the listener finds the new state.
Report::Report(DisplayMode mode, MaskTexts masks, FileCounting counting)
    : mode_(mode),
      masks_(std::move(masks)),
      counting_(counting),
      walkModel_(std::make_shared<ReportModel>()),
      model_(walkModel_) {}

// walkModel_ stays null here, so directories sent to this report are ignored and Walking() is
// false.
Report::Report(std::shared_ptr<const ReportModel> model, std::vector<LineRef> rows,
               DisplayMode mode, MaskTexts masks, ReportSums sums, bool stopped,
               FileCounting counting)
    : mode_(mode),
      masks_(std::move(masks)),
      counting_(counting),
      sums_(sums),
      model_(std::move(model)),
      rows_(std::move(rows)),
      stopped_(stopped) {}

void Report::DirectoryEntered(const DirectoryEntry& entry) {
  if (walkModel_) walkModel_->Enter(entry);
}

void Report::DirectoryFinished(const DirectoryRecord& record) {
  if (!walkModel_) return;
  walkModel_->Finish(record);
  // Without a listener no rows are collected, and they stay empty until an order is set.
  if (!listener_) return;
  rows_.push_back(LineRef::Own(record.index));
  listener_->RowsAdded();
}

void Report::EndWalk(bool stopped) {
  if (stopped && walkModel_) walkModel_->CloseUnfinished();
  stopped_ = stopped;
  ended_ = true;
  if (listener_) listener_->WalkEnded();
}

void Report::Order() {
  // Ordered into a separate vector, so a std::bad_alloc from the ordering leaves the rows shown as
  // they were.
  std::vector<LineRef> rows;
  OrderLines(*model_, mode_, rows);
  SetOrder(std::move(rows));
}

void Report::SetOrder(std::vector<LineRef> rows) {
  SetOrder(mode_, std::move(rows));
}

void Report::SetOrder(DisplayMode mode, std::vector<LineRef> rows) {
  mode_ = mode;
  rows_ = std::move(rows);
  ordered_ = true;
  if (listener_) listener_->RowsOrdered();
}

}  // namespace mox
