// The font chooser on QFontDialog, answered through the modal seam.
#include "platform/dialogs/FontChooser.h"

#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <cmath>
#include <cstdlib>
#include <limits>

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

// The family's style nearest to a weight and slant: the same slant first, then the closest
// weight. Empty when the family lists no styles.
QString NearestStyle(const QString& family, int weight, bool italic) {
  QString nearest;
  int nearestDistance = std::numeric_limits<int>::max();
  for (const QString& style : QFontDatabase::styles(family)) {
    const int slantDistance = QFontDatabase::italic(family, style) == italic ? 0 : 1000;
    const int distance = slantDistance + std::abs(QFontDatabase::weight(family, style) - weight);
    if (distance < nearestDistance) {
      nearest = style;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// The font the chooser opens on: the family the record's face resolves to (a classic name
// such as "Courier New" is only an alias here, which the chooser's list does not hold), at
// the record's size in points, in the family's style nearest to its weight and slant. The
// chooser selects its style by name: a weight that names none of the family's styles (the
// weight 1 of the report font) would leave it on a style of its own choosing, which a change
// of the size alone would then store.
QFont ChooserFontFor(const LOGFONT& logFont) {
  const Font realised(logFont);
  const QFont& asked = realised.QtFont();
  const QFontInfo used(asked);
  QFont font(used.family());
  font.setPointSizeF(asked.pixelSize() * 72.0 / kScreenPixelsPerInch);
  font.setWeight(asked.weight());
  font.setItalic(asked.italic());
  const QString style = NearestStyle(used.family(), asked.weight(), asked.italic());
  if (!style.isEmpty()) font.setStyleName(style);
  font.setUnderline(asked.underline());
  font.setStrikeOut(asked.strikeOut());
  return font;
}

// The chooser's group of effects (underline, strike-out): the group box that holds check
// boxes. Shown only when the request asks for effects.
void ShowEffects(QFontDialog& dialog, bool show) {
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
    if (!group->findChildren<QCheckBox*>().isEmpty()) group->setVisible(show);
  }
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
    ShowEffects(*dialog, (request.flags & CF_EFFECTS) != 0);
    if (request.flags & CF_INITTOLOGFONTSTRUCT) dialog->setCurrentFont(ChooserFontFor(working));
    // What the chooser shows before the user touches it: confirmed as it is, it leaves the
    // record as it was (its face as named, its height and weight as stored).
    const QFont opened = dialog->currentFont();
    if (dialog.Exec() != QDialog::Accepted) return ModalAnswer(IDCANCEL);
    const QFont chosen = dialog->selectedFont();
    const bool untouched = (request.flags & CF_INITTOLOGFONTSTRUCT) && chosen == opened;
    if (!untouched) StoreQFont(chosen, request.flags, working);
    return ModalAnswer(IDOK);
  });
  if (answer.result != IDOK) return false;
  *request.logFont = working;
  request.pointSize = TenthsOfPoint(working);
  return true;
}

}  // namespace mox::platform
