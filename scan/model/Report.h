// A report: what the walk made of one tree (its model of the directories, the sums it counted
// beside them), what it was asked to count (the masks, how a file counts), its display mode and
// the rows it shows, in their order. The headless command fills one and orders it once; the
// desktop program's report window holds one and listens to it as a view listens to a document
// (ReportListener): the rows the walk adds, the order that replaces them, the end of the walk.
// A report read from a file is made from the file's model, rows, sums and counting, or filled by
// the file read as a source of records (ReportFileReader.h).
//
// The saved file, the printed pages and the file type report are made from a report, never
// from a window; its lines are read through ReportLines (ReportLines.h).
#pragma once

#include <memory>
#include <vector>

#include "scan/model/DisplayMode.h"
#include "scan/model/ReportLayout.h"
#include "scan/model/ReportModel.h"
#include "scan/sinks/FileCounting.h"
#include "scan/sinks/ReportSink.h"

namespace mox {

// Who hears of a report's changes (a window that shows it), on the thread that changes it.
class ReportListener {
 public:
  virtual ~ReportListener() = default;
  // The walk finished directories: their own lines were added at the end of the rows.
  virtual void RowsAdded() = 0;
  // The rows were replaced by an order (at the walk's end, or a new order); the mode may
  // have changed with them.
  virtual void RowsOrdered() = 0;
  // The walk has ended, to its end or stopped (Stopped()).
  virtual void WalkEnded() = 0;
};

class Report final : public ReportSink {
 public:
  // A report for a walk to fill, with the masks and counting the walk is given (ScanOptions).
  explicit Report(DisplayMode mode = DisplayMode::ByPath, MaskTexts masks = {},
                  FileCounting counting = {});
  // A report made elsewhere (read from a file): its model, its rows in their order, its sums,
  // and how its files were counted.
  Report(std::shared_ptr<const ReportModel> model, std::vector<LineRef> rows, DisplayMode mode,
         MaskTexts masks, ReportSums sums, bool stopped = false, FileCounting counting = {});
  Report(Report&&) = default;
  Report& operator=(Report&&) = default;

  DisplayMode Mode() const { return mode_; }
  const MaskTexts& Masks() const { return masks_; }
  const FileCounting& Counting() const { return counting_; }
  ReportSums& Sums() override { return sums_; }
  const ReportSums& Sums() const { return sums_; }

  const ReportModel& Model() const { return *model_; }
  // Shared, so that the lines can be ordered or compared on another thread while the report
  // lives on (or goes).
  const std::shared_ptr<const ReportModel>& SharedModel() const { return model_; }
  // The rows shown, in their order. While a listener listens to a walk, they are the own lines
  // of the directories finished so far, in the order they finished.
  const std::vector<LineRef>& Rows() const { return rows_; }

  // True once the rows are in the order of the mode (Order, SetOrder); false before, and in a
  // report made elsewhere, which shows its rows as they came (a file's order).
  bool Ordered() const { return ordered_; }

  // From now on listener (null: none) hears of the changes.
  void Listen(ReportListener* listener) { listener_ = listener; }

  // The walk into the report has ended: to its end, or stopped before it (then the report
  // holds the directories finished until then, its sums count the files counted, and its lines
  // can be ordered as a finished report's). A report read from a file that was saved so is
  // stopped too.
  void EndWalk(bool stopped);
  bool Stopped() const { return stopped_; }
  // True while a walk fills the report: made for one and not ended.
  bool Walking() const { return walkModel_ && !ended_; }

  void DirectoryEntered(const DirectoryEntry& entry) override;
  void DirectoryFinished(const DirectoryRecord& record) override;

  // Orders every line of the report in its mode. Throws std::bad_alloc when memory runs out.
  void Order();
  // Shows these rows (lines of the report in its mode) from now on.
  void SetOrder(std::vector<LineRef> rows);
  // Shows the report in mode from now on, in these rows (its lines in that mode's order).
  void SetOrder(DisplayMode mode, std::vector<LineRef> rows);

 private:
  DisplayMode mode_;
  MaskTexts masks_;
  FileCounting counting_;
  ReportSums sums_;
  // What the walk builds (null in a report made elsewhere), and what the report shows.
  std::shared_ptr<ReportModel> walkModel_;
  std::shared_ptr<const ReportModel> model_;
  std::vector<LineRef> rows_;
  bool ordered_ = false;
  bool stopped_ = false;
  bool ended_ = false;
  ReportListener* listener_ = nullptr;
};

}  // namespace mox
