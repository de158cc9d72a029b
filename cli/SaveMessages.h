// What moxtally-report says on standard error once it has saved its text: why a save failed,
// or what the file it replaced had that the new one could not keep. Callers: main, the
// comparison and the export.
#pragma once

#include "scan/formats/SavedAnalysis.h"

namespace mox::cli {

// 1 after saying why the save failed; 0 once saved (after saying what was not kept, if
// anything). Running out of memory is the caller's to report.
int SaySaved(const SaveResult& saved);

}  // namespace mox::cli
