// The desktop program moxtally: --help, --version and a usage error answer at once, before the
// toolkit starts (so without a display); otherwise the application object runs until the main
// frame closes, or ends with status 1 when no display can be opened.
#include <cstdio>
#include <string>
#include <vector>

#include "app/DesktopCommandLine.h"
#include "app/ScanApp.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const mox::DesktopCommandLine line = mox::ParseDesktopCommandLine(arguments);
  if (line.help) {
    std::fputs(mox::DesktopUsage(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("moxtally %s\n", MOXTALLY_VERSION);
    return 0;
  }
  if (!line.error.empty()) return mox::ReportUsageError(line.error);
  mox::ScanApp app;
  return app.Run(argc, argv);
}
