// The GUI test harness on QTest's event synthesis and the offscreen platform.
#include "GuiTestHarness.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform::testing {

namespace {

// Drives a test's windows through Qt and reads back what they show. SetUp points the environment
// at a temporary directory before it builds the Application, and TearDown takes that down while
// the process-wide QApplication stays. Mouse input finds its widget through ClientOf and keys find
// theirs through KeyTarget. ProcessEvents and WaitUntil alternate Qt's event loop with the queue
// of posted messages, since a test may depend on both.
QWidget* ClientOf(Window* window) {
  QWidget* client = window ? window->ClientWidget() : nullptr;
  // A scroll area takes the mouse in its viewport, so client points are counted from the
  // viewport's corner.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(client)) return area->viewport();
  return client;
}

// Null when no window of the application is active; the key methods then drop the key without a
// failure, so activate a window first.
QWidget* KeyTarget() {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

}  // namespace

void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;
  // Has to come before the constructor, which picks the platform plugin.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they have to live as long as it does.
  static int argc = 1;
  static char name[] = "moxtally-gui-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// If the directory check fails, the test body is skipped but TearDown still runs, with app_ empty.
void GuiTest::SetUp() {
  temp_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(temp_->isValid());
  tempPath_ = temp_->path().toStdString();
  // Nothing a test does may reach the user's own settings.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(tempPath_ + "/config"));
  qputenv("HOME", QByteArray::fromStdString(tempPath_ + "/home"));
  EnsureQtApplication();
  app_ = std::make_unique<Application>("MoxTALLY");
  DiscardPostedMessages();
}

void GuiTest::TearDown() {
  Window::ReleaseCapture();
  DiscardPostedMessages();
  // temp_ is left to the fixture's destructor, so the directory outlasts the application.
  app_.reset();
  // Widgets of destroyed windows go when the loop gets control.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // processEvents alone would leave the DeferredDelete events waiting, hence the explicit send
  // before it.
  QCoreApplication::processEvents();
  DiscardPostedMessages();
}

void GuiTest::ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  DispatchPostedMessages();
  // The second pass handles the events that the dispatched messages caused, such as repaints.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The condition is tested before the clock, so one that already holds returns true without running
// any events, and one that comes true in the last pass still counts.
bool GuiTest::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    DispatchPostedMessages();
  }
  return true;
}

bool GuiTest::ShowAndActivate(Window* window) {
  if (window == nullptr || window->FrameWidget() == nullptr) return false;
  QWidget* top = window->FrameWidget()->window();
  top->show();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  return QTest::qWaitForWindowActive(top, 5000);
}

void GuiTest::MousePress(Window* window, POINT client, Qt::MouseButton button,
                         Qt::KeyboardModifiers modifiers) {
  QTest::mousePress(ClientOf(window), button, modifiers, QPoint(client.x, client.y));
}

void GuiTest::MouseRelease(Window* window, POINT client, Qt::MouseButton button,
                           Qt::KeyboardModifiers modifiers) {
  QTest::mouseRelease(ClientOf(window), button, modifiers, QPoint(client.x, client.y));
}

void GuiTest::MouseClick(Window* window, POINT client, Qt::MouseButton button) {
  QTest::mouseClick(ClientOf(window), button, Qt::NoModifier, QPoint(client.x, client.y));
}

void GuiTest::MouseDoubleClick(Window* window, POINT client, Qt::MouseButton button) {
  // Through the window, as the window system delivers it: press, release, press with the
  // double click, release.
  QWidget* widget = ClientOf(window);
  QWidget* top = widget->window();
  // The event goes to the native window, so the point is mapped to the top-level widget.
  // windowHandle() is null until that widget has a native window: show it first.
  QTest::mouseDClick(top->windowHandle(), button, Qt::NoModifier,
                     widget->mapTo(top, QPoint(client.x, client.y)));
}

void GuiTest::MouseMove(Window* window, POINT client) {
  QTest::mouseMove(ClientOf(window), QPoint(client.x, client.y));
}

bool GuiTest::DropUrls(Window* window, POINT client, const std::vector<std::string>& urls) {
  QWidget* target = window->FrameWidget();
  QMimeData data;
  QList<QUrl> list;
  for (const std::string& url : urls) list << QUrl(QString::fromStdString(url));
  data.setUrls(list);
  // The point is given in the client but the frame gets the event, so it is mapped by way of the
  // screen.
  const QPoint at =
      target->mapFromGlobal(ClientOf(window)->mapToGlobal(QPoint(client.x, client.y)));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // Drop events start out ignored, so a handler has to accept this one; after a refusal no drop is
  // sent.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

void GuiTest::KeyPress(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  QWidget* target = KeyTarget();
  if (target == nullptr) return;
  if (!autoRepeat) {
    QTest::keyPress(target, key, modifiers);
    return;
  }
  // QTest::keyPress has no auto-repeat argument, so the event is built here, with the repeat flag
  // set and no text.
  QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), true);
  QApplication::sendEvent(target, &event);
}

void GuiTest::KeyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (QWidget* target = KeyTarget()) QTest::keyRelease(target, key, modifiers);
}

void GuiTest::KeyClick(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (QWidget* target = KeyTarget()) QTest::keyClick(target, key, modifiers);
}

void GuiTest::TypeText(const std::string& text) {
  // Characters beyond ASCII have no key of their own on a US keyboard: they come as the
  // keyboard's composed input does, a key event that carries the character.
  for (const QChar character : QString::fromStdString(text)) {
    // Looked up again for each character, because a key may move the focus.
    QWidget* target = KeyTarget();
    if (target == nullptr) return;
    if (character.unicode() < 0x80)
      QTest::keyClick(target, static_cast<char>(character.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character),
                          Qt::NoModifier);
  }
}

QImage GuiTest::GrabClient(Window* window) {
  QWidget* client = window ? window->ClientWidget() : nullptr;
  if (client == nullptr) return {};
  // Grabs the client widget itself, not a scroll area's viewport, so a frame around the viewport
  // shifts the picture against the mouse coordinates.
  return client->grab().toImage();
}

QImage GuiTest::GrabWindow(Window* window) {
  QWidget* frame = window ? window->FrameWidget() : nullptr;
  if (frame == nullptr) return {};
  return frame->grab().toImage();
}

QImage GuiTest::GrabFromScreen(Window* window) {
  QWidget* client = window ? window->ClientWidget() : nullptr;
  if (client == nullptr || QGuiApplication::primaryScreen() == nullptr) return {};
  QWidget* top = client->window();
  const QPoint origin = client->mapTo(top, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(top->winId())
      .toImage()
      .copy(QRect(origin, client->size()));
}

COLORREF GuiTest::PixelAt(const QImage& image, int x, int y) {
  // A null image has no valid point, so a failed grab gives CLR_INVALID too.
  if (!image.valid(x, y)) return CLR_INVALID;
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

ScopedToolkitWindow::ScopedToolkitWindow(const std::string& title)
    : widget_(std::make_unique<QWidget>()) {
  widget_->setWindowTitle(QString::fromStdString(title));
  widget_->setFocusPolicy(Qt::StrongFocus);
  widget_->show();
  // This is a request that may be granted later; wait for IsActive() before relying on it.
  widget_->activateWindow();
}

// Defined here because the header only declares QWidget, and unique_ptr needs the complete type to
// delete it.
ScopedToolkitWindow::~ScopedToolkitWindow() = default;

bool ScopedToolkitWindow::IsActive() const {
  return widget_->isActiveWindow();
}

}  // namespace mox::platform::testing
