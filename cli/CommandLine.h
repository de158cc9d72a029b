// The command line of moxtally-report:
//   moxtally-report [-m N] [--mask TEXT]... [--count-links] [--disk-usage] [-j N]
//                   [-o FILE|-] [--progress] [--] [DIR]
//   moxtally-report --top N [--si] [--count-links] [--disk-usage] [-j N] [-o FILE|-]
//                   [--progress] [--] [DIR]
//   moxtally-report --format ncdu [-j N] [-o FILE|-] [--progress] [--] [DIR]
//   moxtally-report --compare OLD [--subtree] [--top N] [--force] [--count-links]
//                   [--disk-usage] [-j N] [-o FILE|-] [--progress] [--] [NEW]
// --exclude PATTERN and --exclude-from FILE may be given with each form, and again.
// Every short option has its long form (--mode, --threads, --output, --help, --version); the
// short ones take their value as the next argument or attached (-j4). The options are one table
// that both the parser and --help read (CommandLine.cpp). Parsing is separate from running so
// that every usage error can be tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/sinks/MaskLimits.h"

namespace mox::cli {

// What a run of DIR writes: the saved analysis, or ncdu's JSON export of the tree.
enum class OutputFormat { SavedAnalysis, Ncdu };

struct CommandLine {
  OutputFormat format = OutputFormat::SavedAnalysis;
  int displayMode = 1;
  std::array<std::string, kMaskCount> masks;
  bool countLinks = false;  // every name of a file with several names counts (du -l)
  bool diskUsage = false;   // allocated bytes instead of apparent sizes (du without options)
  unsigned threads = 0;
  std::optional<std::string> outputFile;  // unset: standard output (also for "-o -")
  std::optional<bool> progress;           // unset: shown when standard error is a terminal
  // Names the walk leaves out: the patterns of --exclude, then those that ReadExcludeFiles
  // reads from the files of --exclude-from.
  std::vector<std::string> excluded;
  std::vector<std::string> excludeFrom;
  std::string directory;  // DIR or FILE, as given ("." when none is)
  // --compare: the older saved report; directory then holds NEW as given (a saved report or a
  // directory, told apart when it is read), empty when NEW was left out.
  std::optional<std::string> compareWith;
  bool subtree = false;
  // The N largest changes of --compare, or, for a scan, the N directories with the largest
  // subtree totals in place of the saved analysis (their sizes in powers of 1000 with si).
  std::optional<std::uint64_t> top;
  bool si = false;
  bool force = false;  // compare sides counted differently
  bool showHelp = false;
  bool showVersion = false;
};

struct ParseResult {
  std::optional<CommandLine> commandLine;
  std::string error;  // set when commandLine is not
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

// What is wrong with an exclusion pattern, or the empty text when nothing is: a pattern is
// matched against names, so it cannot hold '/'.
std::string ExclusionPatternError(const std::string& pattern);

// The whole help, for --help; its first line is UsageLine.
std::string UsageText();
// The one-line synopsis.
std::string UsageLine();
// What follows a usage error, as GNU tools write it: the synopsis and where to read more.
std::string UsageHint();

}  // namespace mox::cli
