// Parsing of moxtally-report's arguments; see CommandLine.h.
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>

namespace mox::cli {
namespace {

// The usage text and the messages spell the limits out in words.
static_assert(kMaskCount == 5 && kMaxMaskLength == 9);

// The short options, as users of du, ncdu and gdu type them: "-o FILE" or "-oFILE".
struct ShortOption {
  char letter;
  const char* longName;
};
constexpr ShortOption kShortOptions[] = {
    {'o', "--output"}, {'h', "--help"}, {'V', "--version"}, {'j', "--threads"}, {'m', "--mode"}};

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

std::string UsageLine() {
  return "usage: moxtally-report [OPTION]... [--] DIR\n";
}

std::string UsageText() {
  return UsageLine() +
         "       moxtally-report --format ncdu [OPTION]... [--] DIR\n"
         "       moxtally-report --compare OLD [OPTION]... [--] [NEW]\n"
         "Walks the tree below DIR and writes its saved analysis (one line per directory)\n"
         "to standard output or FILE; with --format ncdu, the export of the tree in ncdu's\n"
         "JSON format instead (every file and directory, for ncdu -f and gdu -f). DIR may be\n"
         "a saved report or an ncdu export instead, laid out as if its tree had been walked.\n"
         "With --compare, compares OLD with NEW, each a saved report or an ncdu export, or NEW\n"
         "a directory (scanned, not written; by default the directory OLD was made of), and\n"
         "writes one line per directory whose own bytes changed, largest change first, then a\n"
         "summary.\n"
         "  -m, --mode N       display mode: 1 sorted by path (default), 2 sorted by size,\n"
         "                     3 unsorted, 4 compact\n"
         "      --mask TEXT    sum the bytes of files whose names contain TEXT (case-sensitive,\n"
         "                     up to 9 bytes); up to five masks fill slots 1 to 5 in order\n"
         "      --count-links  count a file with several names (hard links) at every name, as\n"
         "                     du -l does; by default it counts once, at its first name\n"
         "      --disk-usage   count the bytes allocated on the disk (blocks of 512 bytes), as du\n"
         "                     does, instead of apparent sizes (as du --apparent-size)\n"
         "  -j, --threads N    threads that read directories; 0 chooses by the machine, 1 none\n"
         "  -o, --output FILE  write to FILE (replaced only by a complete report); - is\n"
         "                     standard output, as without -o\n"
         "      --format ncdu  write the export in ncdu's JSON format instead of the saved\n"
         "                     analysis (--format report); --mode, --mask, --count-links and\n"
         "                     --disk-usage do not apply: it holds every file with both sizes\n"
         "                     and every name\n"
         "      --progress, --no-progress\n"
         "                     show (or do not show) the directory being read and the file\n"
         "                     count on standard error; shown when it is a terminal\n"
         "      --compare OLD  compare OLD (a saved report or an ncdu export) with NEW instead of\n"
         "                     writing a report\n"
         "      --subtree      with --compare: compare subtree totals, not each directory's own\n"
         "                     bytes\n"
         "      --top N        with --compare: list only the N largest changes\n"
         "                     (a directory NEW is scanned with --count-links and\n"
         "                     --disk-usage as given)\n"
         "  -h, --help         show this help\n"
         "  -V, --version      show the version\n"
         "  --                 end of the options: what follows is DIR, even if it starts with -\n";
}

std::string UsageHint() {
  return UsageLine() + "Try 'moxtally-report --help' for more information.\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  size_t maskCount = 0;
  bool haveDirectory = false;
  bool modeOrMaskGiven = false;
  bool formatGiven = false;
  bool optionsEnded = false;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };

  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (haveDirectory) return fail("only one directory may be given");
      line.directory = argument;
      haveDirectory = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    if (argument[1] != '-') {
      const auto* option =
          std::find_if(std::begin(kShortOptions), std::end(kShortOptions),
                       [&](const ShortOption& o) { return o.letter == argument[1]; });
      if (option == std::end(kShortOptions)) return fail("unknown option " + argument);
      if (argument.size() > 2) {
        value = argument.substr(2);
        inlineValue = true;
      }
      argument = option->longName;
    } else if (const size_t equals = argument.find('='); equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      inlineValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= arguments.size()) return false;
      value = arguments[++i];
      return true;
    };
    const bool takesValue = argument == "--mode" || argument == "--mask" ||
                            argument == "--threads" || argument == "--output" ||
                            argument == "--compare" || argument == "--top" ||
                            argument == "--format";
    const bool isFlag = argument == "--help" || argument == "--version" ||
                        argument == "--progress" || argument == "--no-progress" ||
                        argument == "--subtree" || argument == "--count-links" ||
                        argument == "--disk-usage";
    if (!takesValue && !isFlag) return fail("unknown option " + argument);
    if (isFlag && inlineValue) return fail("option " + argument + " takes no value");

    if (argument == "--help") {
      line.showHelp = true;
    } else if (argument == "--version") {
      line.showVersion = true;
    } else if (argument == "--progress") {
      line.progress = true;
    } else if (argument == "--no-progress") {
      line.progress = false;
    } else if (argument == "--subtree") {
      line.subtree = true;
    } else if (argument == "--count-links") {
      line.countLinks = true;
    } else if (argument == "--disk-usage") {
      line.diskUsage = true;
    } else if (!takeValue()) {
      return fail("option " + argument + " needs a value");
    } else if (argument == "--compare") {
      if (value.empty()) return fail("--compare needs the name of a saved report");
      line.compareWith = value;
    } else if (argument == "--format") {
      formatGiven = true;
      if (value == "ncdu")
        line.format = OutputFormat::Ncdu;
      else if (value == "report")
        line.format = OutputFormat::SavedAnalysis;
      else
        return fail("--format needs 'report' or 'ncdu', not '" + value + "'");
    } else if (argument == "--top") {
      std::uint64_t top = 0;
      if (!ParseNumber(value, top) || top == 0)
        return fail("--top needs a whole number of 1 or more, not '" + value + "'");
      line.top = top;
    } else if (argument == "--mode") {
      modeOrMaskGiven = true;
      if (!ParseNumber(value, line.displayMode))
        return fail("--mode needs a whole number, not '" + value + "'");
    } else if (argument == "--mask") {
      modeOrMaskGiven = true;
      if (maskCount == line.masks.size()) return fail("at most five masks may be given");
      if (value.size() > kMaxMaskLength) return fail("mask '" + value + "' is longer than 9 bytes");
      line.masks[maskCount++] = value;
    } else if (argument == "--threads") {
      if (!ParseNumber(value, line.threads) || line.threads > 1024)
        return fail("--threads needs a number from 0 to 1024, not '" + value + "'");
    } else if (argument == "--output") {
      if (value.empty()) return fail("--output needs a file name");
      // "-" is standard output, as for ncdu and gdu; a file of that name is "./-".
      if (value == "-")
        line.outputFile.reset();
      else
        line.outputFile = value;
    }
  }
  if (line.showHelp || line.showVersion) return {line, {}};
  if (line.compareWith) {
    if (modeOrMaskGiven) return fail("--mode and --mask do not apply to --compare");
    if (formatGiven) return fail("--format does not apply to --compare");
    if (haveDirectory && line.directory.empty()) return fail("the name of NEW is empty");
    return {line, {}};
  }
  if (line.subtree || line.top) return fail("--subtree and --top apply to --compare only");
  if (line.format == OutputFormat::Ncdu) {
    // The export has no lines to lay out nor a place for mask sums, and it holds both sizes
    // of every file and every name with its identity: the program that reads it counts.
    if (modeOrMaskGiven) return fail("--mode and --mask do not apply to --format ncdu");
    if (line.countLinks || line.diskUsage)
      return fail(
          "--count-links and --disk-usage do not apply to --format ncdu: the export holds both "
          "sizes and every name, and the program that reads it counts");
  }
  if (!haveDirectory) return fail("no directory given");
  if (line.directory.empty()) return fail("the directory name is empty");
  return {line, {}};
}

}  // namespace mox::cli
