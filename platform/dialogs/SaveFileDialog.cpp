// Save As on QFileDialog (Qt's own widget-based dialog, so that the checks below run inside
// it), or answered through the modal seam.
#include "platform/dialogs/SaveFileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/ToolkitDialog.h"

namespace mox::platform {

namespace {

namespace fs = std::filesystem;

// A script that keeps answering refused names gives up after this many askings, as a user
// would be expected to; the dialog then counts as cancelled.
constexpr int kMaxAskings = 20;

std::string DialogTitle(const SaveFileName& request) {
  return request.title.empty() ? std::string("Save As") : request.title;
}

bool HasExtension(const std::string& component) {
  // A leading dot names a hidden file, not an extension.
  const std::size_t dot = component.rfind('.');
  return dot != std::string::npos && dot != 0;
}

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

// Fills the request's results from a completed name; fails when it does not fit.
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
  CheckedFileDialog(const SaveFileName& request, QWidget* parent)
      : QFileDialog(parent), request_(request) {}

  std::string chosen;

  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    std::string refusal;
    std::optional<std::string> name =
        CompleteSaveName(QFile::encodeName(files.front()).toStdString(), request_, refusal);
    if (!name) {
      QMessageBox::warning(this, windowTitle(), QString::fromLocal8Bit(refusal));
      return;
    }
    chosen = *name;
    QDialog::accept();
  }

 private:
  const SaveFileName& request_;
};

ModalAnswer RunRealDialog(const SaveFileName& request) {
  ToolkitDialog<CheckedFileDialog> dialog(request, OwnerWidget(request.owner));
  dialog->setWindowTitle(QString::fromStdString(DialogTitle(request)));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (!(request.flags & OFN_OVERWRITEPROMPT)) dialog->setOption(QFileDialog::DontConfirmOverwrite);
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

std::optional<std::string> CompleteSaveName(const std::string& typed, const SaveFileName& request,
                                            std::string& refusal) {
  refusal.clear();
  if (typed.empty()) {
    refusal = "Please enter a file name.";
    return std::nullopt;
  }
  fs::path path(typed);
  if (!request.initialDir.empty() && path.is_relative()) path = fs::path(request.initialDir) / path;
  std::string name = path.string();
  if (!request.defaultExtension.empty() && !HasExtension(path.filename().string())) {
    name += "." + request.defaultExtension;
  }
  if (name.size() + 1 > request.maxFileName) {
    // Said in the dialog, which stays open: a name cut short would save somewhere else.
    refusal = name + "\nThe file name is too long.";
    return std::nullopt;
  }
  std::error_code error;
  if (fs::is_directory(name, error)) {
    refusal = name + "\nThis is a folder. Please enter a file name.";
    return std::nullopt;
  }
  if (request.flags & OFN_PATHMUSTEXIST) {
    const fs::path directory = fs::path(name).parent_path();
    if (!directory.empty() && !fs::is_directory(directory, error)) {
      refusal = name + "\nPath does not exist.\nPlease verify the correct path was given.";
      return std::nullopt;
    }
  }
  return name;
}

bool GetSaveFileName(SaveFileName& request) {
  request.error = 0;
  ModalRequest modal;
  modal.kind = ModalKind::SaveAs;
  modal.owner = request.owner;
  modal.caption = DialogTitle(request);
  modal.flags = request.flags;
  modal.fileName = request.fileName;
  modal.defaultExtension = request.defaultExtension;

  if (!ModalSeam::IsScripted()) {
    // The real dialog completes and checks the name itself before it closes.
    ModalAnswer answer = ModalSeam::Run(modal, [&] { return RunRealDialog(request); });
    return answer.result == IDOK && !answer.fileName.empty() && Accept(request, answer.fileName);
  }
  // A script is asked again after a refused name, as the dialog stays open for a user.
  for (int asking = 0; asking < kMaxAskings; ++asking) {
    ModalAnswer answer = ModalSeam::Run(modal, [] { return ModalAnswer(IDCANCEL); });
    if (answer.result != IDOK) return false;
    std::string refusal;
    if (std::optional<std::string> name = CompleteSaveName(answer.fileName, request, refusal)) {
      return Accept(request, *name);
    }
    modal.text = refusal;
  }
  return false;
}

}  // namespace mox::platform
