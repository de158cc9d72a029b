// The file type report dialog; see FileTypeReportDialog.h.
#include "output/FileTypeReportDialog.h"

#include <cstdio>

#include "platform/windowing/Messages.h"
#include "scan/TextHelpers.h"

namespace mox {

using namespace platform;

FileTypeReportDialog::FileTypeReportDialog(Window* parent, const ReportFields& report,
                                           Font* fixedFont)
    : Dialog3D(kTemplateId, parent), report_(report), fixedFont_(fixedFont) {}

std::string FileTypeReportDialog::BytesText(std::uint64_t bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%14s bytes", GroupDigits(bytes).c_str());
  return text;
}

bool FileTypeReportDialog::OnInitDialog() {
  const auto font = reinterpret_cast<WPARAM>(fixedFont_);
  SendMessage(WM_SETFONT, font, 1);
  for (size_t n = 0; n < 5; ++n) SetDlgItemText(kMaskEditIds[n], report_.masks[n]);
  for (int n = 0; n < 5; ++n) {
    SendDlgItemMessage(kFirstBytesEditId + n, WM_SETFONT, font, 1);
    SetDlgItemText(kFirstBytesEditId + n, BytesText(report_.maskBytes[static_cast<size_t>(n)]));
  }
  SetDlgItemText(kTotalFilesEditId, GroupDigits(report_.shownFileCount));
  return Dialog3D::OnInitDialog();
}

void ShowFileTypeReport(Window* parent, const ReportFields& report, Font* fixedFont) {
  FileTypeReportDialog dialog(parent, report, fixedFont);
  dialog.DoModal();
}

}  // namespace mox
