// The report of one walk: its fields (masks, sums, counts, display mode) and its model, filled
// through ReportSink as a source (the walk, a report file read back) enters and finishes
// directories, or made whole from a saved file's model. The headless command keeps one; the
// desktop program's report window holds one (and hears of each record too).
#pragma once

#include "scan/model/ReportModel.h"
#include "scan/sinks/ReportSink.h"

namespace mox {

class Report final : public ReportSink {
 public:
  explicit Report(int displayMode = 1);
  Report(ReportFields fields, ReportModel model);
  Report(Report&&) = default;
  Report& operator=(Report&&) = default;

  ReportFields& Fields() override { return fields_; }
  const ReportFields& Fields() const { return fields_; }
  void DirectoryEntered(const DirectoryEntry& entry) override;
  void DirectoryFinished(const DirectoryRecord& record) override;

  const ReportModel& Model() const { return model_; }

 private:
  ReportFields fields_;
  ReportModel model_;
};

}  // namespace mox
