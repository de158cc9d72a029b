// The application object and the main loop.
#include "platform/windowing/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/Window.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {
// Each constructor overwrites this, and a destructor clears it only while it still points to that
// object, so destroying an older application leaves a newer one current.
Application* g_application = nullptr;
// How soon a close held up by a modal run looks again.
constexpr std::chrono::milliseconds kModalRetry(20);
}  // namespace

Application::Application(std::string appName) : appName_(std::move(appName)) {
  g_application = this;
}

Application::~Application() {
  if (g_application == this) g_application = nullptr;
}

void Application::CloseMainWindowOnTerminationSignals() {
  if (terminationSignals_) return;
  terminationSignals_ =
      std::make_unique<TerminationSignals>([this](int) { CloseMainWindowForSignal(); });
}

// Each pass closes one layer of modality and looks again after kModalRetry, so nested dialogs
// unwind from the innermost outwards before the main window gets WM_CLOSE.
void Application::CloseMainWindowForSignal() {
  Window* main = mainWindow_;
  if (main == nullptr || !IsWindow(main->Handle())) {
    PostQuitMessage(0);
    return;
  }
  // Closing the main window under a modal run would pull its owner away from it.
  bool held = false;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    held = true;
  } else if (!main->IsWindowEnabled()) {
    // A window disabled by a dialog of its own is passed over here; a later pass reaches it once
    // it is enabled again.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      Window* window = WindowSystem::BoundTo(widget);
      if (window != nullptr && window != main && widget->isVisible() && window->IsWindowEnabled())
        PostMessage(window->Handle(), WM_CLOSE, 0, 0);
    }
    held = true;
  }
  if (held) {
    QTimer::singleShot(kModalRetry, [this] {
      // The timer can outlive this object, so the pointer is compared before any member is
      // touched.
      if (g_application == this) CloseMainWindowForSignal();
    });
    return;
  }
  PostMessage(main->Handle(), WM_CLOSE, 0, 0);
}

Application* Application::Current() {
  return g_application;
}
Application* AfxGetApp() {
  return g_application;
}

int Application::RunMessageLoop() {
  WindowSystem::EnsureInputFilter();
  QEventLoop loop;
  // The qualified name picks the free function; unqualified, the call would find this member.
  exitCode_ = mox::platform::RunMessageLoop(loop);
  return exitCode_;
}

int Application::Run(int argc, char** argv) {
  // QApplication keeps a reference to argc and uses argv throughout its life, hence static
  // storage.
  static int qtArgc = 0;
  static char** qtArgv = nullptr;
  std::unique_ptr<QApplication> ownApp;
  if (QApplication::instance() == nullptr) {
    qtArgc = argc;
    qtArgv = argv;
    ownApp = std::make_unique<QApplication>(qtArgc, qtArgv);
  }
  QApplication::setApplicationName(QString::fromStdString(appName_));
  // Qt has taken its own options out of argc and argv by now.
  const int count = ownApp ? qtArgc : argc;
  char** values = ownApp ? qtArgv : argv;
  arguments_.clear();
  // With "prog -platform offscreen a.txt" and a QApplication made here, count is 2 and only
  // "a.txt" is kept.
  for (int i = 1; i < count; ++i)
    if (values[i] != nullptr) arguments_.emplace_back(values[i]);
  WindowSystem::EnsureInputFilter();
  // ExitInstance runs even after a false InitInstance.
  if (InitInstance()) RunMessageLoop();
  return ExitInstance();
}

void AfxAbort() {
  // No destructors or exit handlers run.
  std::abort();
}

}  // namespace mox::platform
