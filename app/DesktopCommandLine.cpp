// The desktop program's command line; see DesktopCommandLine.h.
#include "app/DesktopCommandLine.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace mox {

namespace {

// The toolkit's own options, which it takes out of the command line when it starts, with
// one dash or two: those followed by a value, those that stand alone, and those written
// -name=value.
constexpr std::string_view kToolkitOptionsWithValue[] = {"platform",
                                                         "platformpluginpath",
                                                         "platformtheme",
                                                         "plugin",
                                                         "qwindowgeometry",
                                                         "qwindowtitle",
                                                         "qwindowicon",
                                                         "session",
                                                         "display",
                                                         "geometry",
                                                         "title",
                                                         "icon",
                                                         "name",
                                                         "visual",
                                                         "style",
                                                         "stylesheet"};
constexpr std::string_view kToolkitSwitches[] = {"reverse", "widgetcount", "testability",
                                                 "sync",    "nograb",      "dograb"};
constexpr std::string_view kToolkitJoinedOptions[] = {"style", "stylesheet", "qmljsdebugger"};

// N is deduced from the array, so one function serves tables of different lengths. The match is
// exact, case included.
template <std::size_t N>
bool Listed(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// How many arguments, from argument on, are a toolkit option the toolkit takes (0 when it is
// none: an option that needs a value is the toolkit's only when one follows).
std::size_t ToolkitOptionLength(std::string_view argument, bool valueFollows) {
  // The length test also guards the look at argument[1] below; a lone "-" is no option.
  if (argument.size() < 2 || argument[0] != '-') return 0;
  // "-style" and "--style" both give "style".
  const std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
  // "-style=x" is one argument and counts 1, while "-display=x" counts 0, because display is only
  // taken with its value as a separate argument.
  if (const std::size_t equals = name.find('='); equals != std::string_view::npos)
    return Listed(kToolkitJoinedOptions, name.substr(0, equals)) ? 1 : 0;
  if (Listed(kToolkitSwitches, name)) return 1;
  // "-platform x" counts 2; "-platform" as the last argument counts 0, and the parser then reports
  // it as unknown.
  return valueFollows && Listed(kToolkitOptionsWithValue, name) ? 2 : 0;
}

}  // namespace

// Walks the arguments once, left to right, and keeps the items in the order given. The program's
// own options are tried before the toolkit's, and an argument with a dash is called unknown only
// when neither claims it.
DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments) {
  DesktopCommandLine line;
  bool options = true;
  auto fail = [&](const std::string& error) {
    // Only the first error is kept; later ones do not replace it.
    if (line.error.empty()) line.error = error;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options && argument == "--") {
      // Everything after this is an item, even a second "--" or "-h".
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      line.help = true;
    } else if (options && (argument == "-V" || argument == "--version")) {
      line.version = true;
    } else if (options && argument == "--compare") {
      // Both names must follow: with 3 arguments and the option at 0, 0 + 2 is below 3 and passes;
      // with 2 arguments it fails. Parsing then ends, so a single name left over is not taken for
      // something to open.
      if (i + 2 >= arguments.size()) {
        fail("option '--compare' needs OLD and NEW");
        break;
      }
      // The two names are taken as they stand, even when they begin with a dash.
      line.items.push_back({StartUpItem::Kind::Compare, arguments[i + 1], arguments[i + 2]});
      i += 2;
    } else if (const std::size_t length =
                   options ? ToolkitOptionLength(argument, i + 1 < arguments.size()) : 0) {
      // The loop's own step passes one argument, so only a separate value is skipped here: length
      // 2 adds 1, length 1 adds 0. Length 0 never gets here, so the subtraction cannot wrap.
      i += length - 1;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      // Parsing goes on after this error, so a later --help or --version is still noticed.
      fail("unknown option '" + argument + "'");
    } else {
      // A lone "-" ends up here too, as a name to open. Whether a name is a directory or a file is
      // not looked at here.
      line.items.push_back({StartUpItem::Kind::Open, argument, {}});
    }
  }
  return line;
}

// A string literal, which lives as long as the program, so the caller never frees it. The options
// listed must be kept in step with ParseDesktopCommandLine by hand.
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
