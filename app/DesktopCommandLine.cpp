// The desktop program's command line; see DesktopCommandLine.h.
#include "app/DesktopCommandLine.h"

namespace mox {

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments) {
  DesktopCommandLine line;
  bool options = true;
  for (const std::string& argument : arguments) {
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      line.help = true;
    } else if (options && (argument == "-V" || argument == "--version")) {
      line.version = true;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      if (line.error.empty()) line.error = "unknown option '" + argument + "'";
    } else {
      line.directories.push_back(argument);
    }
  }
  return line;
}

const char* DesktopUsage() {
  return "Usage: moxtally [OPTION]... [--] [DIR]...\n"
         "The MoxTALLY disk-space analyser, the desktop program. Each DIR given is scanned\n"
         "at start-up, each into a report window of its own; without one, double-click a\n"
         "drive or Path in the drive window.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "  --             end of the options: a DIR may then begin with '-'\n"
         "\n"
         "The toolkit's own options (such as -display or -platform) are accepted too.\n";
}

}  // namespace mox
