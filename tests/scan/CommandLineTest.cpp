// moxtally-report's argument parsing.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace mox::cli {
namespace {

// Hands argument lists to ParseCommandLine and checks either the options read or the wording of
// the error. A result holds a commandLine on success and an error text on failure, so the larger
// checks assert commandLine before reading it and print the error if it is unset. Mistakes are
// listed in tables that pair the arguments with a piece of the expected message; the piece is
// searched for, which leaves the words around it free to change. Names of files and directories
// are compared as plain text, just as they were given.
TEST(CommandLine, ReadsEveryOption) {
  // The -3 begins with a dash, yet straight after --mode it is taken as that option's value and
  // not as an option.
  const ParseResult parsed =
      ParseCommandLine({"--mode", "-3", "--mask", ".EXE", "--mask= ", "--mask", "txt",
                        "--threads=4", "--output", "out.txt", "--progress", "some dir"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const CommandLine& line = *parsed.commandLine;
  EXPECT_EQ(line.displayMode, -3);  // any integer; it lays out as the path-sorted mode
  // Masks fill the five places in the order given, whether written with a space or with =, and
  // unused places stay empty. The single blank is a mask in its own right and is not trimmed away.
  EXPECT_EQ(line.masks, (std::array<std::string, 5>{".EXE", " ", "txt", "", ""}));
  EXPECT_EQ(line.threads, 4u);
  EXPECT_EQ(line.outputFile, "out.txt");
  EXPECT_EQ(line.progress, true);
  EXPECT_EQ(line.directory, "some dir");  // DIR or FILE, as given

  const ParseResult plain = ParseCommandLine({"/"});
  ASSERT_TRUE(plain.commandLine);
  EXPECT_EQ(plain.commandLine->directory, "/");
  EXPECT_EQ(plain.commandLine->displayMode, 1);
  // Unset is a third state beside true and false, so a command line that says nothing about
  // progress can be told from one that does.
  EXPECT_FALSE(plain.commandLine->progress.has_value());
  EXPECT_FALSE(plain.commandLine->countLinks);  // by default each file counts once,
  EXPECT_FALSE(plain.commandLine->diskUsage);   // with its apparent size

  // The two counting options are accepted in either order, and with --compare as well as with a
  // directory.
  for (const auto& arguments : {std::vector<std::string>{"--count-links", "--disk-usage", "d"},
                                {"--compare", "old.txt", "--disk-usage", "--count-links"}}) {
    const ParseResult counting = ParseCommandLine(arguments);
    ASSERT_TRUE(counting.commandLine) << counting.error;
    EXPECT_TRUE(counting.commandLine->countLinks);
    EXPECT_TRUE(counting.commandLine->diskUsage);
  }
  // The -- ends the options, so the next argument is a directory although it begins with dashes.
  EXPECT_EQ(ParseCommandLine({"--", "--odd"}).commandLine->directory, "--odd");
  const ParseResult excluding =
      ParseCommandLine({"--exclude", "*.o", "--exclude=.cache", "--exclude-from", "list", "d"});
  ASSERT_TRUE(excluding.commandLine) << excluding.error;
  // Repeated --exclude options add up in the order given, in both spellings; the names from
  // --exclude-from go to a list of their own.
  EXPECT_EQ(excluding.commandLine->excluded, (std::vector<std::string>{"*.o", ".cache"}));
  EXPECT_EQ(excluding.commandLine->excludeFrom, std::vector<std::string>{"list"});
  // An empty argument does not count as a missing one: it is refused with a message about the file
  // name.
  EXPECT_NE(ParseCommandLine({"--exclude-from", "", "d"}).error.find("needs a file name"),
            std::string::npos);
  // Without DIR, the current directory, as du, ncdu and gdu take it.
  for (const auto& arguments : {std::vector<std::string>{}, {"-j", "2"}, {"--format", "ncdu"}})
    EXPECT_EQ(ParseCommandLine(arguments).commandLine->directory, ".");
}

// The short options, with their value apart or attached, as du, ncdu and gdu take them.
TEST(CommandLine, ShortOptionsAreTheLongOnes) {
  // The rows write values apart, attached to the letter, and after = in the long form. They also
  // show that -j0 is accepted and that -m takes a negative number.
  const struct {
    std::vector<std::string> arguments;
    int mode;
    unsigned threads;
    const char* output;
  } cases[] = {
      {{"-m", "2", "-j", "3", "-o", "out.txt", "d"}, 2, 3, "out.txt"},
      {{"-m4", "-j0", "-oout.txt", "d"}, 4, 0, "out.txt"},
      {{"-m", "-3", "-j16", "--output=o", "d"}, -3, 16, "o"},
  };
  for (const auto& c : cases) {
    const ParseResult parsed = ParseCommandLine(c.arguments);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    EXPECT_EQ(parsed.commandLine->displayMode, c.mode);
    EXPECT_EQ(parsed.commandLine->threads, c.threads);
    EXPECT_EQ(parsed.commandLine->outputFile, c.output);
    EXPECT_EQ(parsed.commandLine->directory, "d");
  }
  EXPECT_TRUE(ParseCommandLine({"-h"}).commandLine->showHelp);
  EXPECT_TRUE(ParseCommandLine({"-V"}).commandLine->showVersion);
  // As an option -o would need a value; after -- it is only a name.
  EXPECT_EQ(ParseCommandLine({"-j", "2", "--", "-o"}).commandLine->directory, "-o");
  EXPECT_NE(ParseCommandLine({"-x", "d"}).error.find("unknown option -x"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"-j"}).error.find("needs a value"), std::string::npos);
  // Bundled, as getopt takes them: options without a value one after another, and the first
  // that takes one taking the rest of the argument, or the next argument.
  for (const auto& arguments : {std::vector<std::string>{"-hV"},
                                {"-Vh"},
                                {"-Vhj4", "d"},
                                {"-hVj", "4", "d"},
                                {"-hVo", "out", "d"}}) {
    const ParseResult bundled = ParseCommandLine(arguments);
    ASSERT_TRUE(bundled.commandLine) << bundled.error;
    // The letters ahead of the one that takes a value must both have been read, in whichever order
    // they stand.
    EXPECT_TRUE(bundled.commandLine->showHelp && bundled.commandLine->showVersion);
  }
  // V takes no value, so parsing goes on to j, which takes the rest of the argument, 4. In -Vj
  // nothing is left after j, so the next argument is used instead.
  EXPECT_EQ(ParseCommandLine({"-Vj4", "d"}).commandLine->threads, 4u);
  EXPECT_EQ(ParseCommandLine({"-hVo", "out", "d"}).commandLine->outputFile, "out");
  EXPECT_EQ(ParseCommandLine({"-Vj", "4", "d"}).commandLine->threads, 4u);
  // j takes whatever follows it, so -jV does not mean threads plus version: its value is 'V',
  // which is refused as a number. The message names the long option although the short one was
  // typed.
  EXPECT_NE(ParseCommandLine({"-jV", "d"})
                .error.find("--threads needs a number from 0 to 1024, "
                            "not 'V'"),
            std::string::npos);
  EXPECT_NE(ParseCommandLine({"-hx", "d"}).error.find("unknown option -x"), std::string::npos);
  // An unknown letter is found at the front of a bundle as well as at its end, and the message
  // repeats the whole argument.
  EXPECT_NE(ParseCommandLine({"-xh", "d"}).error.find("unknown option -x in -xh"),
            std::string::npos);
  // A dash inside a bundle is treated as one more letter, and an unknown one; it does not end the
  // options.
  EXPECT_NE(ParseCommandLine({"-h-", "d"}).error.find("unknown option -- in -h-"),
            std::string::npos);
  // --help lists every short option beside its long one.
  for (const char* listed :
       {"-o, --output", "-h, --help", "-V, --version", "-j, --threads", "-m, --mode", "--mask",
        "--progress", "--no-progress", "--compare OLD", "--subtree", "--top N", "--si", "--force",
        "--count-links", "--disk-usage", "--format ncdu", "--  "})
    EXPECT_NE(UsageText().find(listed), std::string::npos) << listed;
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  // Several rows sit just past a limit. 99999999999 has only digits but does not fit a 32-bit int,
  // so it gets the same message as x. 'ten bytes!' is ten bytes long against a limit of nine, and
  // six masks are one more than the five places. An empty mask is refused in either spelling, even
  // when a good one follows.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"a", "b"}, "only one directory may be given"},
      {{"--mode", "x", "d"}, "--mode needs a whole number"},
      {{"--mode", "99999999999", "d"}, "--mode needs a whole number"},
      {{"--mode"}, "needs a value"},
      {{"--mask", "ten bytes!", "d"}, "mask 'ten bytes!' is longer than 9 bytes"},
      {{"--mask", "", "--mask", ".log", "d"}, "--mask needs a text"},
      {{"--mask=", "d"}, "--mask needs a text"},
      {{"--mask=1", "--mask=2", "--mask=3", "--mask=4", "--mask=5", "--mask=6", "d"},
       "at most 5 masks may be given"},
      {{"--threads", "-1", "d"}, "--threads needs a number"},
      {{"--output", "", "d"}, "--output needs a file name"},
      {{"--frobnicate", "d"}, "unknown option --frobnicate"},
      {{"--progress=yes", "d"}, "option --progress takes no value"},
      {{"--subtree=1", "--compare", "o"}, "option --subtree takes no value"},
      // An unknown option is unknown, with a value or without.
      {{"--frobnicate=3", "d"}, "unknown option --frobnicate"},
      {{"--frobnicate=", "d"}, "unknown option --frobnicate"},
      {{"--disk-usage=1", "d"}, "option --disk-usage takes no value"},
  };
  for (const auto& c : cases) {
    const ParseResult parsed = ParseCommandLine(c.arguments);
    EXPECT_FALSE(parsed.commandLine);
    // The full message is printed when the expected piece is not in it, so a changed wording can
    // be read from the test output.
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
  EXPECT_TRUE(ParseCommandLine({"--mask", "123456789", "d"}).commandLine);  // nine bytes fit
}

// "-" names standard output, as for ncdu and gdu; "./-" is a file of that name.
TEST(CommandLine, AnOutputOfDashIsStandardOutput) {
  // The row with -o twice shows that the last one wins: the dash takes back the file name x set
  // before it.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-o", "-", "d"},
                                                    {"-o-", "d"},
                                                    {"--output=-", "d"},
                                                    {"--output", "-", "d"},
                                                    {"-o", "x", "-o", "-", "d"},
                                                    {"--compare", "o", "-o", "-"}}) {
    const ParseResult parsed = ParseCommandLine(arguments);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    // Standard output is recorded as an unset outputFile, so code that finds a name there can take
    // it as a real file.
    EXPECT_FALSE(parsed.commandLine->outputFile) << *parsed.commandLine->outputFile;
  }
  EXPECT_EQ(ParseCommandLine({"-o", "./-", "d"}).commandLine->outputFile, "./-");
}

// After a usage error only the synopsis and where to read more, as GNU tools do.
TEST(CommandLine, AUsageErrorPointsToTheHelp) {
  // Here the whole text is compared, line ends included, so any change to the hint has to be made
  // in this test too.
  EXPECT_EQ(UsageHint(),
            "usage: moxtally-report [OPTION]... [--] [DIR]\n"
            "Try 'moxtally-report --help' for more information.\n");
  // The help has to open with the text of UsageLine, which keeps the two from drifting apart.
  EXPECT_TRUE(UsageText().starts_with(UsageLine()));
}

TEST(CommandLine, ReadsTheComparison) {
  const ParseResult parsed = ParseCommandLine(
      {"--compare", "old.txt", "--subtree", "--top=5", "--threads", "2", "--no-progress", "new"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const CommandLine& line = *parsed.commandLine;
  // The value of --compare is the old side; the argument without an option is the new side and
  // lands in directory.
  EXPECT_EQ(line.compareWith, "old.txt");
  EXPECT_EQ(line.directory, "new");  // a report or a directory: taken as given
  EXPECT_TRUE(line.subtree);
  EXPECT_EQ(line.top, 5u);
  EXPECT_EQ(line.threads, 2u);

  const ParseResult withoutNew = ParseCommandLine({"--compare=old.txt"});
  ASSERT_TRUE(withoutNew.commandLine) << withoutNew.error;
  // Without NEW the directory stays empty and does not become "." as it does for a scan, so the
  // caller can see that no second name was given.
  EXPECT_EQ(withoutNew.commandLine->directory, "");
  EXPECT_FALSE(withoutNew.commandLine->subtree);
  // top has no default number; unset means that it was not asked for.
  EXPECT_FALSE(withoutNew.commandLine->top);

  // The rows cover scan options used with --compare, comparison options used without it, and
  // values that are missing, empty or out of range. An empty NEW is an error, unlike a NEW left
  // out altogether, which was accepted above.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--compare", "o", "--mode", "2"}, "--mode and --mask do not apply to --compare"},
      {{"--compare", "o", "--mask", "x"}, "--mode and --mask do not apply to --compare"},
      {{"--subtree", "d"}, "--subtree and --force apply to --compare only"},
      {{"--force", "d"}, "--subtree and --force apply to --compare only"},
      {{"--compare", "o", "--top", "3", "--si"}, "--si applies to --top of a scan"},
      {{"--compare", "o", "--top", "0"}, "--top needs a whole number of 1 or more"},
      {{"--compare", "o", "--top", "many"}, "--top needs a whole number of 1 or more"},
      {{"--compare", ""}, "--compare needs the name of a saved report"},
      {{"--compare"}, "needs a value"},
      {{"--compare", "o", ""}, "the name of NEW is empty"},
      {{"--compare", "o", "a", "b"}, "only one"},
  };
  for (const auto& c : cases) {
    const ParseResult failed = ParseCommandLine(c.arguments);
    EXPECT_FALSE(failed.commandLine);
    EXPECT_NE(failed.error.find(c.error), std::string::npos) << failed.error;
  }
}

// --top N of a scan lists the largest subtrees instead of the saved analysis.
TEST(CommandLine, ReadsTheLargestDirectoriesOfAScan) {
  const ParseResult parsed = ParseCommandLine({"--top", "20", "--si", "--disk-usage", "/"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  EXPECT_EQ(parsed.commandLine->top, 20u);
  EXPECT_TRUE(parsed.commandLine->si);
  // --disk-usage may be combined with --top, unlike --mode and --mask, which the table below
  // refuses.
  EXPECT_TRUE(parsed.commandLine->diskUsage);
  EXPECT_EQ(parsed.commandLine->directory, "/");
  // --top without a directory is enough to parse, and si stays off unless it is asked for.
  EXPECT_FALSE(ParseCommandLine({"--top=3"}).commandLine->si);

  // Zero is refused because N starts at 1, and the message quotes the value. The other rows are
  // about combinations, except the last: --si is allowed beside --top, but not with a value of its
  // own.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--top", "0", "d"}, "--top needs a whole number of 1 or more, not '0'"},
      {{"--top", "3", "-m", "2", "d"}, "--mode and --mask do not apply to --top"},
      {{"--top", "3", "--mask", ".log", "d"}, "--mode and --mask do not apply to --top"},
      {{"--top", "3", "--format", "ncdu", "d"}, "--top does not apply to --format ncdu"},
      {{"--si", "d"}, "--si applies to --top"},
      {{"--si=1", "--top", "3", "d"}, "option --si takes no value"},
  };
  for (const auto& c : cases) {
    const ParseResult failed = ParseCommandLine(c.arguments);
    EXPECT_FALSE(failed.commandLine);
    EXPECT_NE(failed.error.find(c.error), std::string::npos) << failed.error;
  }
}

TEST(CommandLine, ReadsTheExportFormat) {
  const ParseResult parsed = ParseCommandLine({"--format", "ncdu", "-o", "-", "-j", "3", "d"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  EXPECT_EQ(parsed.commandLine->format, OutputFormat::Ncdu);
  // The dash leaves outputFile unset for an export just as it does for a report.
  EXPECT_EQ(parsed.commandLine->outputFile, std::nullopt);
  EXPECT_EQ(parsed.commandLine->directory, "d");
  // On the command line SavedAnalysis is called report; a name that is not known, such as json, is
  // refused below.
  EXPECT_EQ(ParseCommandLine({"--format=report", "d"}).commandLine->format,
            OutputFormat::SavedAnalysis);

  // An ncdu export refuses the options for mode, masks, links and disk usage. The messages name
  // them in pairs, so -m alone also brings up --mask. Beside --compare it is --format that the
  // message turns down.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--format", "json", "d"}, "--format needs 'report' or 'ncdu', not 'json'"},
      {{"--format", "ncdu", "-m", "2", "d"}, "--mode and --mask do not apply to --format ncdu"},
      {{"--format", "ncdu", "--mask", "x", "d"}, "--mode and --mask do not apply to --format ncdu"},
      {{"--format", "ncdu", "--count-links", "d"}, "--count-links and --disk-usage do not apply"},
      {{"--format", "ncdu", "--disk-usage", "d"}, "--count-links and --disk-usage do not apply"},
      {{"--format", "ncdu", "--compare", "o"}, "--format does not apply to --compare"},
  };
  for (const auto& c : cases) {
    const ParseResult failed = ParseCommandLine(c.arguments);
    // A refused combination must leave commandLine unset as well as fill in the error, so a caller
    // that looks only at commandLine does not go on with half-checked options.
    EXPECT_FALSE(failed.commandLine);
    EXPECT_NE(failed.error.find(c.error), std::string::npos) << failed.error;
  }
}

}  // namespace
}  // namespace mox::cli
