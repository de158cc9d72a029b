// The file type report dialog; see FileTypeReportDialog.h.
#include "output/FileTypeReportDialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/dialogs/ControlMessages.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/Messages.h"
#include "scan/model/TextHelpers.h"

namespace mox {

using namespace platform;

namespace {

// Leading blanks only align a figure on its last digit; they need not be seen.
std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The height of a font like `font` in which each of texts is at most width pixels wide: the
// font's own height when they fit already, else the largest smaller one of the same sign
// that fits (at least one pixel).
int HeightThatFits(const Font& font, const std::vector<std::string>& texts, int width) {
  auto dc = DeviceContext::CreateScreenDC();
  auto widest = [&](const Font& candidate) {
    Font* previous = dc->SelectObject(const_cast<Font*>(&candidate));
    int widestText = 0;
    for (const std::string& text : texts)
      widestText = std::max(widestText, dc->GetTextExtent(text).cx);
    if (previous) dc->SelectObject(previous);
    return widestText;
  };
  LOGFONT record = font.GetLogFont();
  const int needed = widest(font);
  if (needed <= width) return record.lfHeight;
  const int sign = record.lfHeight < 0 ? -1 : 1;
  int magnitude = std::abs(record.lfHeight);
  if (magnitude == 0) {
    Font* previous = dc->SelectObject(const_cast<Font*>(&font));
    magnitude = dc->GetTextMetrics().tmHeight;
    if (previous) dc->SelectObject(previous);
  }
  // Text widths grow with the height: start from the proportional guess and step down.
  for (int height = std::clamp(magnitude * width / needed, 1, magnitude);; --height) {
    record.lfHeight = sign * height;
    const Font candidate(record);
    if (height == 1 || widest(candidate) <= width) return record.lfHeight;
  }
}

}  // namespace

FileTypeReportDialog::FileTypeReportDialog(Window* parent, const Report& report, Font* fixedFont)
    : Dialog3D(kTemplateId, parent), report_(report), fixedFont_(fixedFont) {}

FileTypeReportDialog::~FileTypeReportDialog() = default;

std::string FileTypeReportDialog::BytesText(std::uint64_t bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%14s bytes", GroupDigits(bytes).c_str());
  return text;
}

bool FileTypeReportDialog::OnInitDialog() {
  const auto font = reinterpret_cast<WPARAM>(fixedFont_);
  SendMessage(WM_SETFONT, font, 1);
  for (size_t n = 0; n < kMaskCount; ++n) {
    SetDlgItemText(kMaskEditIds[n], report_.Masks()[n]);
    SendDlgItemMessage(kBytesEditIds[n], WM_SETFONT, font, 1);
    SetDlgItemText(kBytesEditIds[n], BytesText(report_.Sums().maskBytes[n]));
  }
  SetDlgItemText(kTotalFilesEditId, GroupDigits(report_.Sums().shownFileCount));

  // Every field shows its whole text: where a text is wider than its field, the font of the
  // field's column (shared, so the figures still line up) is made small enough.
  FitFontToFields({kMaskEditIds.begin(), kMaskEditIds.end()}, maskFont_);
  FitFontToFields({kBytesEditIds.begin(), kBytesEditIds.end()}, bytesFont_);
  FitFontToFields({kTotalFilesEditId}, totalFont_);
  return Dialog3D::OnInitDialog();
}

void FileTypeReportDialog::FitFontToFields(const std::vector<int>& ids,
                                           std::unique_ptr<Font>& fitted) {
  auto* font = reinterpret_cast<Font*>(SendDlgItemMessage(ids.front(), WM_GETFONT));
  if (font == nullptr || !font->IsCreated()) return;
  int width = INT_MAX;
  std::vector<std::string> texts;
  for (int id : ids) {
    RECT area{};
    SendDlgItemMessage(id, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    width = std::min(width, static_cast<int>(area.right - area.left));
    texts.push_back(WithoutLeadingBlanks(GetDlgItemText(id)));
  }
  if (width <= 0) return;
  const int height = HeightThatFits(*font, texts, width);
  if (height == font->GetLogFont().lfHeight) return;
  LOGFONT record = font->GetLogFont();
  record.lfHeight = height;
  fitted = std::make_unique<Font>(record);
  for (int id : ids) SendDlgItemMessage(id, WM_SETFONT, reinterpret_cast<WPARAM>(fitted.get()), 1);
}

void ShowFileTypeReport(Window* parent, const Report& report, Font* fixedFont) {
  FileTypeReportDialog dialog(parent, report, fixedFont);
  dialog.DoModal();
}

}  // namespace mox
