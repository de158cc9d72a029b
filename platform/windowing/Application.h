// The application object: start-up and exit hooks around the main message loop, and the
// main window. Run creates the Qt application (unless one exists), calls InitInstance (a
// false result ends the program at once), runs the main loop until the quit message and
// returns ExitInstance's result. The main loop dispatches posted messages and Qt's events
// and translates the main window's accelerators and the MDI keys; the pump of the
// message queue (MessageQueue.h) does the same without accelerators. On request, the
// termination signals close the main window the way the program's own Exit does.
// Callers: the program's ScanApp and main(); tests through the harness.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/windowing/Messages.h"

namespace mox::platform {

class TerminationSignals;
class Window;

class Application {
 public:
  explicit Application(std::string appName = "MoxTALLY");
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Returns the exit code of the quit message (or ExitInstance's own result).
  int Run(int argc, char** argv);
  // The program's own arguments, as given (bytes), once Run has let the toolkit take its
  // own options (such as -display or -platform) out of them; the program's name is not
  // among them.
  const std::vector<std::string>& Arguments() const { return arguments_; }

  virtual bool InitInstance() { return true; }
  // The toolkit could not open the display: reason is "DISPLAY is not set" or the toolkit's
  // own words ("could not connect to display :5"). The default writes "NAME: cannot open the
  // display (REASON)" to standard error, NAME the application's name; the program then ends.
  virtual void DisplayUnavailable(const std::string& reason);
  // The default returns the quit message's exit code.
  virtual int ExitInstance() { return exitCode_; }

  // Runs the main loop until a quit message arrives; returns its exit code. Usable on its
  // own (tests) once the Qt application exists.
  int RunMessageLoop();

  // From now until the application object goes, SIGTERM, SIGINT and SIGHUP send the main
  // window WM_CLOSE (so its close handling runs: a logout or a kill ends the program as its
  // Exit command does); without a main window they post the quit message with exit code 0.
  // A modal run over the main window is cancelled first, as Escape would: a Qt modal is
  // closed, and while the main window is disabled its enabled top-level windows are sent
  // WM_CLOSE; the main window's WM_CLOSE follows once it is free.
  void CloseMainWindowOnTerminationSignals();

  Window* GetMainWindow() const { return mainWindow_; }
  void SetMainWindow(Window* window) { mainWindow_ = window; }
  const std::string& AppName() const { return appName_; }
  int CmdShow() const { return cmdShow_; }
  int ExitCode() const { return exitCode_; }

  static Application* Current();

 private:
  void CloseMainWindowForSignal();

  std::string appName_;
  std::vector<std::string> arguments_;
  Window* mainWindow_ = nullptr;
  int cmdShow_ = SW_SHOWNORMAL;
  int exitCode_ = 0;
  std::unique_ptr<TerminationSignals> terminationSignals_;
};

// The running application object, or null.
Application* AfxGetApp();
// Ends the program at once after a fatal set-up failure.
[[noreturn]] void AfxAbort();

}  // namespace mox::platform
