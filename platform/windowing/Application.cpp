// The application object and the main loop.
#include "platform/windowing/Application.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdlib>
#include <memory>

#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {
Application* g_application = nullptr;
}

Application::Application(std::string appName) : appName_(std::move(appName)) {
  g_application = this;
}

Application::~Application() {
  if (g_application == this) g_application = nullptr;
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
  exitCode_ = mox::platform::RunMessageLoop(loop);
  return exitCode_;
}

int Application::Run(int argc, char** argv) {
  static int qtArgc = 0;
  static char** qtArgv = nullptr;
  std::unique_ptr<QApplication> ownApp;
  if (QApplication::instance() == nullptr) {
    qtArgc = argc;
    qtArgv = argv;
    ownApp = std::make_unique<QApplication>(qtArgc, qtArgv);
  }
  QApplication::setApplicationName(QString::fromStdString(appName_));
  WindowSystem::EnsureInputFilter();
  if (InitInstance()) RunMessageLoop();
  return ExitInstance();
}

void AfxAbort() {
  std::abort();
}

}  // namespace mox::platform
