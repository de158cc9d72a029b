// The report of one walk; see Report.h.
#include "scan/model/Report.h"

namespace mox {

Report::Report(int displayMode) {
  fields_.displayMode = displayMode;
}

Report::Report(ReportFields fields, ReportModel model)
    : fields_(std::move(fields)), model_(std::move(model)) {}

void Report::DirectoryEntered(const DirectoryEntry& entry) {
  model_.Enter(entry);
}

void Report::DirectoryFinished(const DirectoryRecord& record) {
  model_.Finish(record);
}

}  // namespace mox
