// The Open and Save As dialogs on QFileDialog (Qt's widget-based one, so that the name checks
// run inside it), or answered through the modal seam.
#include "platform/dialogs/FileNameDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <filesystem>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/dialogs/ToolkitDialog.h"

namespace mox::platform {

namespace {

namespace fs = std::filesystem;

// A script that keeps answering refused names gives up after this many askings, as a user
// would be expected to; the dialog then counts as cancelled.
constexpr int kMaxAskings = 20;

// Qt's name filter for one pair. On this platform "*.*" would only match names with a dot,
// while the platform the pattern was written for lets it match every name.
QString QtFilter(const std::pair<std::string, std::string>& filter) {
  QString description = QString::fromStdString(filter.first).trimmed();
  QStringList patterns;
  for (const QString& pattern :
       QString::fromStdString(filter.second).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    patterns << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*")
                                                           : pattern.trimmed());
  }
  if (description.endsWith(QLatin1Char(')'))) {
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0) description = description.left(open).trimmed();
  }
  return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Fills the request's results from a checked name; fails when it does not fit.
bool Accept(SaveFileName& request, const std::string& name) {
  if (name.size() + 1 > request.maxFileName) {
    request.error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  request.fileName = name;
  request.fileTitle = fs::path(name).filename().string();
  return true;
}

class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(const FileNameCheck& check, QWidget* parent)
      : QFileDialog(parent), check_(check) {}

  std::string chosen;

  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    std::string refusal;
    std::optional<std::string> name =
        check_(QFile::encodeName(files.front()).toStdString(), refusal);
    if (!name) {
      QMessageBox::warning(this, windowTitle(), QString::fromLocal8Bit(refusal));
      return;
    }
    chosen = *name;
    QDialog::accept();
  }

 private:
  const FileNameCheck& check_;
};

ModalAnswer RunRealDialog(const SaveFileName& request, FileNameDialogKind kind,
                          const std::string& title, const FileNameCheck& check) {
  ToolkitDialog<CheckedFileDialog> dialog(check, OwnerWidget(request.owner));
  dialog->setWindowTitle(QString::fromStdString(title));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (kind == FileNameDialogKind::SaveAs) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!(request.flags & OFN_OVERWRITEPROMPT))
      dialog->setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog's own refusal of a missing file would bypass the check and its text.
    dialog->setFileMode(QFileDialog::AnyFile);
  }
  QStringList filters;
  for (const auto& filter : request.filters) filters << QtFilter(filter);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    const int index = request.filterIndex > 0 ? request.filterIndex - 1 : 0;
    if (index < filters.size()) dialog->selectNameFilter(filters[index]);
  }
  if (!request.initialDir.empty())
    dialog->setDirectory(QFile::decodeName(request.initialDir.c_str()));
  if (!request.fileName.empty()) dialog->selectFile(QFile::decodeName(request.fileName.c_str()));
  if (dialog.Exec() != QDialog::Accepted) return ModalAnswer(IDCANCEL);
  ModalAnswer answer(IDOK);
  answer.fileName = dialog->chosen;
  return answer;
}

}  // namespace

std::optional<std::string> TypedName(const std::string& typed, const SaveFileName& request,
                                     std::string& refusal) {
  refusal.clear();
  if (typed.empty()) {
    refusal = "Please enter a file name.";
    return std::nullopt;
  }
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
  if (std::any_of(typed.begin(), typed.end(), control)) {
    refusal = "The file name is not valid.";
    return std::nullopt;
  }
  fs::path path(typed);
  if (!request.initialDir.empty() && path.is_relative()) path = fs::path(request.initialDir) / path;
  return path.string();
}

bool HasExtension(const std::string& name) {
  const std::string component = fs::path(name).filename().string();
  const std::size_t dot = component.rfind('.');
  return dot != std::string::npos && dot != 0;
}

std::string WithDefaultExtension(const std::string& name, const SaveFileName& request) {
  return request.defaultExtension.empty() ? name : name + "." + request.defaultExtension;
}

bool RunFileNameDialog(SaveFileName& request, FileNameDialogKind kind, const std::string& title,
                       const FileNameCheck& check) {
  request.error = 0;
  ModalRequest modal;
  modal.kind = kind == FileNameDialogKind::SaveAs ? ModalKind::SaveAs : ModalKind::Open;
  modal.owner = request.owner;
  modal.caption = title;
  modal.flags = request.flags;
  modal.fileName = request.fileName;
  modal.initialDir = request.initialDir;
  modal.defaultExtension = request.defaultExtension;

  if (!ModalSeam::IsScripted()) {
    // The real dialog checks the name itself before it closes.
    ModalAnswer answer =
        ModalSeam::Run(modal, [&] { return RunRealDialog(request, kind, title, check); });
    return answer.result == IDOK && !answer.fileName.empty() && Accept(request, answer.fileName);
  }
  // A script is asked again after a refused name, as the dialog stays open for a user.
  for (int asking = 0; asking < kMaxAskings; ++asking) {
    ModalAnswer answer = ModalSeam::Run(modal, [] { return ModalAnswer(IDCANCEL); });
    if (answer.result != IDOK) return false;
    std::string refusal;
    if (std::optional<std::string> name = check(answer.fileName, refusal))
      return Accept(request, *name);
    modal.text = refusal;
  }
  return false;
}

}  // namespace mox::platform
