// The help viewer on a QTextBrowser in a window of its own, one per owner window.
#include "platform/dialogs/HelpViewer.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <map>

#include "platform/dialogs/ControlMessages.h"

namespace mox::platform {

namespace {

class HelpWindow : public QTextBrowser {
 public:
  explicit HelpWindow(std::string file) : file_(std::move(file)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("MoxTALLY Help"));
    setOpenExternalLinks(false);
    resize(560, 480);
  }

  const std::string& File() const { return file_; }

  void ShowContents() {
    QFile input(QFile::decodeName(file_.c_str()));
    if (!input.open(QIODevice::ReadOnly)) {
      setPlainText(QStringLiteral("The help file \"%1\" could not be opened: %2.")
                       .arg(input.fileName(), input.errorString()));
    } else {
      const QByteArray bytes = input.readAll();
      const QString text = QString::fromUtf8(bytes);
      if (text.trimmed().startsWith(QLatin1Char('<'))) {
        setSearchPaths({Directory()});
        setHtml(text);
      } else {
        setPlainText(text);
      }
      // The contents page is the top of the file, or its "contents" anchor when it has one.
      moveCursor(QTextCursor::Start);
      scrollToAnchor(QStringLiteral("contents"));
    }
    show();
    raise();
    activateWindow();
  }

 private:
  QString Directory() const {
    const QString path = QFile::decodeName(file_.c_str());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
  }

  std::string file_;
};

std::map<Window*, QPointer<HelpWindow>>& Viewers() {
  static std::map<Window*, QPointer<HelpWindow>> viewers;
  return viewers;
}

HelpWindow* ViewerOf(Window* owner) {
  auto found = Viewers().find(owner);
  if (found == Viewers().end()) return nullptr;
  if (!found->second) {
    Viewers().erase(found);
    return nullptr;
  }
  return found->second.data();
}

}  // namespace

bool WinHelp(Window* owner, const std::string& helpFile, unsigned command, std::uintptr_t) {
  switch (command) {
    case HELP_CONTENTS:
    case HELP_CONTEXT: {
      HelpWindow* viewer = ViewerOf(owner);
      if (viewer && viewer->File() != helpFile) {
        viewer->close();
        viewer = nullptr;
      }
      if (!viewer) {
        viewer = new HelpWindow(helpFile);
        Viewers()[owner] = viewer;
      }
      viewer->ShowContents();
      return true;
    }
    case HELP_QUIT:
      if (HelpWindow* viewer = ViewerOf(owner)) {
        // Deleted at once rather than on close, so that nothing of it outlives its owner.
        Viewers().erase(owner);
        delete viewer;
      }
      return true;
    default:
      return false;
  }
}

HelpViewerState HelpViewerStateFor(Window* owner) {
  HelpViewerState state;
  if (HelpWindow* viewer = ViewerOf(owner)) {
    state.open = viewer->isVisible();
    state.file = viewer->File();
    state.text = viewer->toPlainText().toStdString();
  }
  return state;
}

}  // namespace mox::platform
