// Parsing of moxtally-report's arguments; see CommandLine.h.
//
// Every option is one row of kOptions: its short and long names, the name of its value, what
// it sets, and its lines of the help, so the parser and --help cannot disagree. What holds
// between options (what applies to --compare or to --format ncdu) is checked once all are read.
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

namespace mox::cli {
namespace {

// What the options have set so far, and which of them were given.
struct Parsing {
  CommandLine line;
  size_t masks = 0;
  std::vector<std::string_view> given;  // long names

  bool Given(std::string_view name) const {
    return std::find(given.begin(), given.end(), name) != given.end();
  }
};

// Accepts a text only if the number fills it: "12" passes, while "12x", " 12", "+12" and a number
// too large for the type fail. On failure value may still have changed, since "12x" stores 12
// before the leftover x is noticed, so callers must not use it then.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Sets what an option sets from its value (empty for a flag); returns the error, or nothing.
using Apply = std::string (*)(Parsing& parsing, const std::string& value);

struct Option {
  char letter;             // the short form ("-m N", "-mN"), or 0
  std::string_view name;   // the long form ("--mode N", "--mode=N")
  std::string_view value;  // the value's name in the help; empty for a flag
  Apply apply;             // null for a flag that sets what flag points at
  bool CommandLine::*flag;
  // The lines of its help, each ended with '\n'; %COUNT and %LENGTH stand for the number of
  // masks and a mask's longest length. Empty: listed with the next option, which explains both.
  std::string_view help;
};

constexpr Option kOptions[] = {
    {'m', "--mode", "N",
     [](Parsing& p, const std::string& value) -> std::string {
       if (!ParseNumber(value, p.line.displayMode))
         return "--mode needs a whole number, not '" + value + "'";
       return {};
     },
     nullptr,
     "display mode: 1 sorted by path (default), 2 sorted by size,\n"
     "3 unsorted, 4 compact\n"},
    {0, "--mask", "TEXT",
     [](Parsing& p, const std::string& value) -> std::string {
       if (p.masks == p.line.masks.size()) return TooManyMasksText();
       // An empty mask matches nothing, and an empty first one would end the mask section.
       if (value.empty()) return "--mask needs a text";
       if (value.size() > kMaxMaskLength) return MaskTooLongText(value);
       p.line.masks[p.masks++] = value;
       return {};
     },
     nullptr,
     "sum the bytes of files whose names contain TEXT (case-sensitive,\n"
     "up to %LENGTH bytes); up to %COUNT masks fill slots 1 to %COUNT in order\n"},
    {0, "--count-links", "", nullptr, &CommandLine::countLinks,
     "count a file with several names (hard links) at every name, as\n"
     "du -l does; by default it counts once, at its first name\n"},
    {0, "--disk-usage", "", nullptr, &CommandLine::diskUsage,
     "count the bytes allocated on the disk (blocks of 512 bytes), as du\n"
     "does, instead of apparent sizes (as du --apparent-size)\n"},
    {'j', "--threads", "N",
     [](Parsing& p, const std::string& value) -> std::string {
       if (!ParseNumber(value, p.line.threads) || p.line.threads > 1024)
         return "--threads needs a number from 0 to 1024, not '" + value + "'";
       return {};
     },
     nullptr, "threads that read directories; 0 chooses by the machine, 1 none\n"},
    {'o', "--output", "FILE",
     [](Parsing& p, const std::string& value) -> std::string {
       if (value.empty()) return "--output needs a file name";
       // "-" is standard output, as for ncdu and gdu; a file of that name is "./-".
       if (value == "-")
         p.line.outputFile.reset();
       else
         p.line.outputFile = value;
       return {};
     },
     nullptr,
     "write to FILE (replaced only by a complete report); - is\n"
     "standard output, as without -o\n"},
    {0, "--format", "ncdu",
     [](Parsing& p, const std::string& value) -> std::string {
       if (value == "ncdu")
         p.line.format = OutputFormat::Ncdu;
       else if (value == "report")
         p.line.format = OutputFormat::SavedAnalysis;
       else
         return "--format needs 'report' or 'ncdu', not '" + value + "'";
       return {};
     },
     nullptr,
     "write the export in ncdu's JSON format instead of the saved\n"
     "analysis (--format report); --mode, --mask, --count-links and\n"
     "--disk-usage do not apply: it holds every file with both sizes\n"
     "and every name\n"},
    {0, "--exclude", "PATTERN",
     [](Parsing& p, const std::string& value) -> std::string {
       if (value.empty()) return "--exclude needs a pattern";
       if (const std::string error = ExclusionPatternError(value); !error.empty())
         return "--exclude: " + error;
       p.line.excluded.push_back(value);
       return {};
     },
     nullptr,
     "leave out files and directories whose names match PATTERN, a\n"
     "shell pattern (as du --exclude): they are not counted; again\n"
     "for more patterns\n"},
    {0, "--exclude-from", "FILE",
     [](Parsing& p, const std::string& value) -> std::string {
       if (value.empty()) return "--exclude-from needs a file name";
       p.line.excludeFrom.push_back(value);
       return {};
     },
     nullptr, "leave out the names that match a pattern of FILE, one a line\n"},
    {0, "--progress", "",
     [](Parsing& p, const std::string&) -> std::string {
       p.line.progress = true;
       return {};
     },
     nullptr, ""},
    {0, "--no-progress", "",
     [](Parsing& p, const std::string&) -> std::string {
       p.line.progress = false;
       return {};
     },
     nullptr,
     "show (or do not show) the directory being read and the file\n"
     "count on standard error; shown when it is a terminal, in plain\n"
     "lines on a pipe, a file or TERM=dumb\n"},
    {0, "--compare", "OLD",
     [](Parsing& p, const std::string& value) -> std::string {
       if (value.empty()) return "--compare needs the name of a saved report";
       p.line.compareWith = value;
       return {};
     },
     nullptr,
     "compare OLD (a saved report or an ncdu export) with NEW instead of\n"
     "writing a report (a directory NEW, and an export, counted with\n"
     "--count-links and --disk-usage as given, else as a saved report on\n"
     "the other side was)\n"},
    {0, "--subtree", "", nullptr, &CommandLine::subtree,
     "with --compare: compare subtree totals, not each directory's own\n"
     "bytes\n"},
    {0, "--top", "N",
     [](Parsing& p, const std::string& value) -> std::string {
       std::uint64_t top = 0;
       if (!ParseNumber(value, top) || top == 0)
         return "--top needs a whole number of 1 or more, not '" + value + "'";
       p.line.top = top;
       return {};
     },
     nullptr,
     "list only the N directories with the largest subtree totals,\n"
     "largest first, with their sizes (1.2 GiB) and bytes; with\n"
     "--compare, only the N largest changes\n"},
    {0, "--si", "", nullptr, &CommandLine::si,
     "with --top: sizes in powers of 1000 (1.2 GB), not 1024\n"},
    {0, "--force", "", nullptr, &CommandLine::force,
     "with --compare: compare reports counted differently\n"},
    {'h', "--help", "", nullptr, &CommandLine::showHelp, "show this help\n"},
    {'V', "--version", "", nullptr, &CommandLine::showVersion, "show the version\n"},
};

// The help lines' text column, and the end of the options, which is no option of the table.
constexpr size_t kHelpColumn = 21;
constexpr std::string_view kEndOfOptionsHelp =
    "  --                 end of the options: what follows is DIR, even if it starts with -\n";

const Option* Find(std::string_view argument) {
  const auto found = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& o) {
    return argument.size() == 2 ? o.letter && argument[1] == o.letter : argument == o.name;
  });
  return found == std::end(kOptions) ? nullptr : found;
}

// The help text with its limits filled in, each line indented to the help column but the
// first.
void AppendHelp(std::string& out, std::string_view help) {
  bool first = true;
  for (size_t at = 0; at < help.size();) {
    const size_t end = help.find('\n', at);
    std::string line(help.substr(at, end - at));
    for (const auto& [mark, value] : {std::pair{std::string_view("%COUNT"), kMaskCount},
                                      std::pair{std::string_view("%LENGTH"), kMaxMaskLength}})
      for (size_t m; (m = line.find(mark)) != std::string::npos;)
        line.replace(m, mark.size(), std::to_string(value));
    if (!first) out.append(kHelpColumn, ' ');
    out.append(line).push_back('\n');
    first = false;
    at = end + 1;
  }
}

}  // namespace

std::string ExclusionPatternError(const std::string& pattern) {
  if (pattern.find('/') == std::string::npos) return {};
  return "a pattern is matched against names, which hold no '/': '" + pattern + "'";
}

std::string UsageLine() {
  return "usage: moxtally-report [OPTION]... [--] [DIR]\n";
}

std::string UsageText() {
  std::string text =
      UsageLine() +
      "       moxtally-report --format ncdu [OPTION]... [--] [DIR]\n"
      "       moxtally-report --compare OLD [OPTION]... [--] [NEW]\n"
      "Walks the tree below DIR (the current directory when none is given) and writes its\n"
      "saved analysis (one line per directory) to standard output or FILE; with --format\n"
      "ncdu, the export of the tree in ncdu's JSON format instead (every file and\n"
      "directory, for ncdu -f and gdu -f); with --top N, its N largest directories. DIR may\n"
      "be a saved report or an ncdu export instead, laid out as if its tree had been walked.\n"
      "With --compare, compares OLD with NEW, each a saved report or an ncdu export, or NEW\n"
      "a directory (scanned, not written; by default the directory OLD was made of), and\n"
      "writes one line per directory whose own bytes changed, largest change first, then a\n"
      "summary.\n";
  std::string names;  // of the options listed together
  for (const Option& option : kOptions) {
    if (!names.empty()) names.append(", ");
    names.append(option.name);
    if (!option.value.empty()) names.append(" ").append(option.value);
    if (option.help.empty()) continue;
    std::string left =
        std::string(option.letter ? "  -" + std::string(1, option.letter) + ", " : "      ") +
        names;
    if (left.size() + 2 > kHelpColumn)
      left.append("\n").append(kHelpColumn, ' ');
    else
      left.resize(kHelpColumn, ' ');
    text.append(left);
    AppendHelp(text, option.help);
    names.clear();
  }
  return text.append(kEndOfOptionsHelp);
}

std::string UsageHint() {
  return UsageLine() + "Try 'moxtally-report --help' for more information.\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  Parsing parsing;
  CommandLine& line = parsing.line;
  bool haveDirectory = false;
  bool optionsEnded = false;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };

  // A bundle of short options is taken one option at a time: "-hV" as "-h", then "-V"; the
  // first that takes a value takes the rest ("-Vj4").
  std::string bundled;
  for (size_t i = 0; i < arguments.size(); i += bundled.empty() ? 1 : 0) {
    std::string argument = bundled.empty() ? arguments[i] : std::exchange(bundled, {});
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
    // The short options as users of du, ncdu and gdu type them: "-o FILE" or "-oFILE".
    std::string value;
    bool inlineValue = false;
    const Option* option = nullptr;
    if (argument[1] != '-') {
      option = Find(argument.substr(0, 2));
      if (!option)
        return fail("unknown option -" + argument.substr(1, 1) +
                    (argument.size() > 2 ? " in " + argument : std::string()));
      if (argument.size() > 2 && !option->value.empty()) {
        value = argument.substr(2);
        inlineValue = true;
      } else if (argument.size() > 2) {
        // "-h-x" holds no long option.
        if (argument[2] == '-') return fail("unknown option -- in " + argument);
        bundled = "-" + argument.substr(2);
      }
    } else {
      if (const size_t equals = argument.find('='); equals != std::string::npos) {
        value = argument.substr(equals + 1);
        argument.resize(equals);
        inlineValue = true;
      }
      option = Find(argument);
    }
    if (!option) return fail("unknown option " + argument);
    if (option->value.empty()) {
      if (inlineValue) return fail("option " + std::string(option->name) + " takes no value");
    } else if (!inlineValue) {
      if (i + 1 >= arguments.size())
        return fail("option " + std::string(option->name) + " needs a value");
      value = arguments[++i];
    }
    if (!option->apply)
      line.*option->flag = true;
    else if (std::string error = option->apply(parsing, value); !error.empty())
      return fail(std::move(error));
    parsing.given.push_back(option->name);
  }
  if (line.showHelp || line.showVersion) return {line, {}};
  const bool modeOrMask = parsing.Given("--mode") || parsing.Given("--mask");
  if (line.compareWith) {
    if (modeOrMask) return fail("--mode and --mask do not apply to --compare");
    if (parsing.Given("--format")) return fail("--format does not apply to --compare");
    if (line.si) return fail("--si applies to --top of a scan, not to --compare");
    if (haveDirectory && line.directory.empty()) return fail("the name of NEW is empty");
    return {line, {}};
  }
  if (line.subtree || line.force) return fail("--subtree and --force apply to --compare only");
  if (line.si && !line.top) return fail("--si applies to --top");
  // --top lists the largest subtrees: there are no lines to lay out nor mask sums to show.
  if (line.top && modeOrMask) return fail("--mode and --mask do not apply to --top");
  if (line.format == OutputFormat::Ncdu) {
    if (line.top) return fail("--top does not apply to --format ncdu");
    // The export has no lines to lay out nor a place for mask sums, and it holds both sizes
    // of every file and every name with its identity: the program that reads it counts.
    if (modeOrMask) return fail("--mode and --mask do not apply to --format ncdu");
    if (line.countLinks || line.diskUsage)
      return fail(
          "--count-links and --disk-usage do not apply to --format ncdu: the export holds both "
          "sizes and every name, and the program that reads it counts");
  }
  // As du, ncdu and gdu do, the current directory when none is given.
  if (!haveDirectory) line.directory = ".";
  if (line.directory.empty()) return fail("the directory name is empty");
  return {line, {}};
}

}  // namespace mox::cli
