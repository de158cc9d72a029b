// The plain in-memory report.
#include "Report.h"

#include "DisplayMode.h"

namespace mox {

Report::Report(int displayMode) : lines_(!IsUnsortedMode(displayMode)) {
  fields_.displayMode = displayMode;
}

}  // namespace mox
