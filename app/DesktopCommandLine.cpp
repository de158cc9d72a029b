// The desktop program's command line; see DesktopCommandLine.h.
#include "app/DesktopCommandLine.h"

namespace mox {

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments) {
  DesktopCommandLine line;
  bool options = true;
  // Only the first error is kept. Parsing goes on after an unknown option, so "-x --help" gives
  // both an error and help set.
  auto fail = [&](const std::string& error) {
    if (line.error.empty()) line.error = error;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" ends the options; a second one is taken as a name.
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      line.help = true;
    } else if (options && (argument == "-V" || argument == "--version")) {
      line.version = true;
    } else if (options && argument == "--compare") {
      // Both names must follow: with "--compare a", i is 0 and 2 >= 2 fails, while "--compare a b"
      // passes with 2 >= 3 false. Parsing stops on failure, so a lone OLD is not opened as a
      // report.
      if (i + 2 >= arguments.size()) {
        fail("option '--compare' needs OLD and NEW");
        break;
      }
      // The two names are taken as they stand, even when they begin with '-'.
      line.items.push_back({StartUpItem::Kind::Compare, arguments[i + 1], arguments[i + 2]});
      // A lone "-" is too short to be an option and becomes a name, as does an empty argument.
      i += 2;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      fail("unknown option '" + argument + "'");
    } else {
      line.items.push_back({StartUpItem::Kind::Open, argument, {}});
    }
  }
  return line;
}

const char* DesktopUsage() {
  return "Usage: moxtally [OPTION]... [--] [DIR|FILE]...\n"
         "  or:  moxtally --compare OLD NEW\n"
         "The MoxTALLY disk-space analyser, the desktop program. Each DIR given is scanned\n"
         "at start-up, each into a report window of its own, and each FILE, a saved report,\n"
         "is opened in one; without one, double-click a drive or Path in the drive window.\n"
         "\n"
         "  --compare OLD NEW  show what changed since the saved report OLD: NEW is a saved\n"
         "                     report, or a directory, which is scanned first\n"
         "  -h, --help         show this help and exit\n"
         "  -V, --version      show the version and exit\n"
         "  --                 end of the options: a DIR or FILE may then begin with '-'\n"
         "\n"
         "The toolkit's own options (such as -display or -platform) are accepted too.\n";
}

}  // namespace mox
