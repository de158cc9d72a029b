// The application object and the main loop.
#include "platform/windowing/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/Window.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {
Application* g_application = nullptr;
// How soon a close held up by a modal run looks again.
constexpr std::chrono::milliseconds kModalRetry(20);
// What the toolkit says while it starts, held back: a start that fails to open the display
// ends with the program's own one line, and a start that succeeds passes every message on.
class StartUpMessages {
 public:
  explicit StartUpMessages(Application& application) : application_(application) {
    current_ = this;
    previous_ = qInstallMessageHandler(&StartUpMessages::Take);
  }
  ~StartUpMessages() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    for (const Held& held : held_) {
      const QMessageLogContext context(held.file, held.line, held.function, held.category);
      if (previous_ != nullptr)
        previous_(held.type, context, held.text);
      else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(held.type, context, held.text)));
    }
  }
  StartUpMessages(const StartUpMessages&) = delete;
  StartUpMessages& operator=(const StartUpMessages&) = delete;

 private:
  struct Held {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
  };

  static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    StartUpMessages& self = *current_;
    if (type == QtFatalMsg) {
      // The only fatal message of a start is the platform plugin's failure, which ends the
      // program: the reason is what the plugin said before it.
      self.application_.DisplayUnavailable(self.Reason(text));
      std::fflush(stderr);
      std::_Exit(1);
    }
    self.held_.push_back(
        {type, context.file, context.line, context.function, context.category, text});
  }

  // The platform plugin's own words on why it could not start ("could not connect to display
  // :5"), "DISPLAY is not set" when it had no display to connect to, or the first line of the
  // fatal message when the plugin said nothing.
  std::string Reason(const QString& fatal) const {
    for (auto held = held_.rbegin(); held != held_.rend(); ++held) {
      const std::string_view category = held->category ? held->category : "";
      if (!category.starts_with("qt.qpa.") || category == "qt.qpa.plugin") continue;
      const QString said = held->text.trimmed();
      if (said.endsWith(QStringLiteral("display"), Qt::CaseInsensitive))
        return "DISPLAY is not set";
      return said.toStdString();
    }
    return fatal.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
  }

  static inline StartUpMessages* current_ = nullptr;
  Application& application_;
  QtMessageHandler previous_ = nullptr;
  std::vector<Held> held_;
};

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
  static int qtArgc = 0;
  static char** qtArgv = nullptr;
  std::unique_ptr<QApplication> ownApp;
  if (QApplication::instance() == nullptr) {
    qtArgc = argc;
    qtArgv = argv;
    const StartUpMessages held(*this);
    ownApp = std::make_unique<QApplication>(qtArgc, qtArgv);
  }
  QApplication::setApplicationName(QString::fromStdString(appName_));
  // Qt has taken its own options out of argc and argv by now.
  const int count = ownApp ? qtArgc : argc;
  char** values = ownApp ? qtArgv : argv;
  arguments_.clear();
  for (int i = 1; i < count; ++i)
    if (values[i] != nullptr) arguments_.emplace_back(values[i]);
  WindowSystem::EnsureInputFilter();
  if (InitInstance()) RunMessageLoop();
  return ExitInstance();
}

void Application::DisplayUnavailable(const std::string& reason) {
  std::fprintf(stderr, "%s: cannot open the display (%s)\n", appName_.c_str(), reason.c_str());
}

void AfxAbort() {
  // No destructors or exit handlers run.
  std::abort();
}

}  // namespace mox::platform
