// The desktop program's command line: `moxtally [--] [DIR]...` scans each DIR at start-up,
// each into a report window of its own; -h/--help and -V/--version print and end the
// program, before any window (or display) is needed. An argument after "--" is always a
// DIR. The toolkit's own options (-display, -platform, ...) are taken out before the
// program sees its arguments. Parsed by main() for help and version, and by start-up
// (ScanApp) for the rest; a later command (opening a saved analysis) adds its kind of
// argument here.
#pragma once

#include <string>
#include <vector>

namespace mox {

struct DesktopCommandLine {
  bool help = false;
  bool version = false;
  // The directories to scan at start-up, in order, as given.
  std::vector<std::string> directories;
  // A usage error ("unknown option '--x'"), or empty.
  std::string error;
};

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments);

// The text --help prints.
const char* DesktopUsage();

}  // namespace mox
