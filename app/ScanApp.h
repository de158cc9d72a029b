// The application object of the desktop program: start-up reads the command line (a usage
// error ends the program with status 2 before anything is made; no display, with status 1
// and the reason), sets the shared state to
// its defaults, installs the tab-key hook, creates the pictures and fonts every window uses,
// creates the main frame (which brings the message bar and the drive window), loads the
// stored settings, shows the frame, puts the start-up line into the message bar and has the
// directories of the command line scanned; exit releases the same resources.
// Constructed by main(); tests run InitInstance and ExitInstance directly. Relies on the
// platform's application object and resources, the settings store and the main frame.
#pragma once

#include <string>

#include "platform/windowing/Application.h"

namespace mox {

class ScanApp : public platform::Application {
 public:
  // mountTable: where the drive window reads the mounted file systems from.
  explicit ScanApp(std::string mountTable = "/proc/self/mounts");

  bool InitInstance() override;
  int ExitInstance() override;
  // "moxtally: cannot open the display (REASON)" on standard error.
  void DisplayUnavailable(const std::string& reason) override;

 private:
  std::string mountTable_;
  bool usageError_ = false;
};

// Says "moxtally: ERROR" and how to get help on standard error; returns the usage error's exit
// status, 2.
int ReportUsageError(const std::string& error);

}  // namespace mox
