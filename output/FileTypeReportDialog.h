// The file type report: a small modal dialog showing one report's five masks, the bytes
// counted for each and the report's total number of files. Opened by the main frame's
// command for the active report window and by the scan run at the end of a scan whose
// first mask is set. It only displays. Built on dialog template 106 with the 3D look; the
// numbers stand in the program's fixed-pitch font so they line up on their last digit.
#pragma once

#include "scan/Report.h"
#include "settings/Dialog3D.h"

namespace mox {

namespace platform {
class Font;
}

class FileTypeReportDialog : public Dialog3D {
 public:
  static constexpr int kTemplateId = 106;
  // The mask edits from top to bottom, the byte edits in screen order, the total.
  static constexpr int kMaskEditIds[5] = {1011, 1013, 1012, 1014, 1015};
  static constexpr int kFirstBytesEditId = 1016;
  static constexpr int kTotalFilesEditId = 1021;

  // report is the figures shown (read once, when the dialog starts); parent is the report
  // window; fixedFont is the fixed-pitch font of the byte fields.
  FileTypeReportDialog(platform::Window* parent, const ReportFields& report,
                       platform::Font* fixedFont);

  // The text of a byte field: the grouped sum right-aligned in 14, then " bytes".
  static std::string BytesText(std::uint64_t bytes);

 protected:
  bool OnInitDialog() override;

 private:
  const ReportFields& report_;
  platform::Font* fixedFont_;
};

// Runs the file type report of report modally over parent.
void ShowFileTypeReport(platform::Window* parent, const ReportFields& report,
                        platform::Font* fixedFont);

}  // namespace mox
