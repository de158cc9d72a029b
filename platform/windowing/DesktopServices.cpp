// The clipboard and the desktop's file manager through Qt; see DesktopServices.h.
#include "platform/windowing/DesktopServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

namespace mox::platform {

// Each call converts between the program's byte strings and Qt's types and keeps no state of its
// own.
void SetClipboardText(const std::string& text) {
  // The size goes along, so a zero byte inside the text does not cut it short.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string GetClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
}

bool OpenFolderOnDesktop(const std::string& path) {
  // Built with fromLocalFile, the URL keeps a # or % in a folder's name as part of the path.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

}  // namespace mox::platform
