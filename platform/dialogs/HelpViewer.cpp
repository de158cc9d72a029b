// The help viewer on a QTextBrowser in a window of its own, one per owner window.
#include "platform/dialogs/HelpViewer.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <algorithm>
#include <map>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/windowing/Window.h"

namespace mox::platform {

namespace {

constexpr int kViewerWidth = 560;
constexpr int kViewerHeight = 480;
// Narrower than this, the viewer would rather cover part of its owner.
constexpr int kNarrowestViewer = 320;

// Where the viewer opens: beside its owner's window (to the right, else to the left, else on
// the side with more room, narrowed to it), its top level with the owner's, on the screen
// the owner is on.
QRect PlaceBeside(const RECT& owner) {
  const QPoint centre((owner.left + owner.right) / 2, (owner.top + owner.bottom) / 2);
  QScreen* screen = QGuiApplication::screenAt(centre);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  const int right = area.x() + area.width();
  const int roomRight = right - owner.right;
  const int roomLeft = owner.left - area.x();
  int width = kViewerWidth;
  int left = owner.right;
  if (roomRight < width) {
    if (roomLeft >= width) {
      left = owner.left - width;
    } else if (std::max(roomLeft, roomRight) >= kNarrowestViewer) {
      width = std::max(roomLeft, roomRight);
      left = roomRight >= roomLeft ? owner.right : area.x();
    } else {
      left = right - width;
    }
  }
  left = std::clamp(left, area.x(), std::max(area.x(), right - width));
  const int height = std::min(kViewerHeight, area.height());
  const int top = std::clamp(static_cast<int>(owner.top), area.y(),
                             std::max(area.y(), area.y() + area.height() - height));
  return QRect(left, top, width, height);
}

class HelpWindow : public QTextBrowser {
 public:
  explicit HelpWindow(std::string file) : file_(std::move(file)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("MoxTALLY Help"));
    setOpenExternalLinks(false);
    resize(kViewerWidth, kViewerHeight);
  }

  const std::string& File() const { return file_; }

  // The placement is of the whole window, frame included, like the owner's window rectangle.
  // The viewer is a sizable captioned window as its owner is, so it takes the owner's frame
  // (the owner's window rectangle around the owner's inside) around its own inside: its
  // caption then stands level with the owner's, whatever a window manager draws.
  void PlaceBesideOwner(Window* owner) {
    QWidget* ownerWidget = OwnerWidget(owner);
    if (ownerWidget == nullptr || !IsWindow(owner->Handle())) return;
    const RECT outside = owner->GetWindowRect();
    const QRect inside = ownerWidget->geometry();
    frame_ = QMargins(inside.left() - outside.left, inside.top() - outside.top,
                      outside.right - (inside.left() + inside.width()),
                      outside.bottom - (inside.top() + inside.height()));
    setGeometry(PlaceBeside(outside).marginsRemoved(frame_));
  }

  // The viewer's window rectangle, frame included, as its placement counts it.
  RECT WindowRect() const {
    const QRect outside = geometry().marginsAdded(frame_);
    return RECT{outside.left(), outside.top(), outside.left() + outside.width(),
                outside.top() + outside.height()};
  }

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

 protected:
  // Escape closes the viewer, as it closes the program's other secondary windows.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(event);
  }

 private:
  QString Directory() const {
    const QString path = QFile::decodeName(file_.c_str());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
  }

  std::string file_;
  QMargins frame_;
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
        viewer->PlaceBesideOwner(owner);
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
    state.windowRect = viewer->WindowRect();
    state.active = viewer->isActiveWindow();
  }
  return state;
}

}  // namespace mox::platform
