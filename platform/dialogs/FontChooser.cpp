// The font chooser on QFontDialog, answered through the modal seam.
#include "platform/dialogs/FontChooser.h"

#include <QFont>
#include <QFontDialog>
#include <cmath>
#include <cstdlib>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/ToolkitDialog.h"
#include "platform/graphics/Font.h"

namespace mox::platform {

namespace {

// The classic screen resolution that every other size of the program is measured in.
constexpr int kScreenPixelsPerInch = 96;

void StoreQFont(const QFont& font, std::uint32_t flags, LOGFONT& logFont) {
  const double points =
      font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / kScreenPixelsPerInch;
  logFont.lfHeight = -PointsToPixels(points);
  logFont.lfWidth = 0;
  logFont.lfWeight = font.weight();
  logFont.lfItalic = font.italic() ? 1 : 0;
  if (flags & CF_EFFECTS) {
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
  }
  logFont.lfPitchAndFamily = static_cast<std::uint8_t>(
      (logFont.lfPitchAndFamily & 0xF0) | (font.fixedPitch() ? FIXED_PITCH : VARIABLE_PITCH));
  logFont.SetFaceName(font.family().toStdString());
}

int TenthsOfPoint(const LOGFONT& logFont) {
  return static_cast<int>(std::lround(std::abs(logFont.lfHeight) * 720.0 / kScreenPixelsPerInch));
}

}  // namespace

int PointsToPixels(double points) {
  return static_cast<int>(std::lround(points * kScreenPixelsPerInch / 72.0));
}

bool ChooseFont(ChooseFontRequest& request) {
  if (!request.logFont) return false;
  LOGFONT working = *request.logFont;
  ModalRequest modal;
  modal.kind = ModalKind::ChooseFont;
  modal.owner = request.owner;
  modal.caption = "Font";
  modal.flags = request.flags;
  modal.font = &working;
  const ModalAnswer answer = ModalSeam::Run(modal, [&] {
    ToolkitDialog<QFontDialog> dialog(OwnerWidget(request.owner));
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    if (request.flags & CF_FIXEDPITCHONLY) dialog->setOption(QFontDialog::MonospacedFonts);
    if (request.flags & CF_SCALABLEONLY) dialog->setOption(QFontDialog::ScalableFonts);
    if (request.flags & CF_INITTOLOGFONTSTRUCT) dialog->setCurrentFont(Font(working).QtFont());
    if (dialog.Exec() != QDialog::Accepted) return ModalAnswer(IDCANCEL);
    StoreQFont(dialog->selectedFont(), request.flags, working);
    return ModalAnswer(IDOK);
  });
  if (answer.result != IDOK) return false;
  *request.logFont = working;
  request.pointSize = TenthsOfPoint(working);
  return true;
}

}  // namespace mox::platform
