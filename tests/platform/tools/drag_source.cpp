// A drag source for the end-to-end suite, as a file manager is one: a small window titled
// "moxtally drag source" that, when the left button is pressed in it, drags the files named on
// its command line (as file URLs) until the button is released, then prints "dropped" or
// "refused" and ends (status 0 or 1). The suite presses, moves and releases with xdotool.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> files) : files_(std::move(files)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(files_);
    drag->setMimeData(data);
    const bool dropped = drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
    std::puts(dropped ? "dropped" : "refused");
    std::fflush(stdout);
    QApplication::exit(dropped ? 0 : 1);
  }

 private:
  QList<QUrl> files_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QList<QUrl> files;
  for (int i = 1; i < argc; ++i) files << QUrl::fromLocalFile(QFile::decodeName(argv[i]));
  DragSource source(files);
  source.setWindowTitle(QStringLiteral("moxtally drag source"));
  source.resize(120, 80);
  source.show();
  return application.exec();
}
