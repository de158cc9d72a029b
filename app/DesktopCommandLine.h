// The desktop program's command line: `moxtally [--] [DIR|FILE]...` scans each DIR at
// start-up, each into a report window of its own, and opens each FILE (a saved report) in
// one; `--compare OLD NEW` opens the comparison of the saved report OLD with NEW (a second
// saved report, or a directory, which is scanned first); -h/--help and -V/--version print and
// end the program, before any window (or display) is needed. Whether a name is a directory or
// a file is decided when its turn comes. An argument after "--" is always a name. The
// toolkit's own options (-display, -platform, -style, ...) are passed over: the toolkit takes
// them. Parsed by main(), before the toolkit starts (help, version and a usage error need no
// display), and by start-up (ScanApp) for the rest, once the toolkit has taken its options.
#pragma once

#include <string>
#include <vector>

namespace mox {

// One thing to do at start-up.
struct StartUpItem {
  enum class Kind {
    Open,    // name: a directory to scan, or a saved report to open
    Compare  // name: the older saved report; newer: a saved report or a directory
  };
  Kind kind = Kind::Open;
  std::string name;
  std::string newer;
  bool operator==(const StartUpItem&) const = default;
};

struct DesktopCommandLine {
  bool help = false;
  bool version = false;
  // What to do at start-up, in order, as given.
  std::vector<StartUpItem> items;
  // A usage error ("unknown option '--x'"), or empty.
  std::string error;
};

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments);

// The text --help prints.
const char* DesktopUsage();

}  // namespace mox
