// The file type report: a small modal dialog showing one report's five masks, the bytes
// counted for each and the report's total number of files. Opened by the main frame's
// command for the active report window and by the scan run at the end of a scan whose
// first mask is set. It only displays. Built on dialog template 106 with the 3D look; the
// numbers stand in the program's fixed-pitch font so they line up on their last digit. A
// text wider than its field (in the fixed font, a sum of ten million bytes already) gets a
// smaller font for its column, so every field shows its whole text in the template's size.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "resources/resource.h"
#include "scan/model/Report.h"
#include "settings/Dialog3D.h"

namespace mox {

namespace platform {
class Font;
}

class FileTypeReportDialog : public Dialog3D {
 public:
  static constexpr int kTemplateId = IDD_FILE_TYPE_REPORT;
  // The mask edits and the byte edits of slots 1 to kMaskCount (top to bottom), the total.
  static constexpr std::array<int, kMaskCount> kMaskEditIds{IDC_MASK1, IDC_MASK2, IDC_MASK3,
                                                            IDC_MASK4, IDC_MASK5};
  static constexpr std::array<int, kMaskCount> kBytesEditIds{
      IDC_MASK1_BYTES, IDC_MASK2_BYTES, IDC_MASK3_BYTES, IDC_MASK4_BYTES, IDC_MASK5_BYTES};
  static constexpr int kTotalFilesEditId = IDC_TOTAL_FILES;

  // report is the figures shown (read once, when the dialog starts); parent is the report
  // window; fixedFont is the fixed-pitch font of the byte fields.
  FileTypeReportDialog(platform::Window* parent, const Report& report, platform::Font* fixedFont);
  ~FileTypeReportDialog() override;

  // The text of a byte field: the grouped sum right-aligned in 14, then " bytes".
  static std::string BytesText(std::uint64_t bytes);

 protected:
  bool OnInitDialog() override;

 private:
  // Gives the fields ids (which share a font) a smaller one, kept in fitted, when their font
  // is too wide for one of their texts.
  void FitFontToFields(const std::vector<int>& ids, std::unique_ptr<platform::Font>& fitted);

  const Report& report_;
  platform::Font* fixedFont_;
  // The smaller fonts of the mask, byte and total columns, where they needed one; they
  // outlive the controls, which the modal run destroys before the dialog object goes.
  std::unique_ptr<platform::Font> maskFont_;
  std::unique_ptr<platform::Font> bytesFont_;
  std::unique_ptr<platform::Font> totalFont_;
};

// Runs the file type report of report modally over parent.
void ShowFileTypeReport(platform::Window* parent, const Report& report, platform::Font* fixedFont);

}  // namespace mox
