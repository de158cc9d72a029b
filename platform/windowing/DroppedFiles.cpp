// Files dropped on a window, on Qt's drag and drop; see DroppedFiles.h.
#include "platform/windowing/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Window.h"

namespace mox::platform {

struct DropTag {
  std::vector<std::string> files;
};

namespace {

// The names of the local files a drag carries; empty when it carries anything else.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    // The path's bytes as the URL encodes them: a name that is not UTF-8 keeps its bytes.
    files.push_back(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  return files;
}

// Watches the drags over a window's outer widget, which takes the drops of its children too;
// keeps the drops posted to the window until they are finished.
class DropTarget : public QObject {
 public:
  DropTarget(QWidget* widget, HWND window) : QObject(widget), window_(window) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
  }
  ~DropTarget() override {
    if (QWidget* widget = qobject_cast<QWidget*>(parent())) widget->setAcceptDrops(false);
  }

  bool Finish(HDROP drop) {
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [drop](const auto& pending) { return pending.get() == drop; });
    if (found == pending_.end()) return false;
    pending_.erase(found);
    return true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        dragged_ = LocalFiles(drag->mimeData());
        if (dragged_.empty())
          drag->ignore();
        else
          drag->acceptProposedAction();
        return true;
      }
      case QEvent::DragLeave:
        dragged_.clear();
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The names read while the drag moved are the ones dropped: asked again now, a source
        // of another program may answer late or not at all (on X, the selection it owns may
        // be gone once its button is released), which would hold the program up for seconds.
        std::vector<std::string> files =
            dragged_.empty() ? LocalFiles(drop->mimeData()) : std::move(dragged_);
        dragged_.clear();
        if (files.empty()) {
          drop->ignore();
          return true;
        }
        auto posted = std::make_unique<DropTag>();
        posted->files = std::move(files);
        if (PostMessage(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(posted.get()), 0))
          pending_.push_back(std::move(posted));
        drop->acceptProposedAction();
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  HWND window_;
  std::vector<std::string> dragged_;  // the local files of the drag over the window now
  std::vector<std::unique_ptr<DropTag>> pending_;
};

// Every window's drop target, for DragFinish.
std::vector<QPointer<DropTarget>>& Targets() {
  static std::vector<QPointer<DropTarget>> targets;
  std::erase_if(targets, [](const QPointer<DropTarget>& target) { return target.isNull(); });
  return targets;
}

DropTarget* TargetOf(QWidget* widget) {
  for (const QPointer<DropTarget>& target : Targets())
    if (target->parent() == widget) return target;
  return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND handle, bool accept) {
  Window* window = Window::FromHandle(handle);
  if (window == nullptr || window->FrameWidget() == nullptr) return;
  QWidget* widget = window->FrameWidget();
  DropTarget* target = TargetOf(widget);
  if (accept && target == nullptr) Targets().push_back(new DropTarget(widget, handle));
  if (!accept) delete target;
}

UINT DragQueryFileCount(HDROP drop) {
  return drop != nullptr ? static_cast<UINT>(drop->files.size()) : 0;
}

std::string DragQueryFile(HDROP drop, UINT index) {
  return drop != nullptr && index < drop->files.size() ? drop->files[index] : std::string();
}

void DragFinish(HDROP drop) {
  for (const QPointer<DropTarget>& target : Targets())
    if (target->Finish(drop)) return;
}

}  // namespace mox::platform
