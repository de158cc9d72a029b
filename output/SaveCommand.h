// The Save Analysis command's body: asks for a file name in the Save As dialog and writes
// the report there in the saved-analysis format (scan/SavedAnalysis.h), the same bytes
// moxtally-report writes for the same report. The file is written to a temporary name and
// renamed into place, so a failure leaves no file of this run and keeps an existing file;
// it is reported with "Error Saving Report.". Called by the main frame's command 107 with
// the active report, or with the active comparison, whose text it writes
// as moxtally-report --compare does (ComparisonText.h); relies on the platform's Save As
// dialog (through the modal seam), message boxes and string table.
#pragma once

#include <string>

#include "platform/dialogs/SaveFileDialog.h"
#include "platform/windowing/Window.h"
#include "scan/compare/ReportComparison.h"
#include "scan/model/Report.h"

namespace mox {

// The outcome of one Save Analysis run.
enum class SaveOutcome { Saved, Cancelled, Failed };

// Where Save As opens: the folder it starts in and the name its field offers (each may be
// empty: the dialog's own folder, an empty field); on Saved, the name written, in full.
struct SaveAsPlace {
  std::string folder;
  std::string name;
  std::string saved;
};

// The Save As request of the command: one filter for all files, a 250-character name
// field, the title "Save As", the path must exist, "TXT" added to a bare name.
platform::SaveFileName SaveAnalysisRequest(platform::Window* owner);

// Runs the command for the report, its rows in the order it shows them; owner owns the dialog
// and the error message.
SaveOutcome SaveAnalysis(platform::Window* owner, const Report& report,
                         SaveAsPlace* place = nullptr);

// Runs the command for a comparison: its text, the same bytes as moxtally-report --compare
// writes with --output.
SaveOutcome SaveComparison(platform::Window* owner, const ReportComparison& comparison,
                           SaveAsPlace* place = nullptr);

}  // namespace mox
