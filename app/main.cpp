// The desktop program moxtally: --help and --version answer at once, without a window;
// otherwise the application object runs until the main frame closes.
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
  mox::ScanApp app;
  return app.Run(argc, argv);
}
