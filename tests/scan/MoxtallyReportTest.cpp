// moxtally-report as a user runs it: exit status, messages and the file it writes.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "ComparisonRows.h"
#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/formats/SavedReportReader.h"
#include "scan/walk/DirectoryScanner.h"

namespace mox {
namespace {

using test::TempTree;

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command through the shell with standard output and error captured in files, the
// shell's words before (limits, variables, a program that runs it) put before it.
CommandRun RunReportAfter(const std::string& before, const std::string& arguments,
                          const TempTree& scratch) {
  const std::string out = scratch.Path("stdout"), err = scratch.Path("stderr");
  const std::string command = before + "'" + MOXTALLY_REPORT_BINARY + "' " + arguments + " >'" +
                              out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
}

// The command with its address space limited to limitKiB when that is set, run from the
// directory from (quoted for the shell, which keeps the way it went there in $PWD) when that is
// given.
CommandRun RunReport(const std::string& arguments, const TempTree& scratch, long limitKiB = 0,
                     const std::string& from = {}) {
  const std::string cd = from.empty() ? "" : "cd " + from + " && ";
  return RunReportAfter(
      cd + (limitKiB > 0 ? "ulimit -v " + std::to_string(limitKiB) + "; exec " : ""), arguments,
      scratch);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MoxtallyReport, WritesTheSavedAnalysisOfEveryMode) {
  TempTree tree, scratch;
  tree.File("a.EXE", 100);
  tree.Dir("D");
  tree.File("D/b.txt", 50);
  for (int mode : {1, 2, 3, 4}) {
    const CommandRun run = RunReport(
        "--mode " + std::to_string(mode) + " --mask .EXE --mask txt '" + tree.Root() + "'",
        scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ScanOptions options;
    options.masks = {".EXE", "txt", "", "", ""};
    Report report(DisplayModeOf(mode), options.masks);
    ScanDirectory(tree.Root(), report, options);
    EXPECT_EQ(run.out, test::SavedTextOf(report)) << mode;
  }
  // The directory is taken as typed, with '/' added.
  const CommandRun typed =
      RunReport("'" + tree.Root().substr(0, tree.Root().size() - 1) + "'", scratch);
  EXPECT_NE(typed.out.find("  " + tree.Root() + "  \r\n"), std::string::npos);
}

// A name with a line break keeps one record per directory, readable by any line-based tool.
TEST(MoxtallyReport, ANameWithALineBreakStaysOnItsRecord) {
  TempTree tree, scratch;
  tree.Dir("new\nline\r");
  tree.File("new\nline\r/f", 7);
  const CommandRun run = RunReport("'" + tree.Root() + "'", scratch);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  " + tree.Root() + "new\\x0Aline\\x0D/  \r\n"), std::string::npos)
      << run.out;
  size_t records = 0;
  for (size_t at = 0; (at = run.out.find('\n', at)) != std::string::npos; ++at) {
    EXPECT_EQ(run.out[at - 1], '\r');
    ++records;
  }
  EXPECT_EQ(records, 3u);  // the root's own and subtree lines, and the named directory's
}

// What a shell command line prints, as a number.
std::uint64_t ShellNumber(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  std::string out;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return std::strtoull(out.c_str(), nullptr, 10);
}

// The root's subtree total in a report of the path layout.
std::uint64_t RootTotal(const std::string& report, const std::string& root) {
  const size_t end = report.find("  " + root + "**\r\n");
  if (end == std::string::npos) {
    ADD_FAILURE() << "no subtree record of " << root << " in\n" << report;
    return 0;
  }
  std::uint64_t total = 0;
  for (size_t at = report.rfind('(', end) + 1; report[at] != ')'; ++at)
    if (report[at] >= '0' && report[at] <= '9')
      total = total * 10 + static_cast<std::uint64_t>(report[at] - '0');
  return total;
}

// The totals a user checks with find and du: the apparent sizes of the distinct files (all
// but directories) below the root; with --disk-usage, du's figure less the directories' own
// blocks; with --count-links, the sizes of all names. Also for a root that some files share
// names with outside it.
TEST(MoxtallyReport, TotalsAreThoseOfFindAndDu) {
  TempTree tree, scratch;
  tree.Data("top", 3000);
  tree.Link("top", "top-again");
  tree.File("sparse", 50 << 20);
  tree.Symlink("top", "symbolic");
  tree.Dir("empty");
  for (int d = 0; d < 6; ++d) {
    const std::string dir = "d" + std::to_string(d);
    tree.Dir(dir);
    tree.Dir(dir + "/inner");
    tree.Data(dir + "/own", 1000 + d);
    tree.Link(dir + "/own", dir + "/inner/own-too");
    tree.Link("top", dir + "/inner/top");
    tree.Data(dir + "/inner/plain", 17 * d + 5000);
  }
  const auto sum = [](const std::string& root, const char* tests, const char* figure) {
    return ShellNumber("find '" + root + "' -xdev " + tests + " -printf '" + figure +
                       "\\n' | sort -u | awk '{n += $NF} END {printf \"%.0f\\n\", n}'");
  };
  for (const std::string& root : {tree.Root(), tree.Path("d3/")}) {
    SCOPED_TRACE(root);
    const auto total = [&](const std::string& options) {
      const CommandRun run = RunReport(options + " '" + root + "'", scratch);
      EXPECT_EQ(run.status, 0) << run.err;
      return RootTotal(run.out, root);
    };
    EXPECT_EQ(total(""), sum(root, "! -type d", "%D %i %s"));
    EXPECT_EQ(total("--count-links"), sum(root, "! -type d", "%p %s"));
    const std::uint64_t du = ShellNumber("du -sx -B1 '" + root + "'");
    const std::uint64_t directories = 512 * sum(root, "-type d", "%D %i %b");
    EXPECT_EQ(total("--disk-usage"), du - directories);
    EXPECT_EQ(total("--disk-usage"), 512 * sum(root, "! -type d", "%D %i %b"));
  }
}

TEST(MoxtallyReport, OutputFileAndFailures) {
  TempTree tree, scratch;
  tree.File("f", 1);
  const CommandRun toFile =
      RunReport("--output '" + scratch.Path("r.txt") + "' '" + tree.Root() + "'", scratch);
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");

  const CommandRun full = RunReport("--output /dev/full '" + tree.Root() + "'", scratch);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write '/dev/full': No space left on device"), std::string::npos)
      << full.err;

  const CommandRun missing =
      RunReport("--output '" + scratch.Path("no/r.txt") + "' '" + tree.Root() + "'", scratch);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;

  // A read-only file is not replaced; root may write it, as opening it would allow.
  const std::string readOnly = scratch.Path("read-only.txt");
  std::ofstream(readOnly) << "kept";
  chmod(readOnly.c_str(), 0444);
  const CommandRun refused =
      RunReport("--output '" + readOnly + "' '" + tree.Root() + "'", scratch);
  if (geteuid() != 0) {
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << refused.err;
    std::ifstream in(readOnly);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
  } else {
    EXPECT_EQ(refused.status, 0);
  }

  const CommandRun usage = RunReport("--mask 0123456789 '" + tree.Root() + "'", scratch);
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err,
            "moxtally-report: mask '0123456789' is longer than 9 bytes\n"
            "usage: moxtally-report [OPTION]... [--] [DIR]\n"
            "Try 'moxtally-report --help' for more information.\n");
  EXPECT_EQ(usage.out, "");

  // "-o -" is standard output, not a file named "-" in the current folder.
  ASSERT_FALSE(std::filesystem::exists("-"));
  const CommandRun dash = RunReport("-o - '" + tree.Root() + "'", scratch);
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_NE(dash.out.find("  " + tree.Root() + "  \r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("-"));

  tree.Dir("D");
  tree.Dir("D/locked", 0);
  const CommandRun denied = RunReport("'" + tree.Root() + "'", scratch);
  EXPECT_EQ(denied.status, 0);
  if (geteuid() != 0) {  // root reads the locked directory
    EXPECT_NE(denied.out.find("*Access Denied*"), std::string::npos);
    EXPECT_NE(denied.err.find("1 directory could not be read"), std::string::npos) << denied.err;
  }

  EXPECT_EQ(RunReport("--help", scratch).status, 0);
  EXPECT_NE(RunReport("--version", scratch).out.find("moxtally-report "), std::string::npos);
}

// A root that cannot be walked fails the command: nothing is written, not even over an
// existing output file.
TEST(MoxtallyReport, ARootThatCannotBeReadFailsAndWritesNothing) {
  TempTree tree, scratch;
  tree.File("file", 1);
  tree.Dir("locked", 0);
  const std::string kept = scratch.Path("kept.txt");
  { std::ofstream(kept) << "old report"; }
  const struct {
    const char* root;
    int status;
    std::string err;
  } cases[] = {
      {"absent", 1, "cannot read " + tree.Path("absent/") + ": No such file or directory"},
      // A file that is not a directory is read as a report file.
      {"file", 2,
       tree.Path("file") +
           " is neither a saved report nor an ncdu export (line 1: a NUL byte: binary data)"},
      {"locked", 1, "cannot read " + tree.Path("locked/") + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    if (std::string_view(c.root) == "locked" && geteuid() == 0) continue;  // root may read it
    for (const std::string format : {"", " --format ncdu"}) {
      for (const std::string& output : {std::string(), " --output '" + kept + "'"}) {
        const CommandRun run = RunReport("'" + tree.Path(c.root) + "'" + format + output, scratch);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "moxtally-report: " + c.err + "\n");
        std::ifstream in(kept);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old report");
      }
    }
  }
}

// A report file in place of DIR is laid out as if its tree had been walked: an export is the
// report of the tree in every mode, with any masks and way of counting, and written again as an
// export; a saved report in another mode, with its own masks and sums, and nothing else.
TEST(MoxtallyReport, AReportFileInPlaceOfTheDirectoryIsTheReportOfItsTree) {
  TempTree tree, scratch;
  tree.Dir("src");
  tree.Data("src/main.c", 3000);
  tree.Link("src/main.c", "main again.c");
  tree.File("src/notes.log", 12345);
  tree.Dir("src/deep");
  tree.Dir("src/deep/er");
  tree.File("src/deep/er/x.log", 7);
  tree.Dir("empty");
  tree.Symlink("src", "link");
  const std::string root = "'" + tree.Root() + "'";
  const std::string exported = scratch.Path("tree.json"), saved = scratch.Path("saved.txt");
  ASSERT_EQ(RunReport("--format ncdu -o '" + exported + "' " + root, scratch).status, 0);
  for (const std::string counting :
       {"", "--count-links", "--disk-usage", "--count-links --disk-usage"}) {
    for (const std::string masks : {"", "--mask .log --mask .c --mask deep --mask main"}) {
      for (int mode = 1; mode <= 4; ++mode) {
        const std::string options = "-m " + std::to_string(mode) + " " + masks + " " + counting;
        SCOPED_TRACE(options);
        const CommandRun scanned = RunReport(options + " " + root, scratch);
        const CommandRun read = RunReport(options + " '" + exported + "'", scratch);
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, scanned.out);
        EXPECT_EQ(read.err, "");
      }
    }
  }
  const CommandRun again = RunReport("--format ncdu '" + exported + "'", scratch);
  ASSERT_EQ(again.status, 0) << again.err;
  const auto items = [](const std::string& text) { return text.substr(text.find("},\n")); };
  EXPECT_EQ(items(again.out), items(ReadFile(exported)));

  ASSERT_EQ(RunReport("-m 4 --mask .log -o '" + saved + "' " + root, scratch).status, 0);
  for (int mode = 1; mode <= 4; ++mode)
    EXPECT_EQ(RunReport("-m " + std::to_string(mode) + " '" + saved + "'", scratch).out,
              RunReport("-m " + std::to_string(mode) + " --mask .log " + root, scratch).out)
        << mode;
  const struct {
    std::string options;
    std::string err;
  } refused[] = {
      {"--mask x", ": --mask does not apply to a saved report, which holds no file names"},
      {"--disk-usage",
       ": it counts apparent sizes and each file once, as its files were counted when it was "
       "made"},
      {"--format ncdu", " is a saved report, which holds its directories' figures but no files"},
  };
  for (const auto& c : refused) {
    const CommandRun run =
        RunReport(c.options + " -o '" + scratch.Path("out") + "' '" + saved + "'", scratch);
    EXPECT_EQ(run.status, 2) << c.options;
    EXPECT_EQ(run.err, "moxtally-report: " + saved + c.err + "\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("out")));
  }
}

// A directory that cannot be read for a reason other than permission (here a disk that fails
// to list it, preloaded into the command) is named with its reason and fails the command, the
// report or export written all the same; one that permission keeps closed gives its denied line
// and the count alone, as ever. Run as an unprivileged user, whom permissions stop.
TEST(MoxtallyReport, ADirectoryUnreadableForAnotherReasonIsNamedAndFailsTheCommand) {
  TempTree tree, scratch;
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  tree.File("f", 1);
  tree.Dir("ok");
  tree.File("ok/g", 2);
  tree.Dir("bad");
  tree.File("bad/lost", 10);
  tree.Dir("deep");
  tree.Dir("deep/bad");
  tree.Dir("deep/bad/below");
  tree.Dir("locked", 0);
  const std::string root = tree.Root();
  const std::string asUser =
      geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
  const std::string failing = std::string("LD_PRELOAD='") + MOXTALLY_FAILING_DISK +
                              "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " +
                              "MOXTALLY_FAILING_DIRECTORY=bad ";
  struct Case {
    std::string arguments;
    std::string error;
    std::string reason;
  };
  for (const Case& c :
       {Case{"-j 1", "5", "Input/output error"}, Case{"", "5", "Input/output error"},
        Case{"--format ncdu", "5", "Input/output error"},
        Case{"-j 1", "12", "Cannot allocate memory"}}) {
    SCOPED_TRACE(c.arguments + " " + c.error);
    const CommandRun run =
        RunReportAfter(failing + "MOXTALLY_FAILING_ERRNO=" + c.error + " " + asUser,
                       c.arguments + " '" + root + "'", scratch);
    EXPECT_EQ(run.status, 1);
    // Named in the walk's order, which is the order of the root's listing.
    const std::string named[] = {
        "moxtally-report: cannot read " + root + "bad/: " + c.reason + "\n",
        "moxtally-report: cannot read " + root + "deep/bad/: " + c.reason + "\n"};
    const std::string counted = "moxtally-report: 3 directories could not be read\n";
    EXPECT_TRUE(run.err == named[0] + named[1] + counted ||
                run.err == named[1] + named[0] + counted)
        << run.err;
    if (c.arguments.find("ncdu") != std::string::npos) {
      EXPECT_NE(run.out.find("{\"name\":\"bad\",\"read_error\":true}"), std::string::npos);
      continue;
    }
    for (const std::string& path : {root + "bad/", root + "deep/bad/", root + "locked/"})
      EXPECT_NE(run.out.find("  " + path + "  *Access Denied*"), std::string::npos) << path;
    EXPECT_NE(run.out.find("(           2)  [     1]  " + root + "ok/  \r\n"), std::string::npos);
  }

  // Too few descriptors for any walk: the root is read, and each directory in it is named. (The
  // descriptors a test runner leaves open are closed first: one is left free. The sanitizers'
  // run-time needs descriptors of its own.)
#if !defined(__SANITIZE_ADDRESS__)
  for (const std::string threads : {"-j 1", ""}) {
    const CommandRun starved =
        RunReportAfter("exec 3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&-; prlimit --nofile=4 ",
                       threads + " '" + root + "'", scratch);
    EXPECT_EQ(starved.status, 1) << threads;
    EXPECT_NE(
        starved.err.find("moxtally-report: cannot read " + root + "ok/: Too many open files\n"),
        std::string::npos)
        << starved.err;
  }

#endif

  // Permission alone: the denied line and the count, and success.
  const CommandRun denied = RunReportAfter(asUser, "'" + root + "'", scratch);
  EXPECT_EQ(denied.status, 0);
  EXPECT_EQ(denied.err, "moxtally-report: 1 directory could not be read\n");
  EXPECT_NE(denied.out.find("  " + root + "locked/  *Access Denied*"), std::string::npos);
}

// A comb far deeper than a path can name: each level holds the next level, listed first, and a
// leaf, so the walk comes back into every level after the whole comb below it. It opens each
// directory once and each level once or twice more, from below, with one thread or more and
// under low descriptor limits, and gives the same report each time. The opens are counted by a shim
// preloaded into the command (counted_opens.c).
TEST(MoxtallyReport, ADeepCombCostsAFewOpensALevel) {
  TempTree tree, scratch;
  constexpr int kLevels = 300;  // with names of 200 bytes, 60,000 bytes of path deep down
  tree.Comb("comb", kLevels, std::string(200, 'n'));
  const std::string opens = scratch.Path("opens");
  const std::string counted = std::string("LD_PRELOAD='") + MOXTALLY_COUNTED_OPENS +
                              "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " +
                              "MOXTALLY_OPENS_FILE='" + opens + "' ";
  std::string first;
  // For each level its two directories, and itself once more; under 12 descriptors, where the
  // walk keeps no directory open but the root and the deepest, itself once more again.
  const std::pair<std::string, unsigned> limits[] = {
      {"", 3}, {"prlimit --nofile=32 ", 3}, {"prlimit --nofile=12 ", 4}};
  for (const auto& [before, opensALevel] : limits) {
    for (const std::string threads : {"-j 1", ""}) {
      SCOPED_TRACE(before + threads);
      const CommandRun run =
          RunReportAfter(counted + before, threads + " '" + tree.Path("comb/") + "'", scratch);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_LE(std::stoul(ReadFile(opens)), opensALevel * kLevels);
      if (first.empty()) first = run.out;
      EXPECT_EQ(run.out, first);
    }
  }
  EXPECT_NE(first.find("(         300)  [   300]  " + tree.Path("comb/")), std::string::npos)
      << first.substr(0, 400);
}

// Sorted by size, with sparse files of 12 GB, 9 GB, 150 GB, 1 TB and (where a tmpfs can be
// mounted) 2^63 - 1 bytes, and ties of every kind: the byte totals in the order of their
// values, equal ones by their file counts, then by their paths.
TEST(MoxtallyReport, SortsBySizeAsNumbersAcrossTheFieldWidths) {
  TempTree tree, scratch;
  // A file of 2^63 - 1 bytes needs a tmpfs; the walk stays on one file system, so the whole
  // tree goes there.
  const bool huge = mount("tmpfs", tree.Root().c_str(), "tmpfs", 0, "size=1m") == 0;
  const long long g = 1ll << 30;
  const struct {
    const char* name;
    long long size;
  } files[] = {{"a/s", 12 * g},  {"b/s", 9 * g},   {"c/s", 150 * g}, {"t/s", 1ll << 40},
               {"Tie/s", 9 * g}, {"tie/s", 9 * g}, {"two/s", 9 * g}, {"two/s2", 0},
               {"e1/s", 0},      {"e2/s", 0}};
  for (const auto& f : files) {
    const std::string dir = std::string(f.name).substr(0, std::string(f.name).find('/'));
    if (!std::filesystem::exists(tree.Path(dir))) tree.Dir(dir);
    tree.File(f.name, f.size);
  }
  if (huge) {
    tree.Dir("huge");
    tree.File("huge/s", (1ll << 62) + ((1ll << 62) - 1));
  }
  const CommandRun run = RunReport("-m 2 '" + tree.Root() + "'", scratch);
  if (huge) umount2(tree.Root().c_str(), MNT_DETACH);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> figures;
  std::vector<std::string> paths;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const ReportFileResult read = ParseSavedReport(line + "\n");
    ASSERT_TRUE(read.report) << line;
    ReportLines shown(read.report->Model(), read.report->Rows(), DisplayMode::ByPath);
    const LineFigures f = shown.Figures(0);
    figures.emplace_back(f.bytes, f.files);
    paths.emplace_back(shown.PathOf(0));
  }
  EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
  const auto at = [&](const std::string& dir) {
    return std::find(paths.begin(), paths.end(), tree.Path(dir + "/")) - paths.begin();
  };
  EXPECT_LT(at("b"), at("a"));  // 9 GB, 12 GB, 150 GB, 1 TB, though their texts sort otherwise
  EXPECT_LT(at("a"), at("c"));
  EXPECT_LT(at("c"), at("t"));
  EXPECT_LT(at("b"), at("Tie"));  // equal figures: by the paths, letter case folded first
  EXPECT_LT(at("Tie"), at("tie"));
  EXPECT_LT(at("tie"), at("two"));  // equal bytes: the file count
  EXPECT_LT(at("e1"), at("e2"));
  if (huge) {
    EXPECT_LT(at("t"), at("huge"));
    EXPECT_EQ(figures.back().first, (1ull << 63) - 1 + 198 * 1073741824ull + (1ull << 40));
  } else {
    std::cout << "[ SKIPPED  ] no tmpfs could be mounted for the file of 2^63 - 1 bytes\n";
  }
}

// Under every limit of memory from the least the program starts in to more than the report
// needs, the command either writes the whole report or says "out of memory after N
// directories", exits 1, writes nothing and leaves an old target as it was; it never aborts.
TEST(MoxtallyReport, RunningOutOfMemoryIsAnErrorNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator needs more address space than any limit here";
#else
  TempTree tree, scratch;
  for (int a = 0; a < 40; ++a) {
    const std::string top = std::string(100, 'a') + std::to_string(a);
    tree.Dir(top);
    for (int b = 0; b < 40; ++b) {
      const std::string leaf = top + "/" + std::string(150, 'b') + std::to_string(b);
      tree.Dir(leaf);
      tree.File(leaf + "/f", a * b);
    }
  }
  const std::string target = scratch.Path("target.txt");
  auto underLimit = [&](long kilobytes, const std::string& arguments) {
    return RunReport("'" + tree.Root() + "' " + arguments, scratch, kilobytes);
  };
  // The least limit the program starts in.
  long start = 4096;
  while (RunReport("--version", scratch, start).status != 0) {
    start += 64;
    ASSERT_LT(start, 65536) << "does not start under any limit";
  }
  for (const std::string& arguments :
       {std::string("-m 1"), std::string("-m 2 -j 1"), std::string("-m 3 -o '" + target + "'")}) {
    SCOPED_TRACE(arguments);
    const CommandRun full = RunReport("'" + tree.Root() + "' " + arguments, scratch);
    ASSERT_EQ(full.status, 0);
    const std::string whole =
        arguments.find("-o") != std::string::npos ? ReadFile(target) : full.out;
    int failed = 0;
    for (long kilobytes = start;; kilobytes += 48) {
      WriteFile(target, "old report");
      const CommandRun run = underLimit(kilobytes, arguments);
      if (run.status == 0) {
        EXPECT_EQ(arguments.find("-o") != std::string::npos ? ReadFile(target) : run.out, whole);
        break;
      }
      ++failed;
      ASSERT_EQ(run.status, 1) << kilobytes << " KiB: " << run.err;
      EXPECT_TRUE(run.err.starts_with("moxtally-report: out of memory after ") &&
                  run.err.ends_with(" directories\n"))
          << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(ReadFile(target), "old report");
      ASSERT_LT(kilobytes, start + 65536) << "never completes";
    }
    EXPECT_GT(failed, 0);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Root()))
      entries += entry.path().filename().string().starts_with(".target.txt") ? 1 : 0;
    EXPECT_EQ(entries, 0) << "a temporary file was left behind";
  }
#endif
}

TEST(MoxtallyReport, WritingToStandardOutputThatFailsExitsWithOne) {
  TempTree tree;
  tree.File("f", 1);
  const std::string command =
      std::string("'") + MOXTALLY_REPORT_BINARY + "' '" + tree.Root() + "' >/dev/full 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A link or a file another user planted in a shared folder decides nothing: refused, nothing
// written, nothing of theirs taken away.
TEST(MoxtallyReport, RefusesAnotherUsersLinkOrFileInASharedFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    TempTree tree, shared, scratch;
    tree.File("f", 1);
    const std::string victim = tree.Path("victim");
    WriteFile(victim, "kept");
    ASSERT_EQ(chmod(shared.Root().c_str(), 01777), 0);
    const std::string planted = shared.Path("r.txt");
    if (link)
      shared.Symlink(victim, "r.txt");
    else
      WriteFile(planted, "theirs");
    ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);

    const CommandRun run = RunReport("-o '" + planted + "' '" + tree.Root() + "'", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, link ? "moxtally-report: refusing to follow " + planted +
                                  ": a link owned by another user in a shared folder\n"
                            : "moxtally-report: refusing to write " + planted +
                                  ": it belongs to another user in a shared folder\n");
    EXPECT_EQ(ReadFile(victim), "kept");
    if (!link) {
      EXPECT_EQ(ReadFile(planted), "theirs");
    }
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shared.Root())) {
      EXPECT_EQ(entry.path().filename(), "r.txt");
      ++entries;
    }
    EXPECT_EQ(entries, 1u);
  }
}

// -o /dev/stdout is the standard output the shell set up, as its redirections have it: a pipe
// is written, and a log opened to append keeps its earlier lines.
TEST(MoxtallyReport, StandardOutputByNameIsTheDescriptorTheShellGave) {
  TempTree tree, scratch;
  tree.File("f", 1);
  const std::string report = RunReport("'" + tree.Root() + "'", scratch).out,
                    log = scratch.Path("log");
  ASSERT_FALSE(report.empty());
  WriteFile(log, "earlier line\n");
  const std::string program = std::string("'") + MOXTALLY_REPORT_BINARY + "' -o ";
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(name);
    const std::string piped = scratch.Path("piped");
    ASSERT_EQ(
        std::system((program + name + " '" + tree.Root() + "' | cat >'" + piped + "'").c_str()), 0);
    EXPECT_EQ(ReadFile(piped), report);
    ASSERT_EQ(std::system((program + name + " '" + tree.Root() + "' >>'" + log + "'").c_str()), 0);
  }
  EXPECT_EQ(ReadFile(log), "earlier line\n" + report + report + report);
}

// An export written into the tree it walks lists the file it replaces as it was, never the
// temporary file it writes meanwhile.
TEST(MoxtallyReport, AnExportWrittenInsideItsTreeNeverListsItsTemporaryFile) {
  TempTree tree, scratch;
  tree.File("f", 1);
  const std::string exported = tree.Path("tree.json");
  for (int run = 0; run < 2; ++run) {
    const CommandRun done =
        RunReport("--format ncdu -o '" + exported + "' '" + tree.Root() + "'", scratch);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(ReadFile(exported).find(".moxtally-"), std::string::npos) << ReadFile(exported);
  }
  // The second run listed the first one's export.
  EXPECT_NE(ReadFile(exported).find("\"name\":\"tree.json\""), std::string::npos);
}

// Sparse files that pass the largest sum on tmpfs: the report shows that figure, the command
// says once which directory passed it, and the report and an export of the tree are read
// back by --compare.
TEST(MoxtallyReport, SumsThatPassTheLargestFigureStopThereAndAreReadBack) {
  TempTree tree("/dev/shm"), scratch;
  tree.Dir("D");
  tree.File("D/small", 2);
  try {
    tree.File("D/h1", std::numeric_limits<off_t>::max());
    tree.File("D/h2", std::numeric_limits<off_t>::max());
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "/dev/shm takes no file of 2^63 - 1 bytes";
  }
  const std::string report = scratch.Path("r.txt"), exported = scratch.Path("r.json");
  const CommandRun run = RunReport("-o '" + report + "' '" + tree.Root() + "'", scratch);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "moxtally-report: " + tree.Path("D/") +
                " holds more than 18,446,744,073,709,551,615 bytes; its sums stop there\n");
  EXPECT_NE(ReadFile(report).find("(18,446,744,073,709,551,615)  [     3]  " + tree.Path("D/")),
            std::string::npos);
  EXPECT_EQ(RunReport("--format ncdu -o '" + exported + "' '" + tree.Root() + "'", scratch).status,
            0);
  for (const std::string& older : {report, exported}) {
    SCOPED_TRACE(older);
    const CommandRun compared = RunReport("--compare '" + older + "' '" + report + "'", scratch);
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.err, "");
  }
}

TEST(MoxtallyReport, ComparesASavedReportWithADirectoryOrAnotherReport) {
  using test::Row;
  using test::Summary;
  TempTree tree, scratch;
  tree.Dir("a");
  tree.File("a/f", 100);
  tree.Dir("b");
  tree.File("b/g", 50);
  const std::string old = scratch.Path("old report.txt");
  ASSERT_EQ(RunReport("--output '" + old + "' '" + tree.Root() + "'", scratch).status, 0);

  tree.File("a/f", 400);
  ASSERT_EQ(unlink(tree.Path("b/g").c_str()), 0);
  tree.Dir("new [1] {x}");
  tree.File("new [1] {x}/h", 7);
  const std::string root = tree.Root();
  const std::string expected =
      Row("+300", "100", "400", root + "a/") + Row("-50", "50", "0", root + "b/") +
      Row("+7", "-", "7", root + "new [1] {x}/") +
      Summary("+257", "150", "407", "1 new, 0 vanished, 1 grown, 1 shrunk");

  const CommandRun againstDirectory =
      RunReport("--threads 2 --compare '" + old + "' '" + tree.Root() + "'", scratch);
  EXPECT_EQ(againstDirectory.status, 0) << againstDirectory.err;
  EXPECT_EQ(againstDirectory.out, expected);
  EXPECT_EQ(againstDirectory.err, "");

  // Without NEW, the directory the old report was made of is scanned again; the directory
  // may also be given without its '/'.
  EXPECT_EQ(RunReport("--compare '" + old + "'", scratch).out, expected);
  EXPECT_EQ(
      RunReport("--compare '" + old + "' '" + root.substr(0, root.size() - 1) + "'", scratch).out,
      expected);

  // Against a second saved report, in another layout, written to a file like a report.
  const std::string newer = scratch.Path("new.txt");
  ASSERT_EQ(RunReport("--mode 4 --output '" + newer + "' '" + tree.Root() + "'", scratch).status,
            0);
  const std::string written = scratch.Path("changes.txt");
  const CommandRun toFile = RunReport(
      "--compare '" + old + "' '" + newer + "' --top 1 --output '" + written + "'", scratch);
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(written),
            Row("+300", "100", "400", root + "a/") +
                Summary("+257", "150", "407", "1 new, 0 vanished, 1 grown, 1 shrunk") +
                "Listed: the 1 largest of 3 changes\n");

  const CommandRun subtree =
      RunReport("--compare '" + old + "' '" + newer + "' --subtree", scratch);
  EXPECT_EQ(subtree.out.substr(0, subtree.out.find('\n') + 1),
            Row("+300", "100", "400", root + "a/"));
  EXPECT_NE(subtree.out.find(Row("+257", "150", "407", root)), std::string::npos) << subtree.out;
}

// However the root is typed, the report, the export and the scan of an unchanged tree name one
// root and match line for line: no change. A backup's report compares with its original below
// their roots, which a first line names, and the changes are named by NEW's paths.
TEST(MoxtallyReport, TheSameTreeMatchesHoweverItsRootWasTypedAndABackupItsOriginal) {
  TempTree base, scratch;
  base.Dir("tree");
  base.Dir("tree/a");
  base.File("tree/a/f", 100);
  base.Dir("tree/a/b");
  base.File("tree/a/b/g", 50);
  base.Symlink(base.Path("tree"), "link");
  const std::string top = "'" + base.Root() + "'", inside = "'" + base.Path("tree") + "'";
  const struct {
    std::string from, typed;
  } spellings[] = {{top, "tree"},   {top, "./tree"},
                   {top, "tree//"}, {top, "tree/./a/.."},
                   {inside, "."},   {top, "'" + base.Path("tree") + "'"},
                   {top, "link"},   {"'" + base.Path("link") + "'", "."}};
  const auto run = [&](const std::string& from, const std::string& arguments) {
    return RunReport(arguments, scratch, 0, from);
  };
  std::vector<std::string> files;
  for (size_t i = 0; i < std::size(spellings); ++i) {
    const auto& s = spellings[i];
    files.push_back(scratch.Path("r" + std::to_string(i) + ".txt"));
    ASSERT_EQ(run(s.from, "-o '" + files.back() + "' " + s.typed).status, 0);
    files.push_back(scratch.Path("r" + std::to_string(i) + ".json"));
    ASSERT_EQ(run(s.from, "--format ncdu -o '" + files.back() + "' " + s.typed).status, 0);
  }
  const std::string unchanged =
      test::Summary("0", "150", "150", "0 new, 0 vanished, 0 grown, 0 shrunk");
  // Through the link or not, the same tree: at most the roots' line differs.
  const auto noChange = [&](const CommandRun& compared) {
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_TRUE(compared.out.ends_with(unchanged)) << compared.out;
    EXPECT_LE(std::count(compared.out.begin(), compared.out.end(), '\n'), 4) << compared.out;
  };
  for (const std::string& old : files) {
    SCOPED_TRACE(old);
    for (const auto& s : spellings) noChange(run(s.from, "--compare '" + old + "' " + s.typed));
    for (const std::string& newer : files)
      noChange(RunReport("--compare '" + old + "' '" + newer + "'", scratch));
  }

  ASSERT_EQ(
      std::system(("cp -a '" + base.Path("tree") + "' '" + base.Path("backup") + "'").c_str()), 0);
  const std::string backup = scratch.Path("backup.txt");
  ASSERT_EQ(RunReport("-o '" + backup + "' '" + base.Path("backup") + "'", scratch).status, 0);
  base.File("tree/a/b/g", 80);
  EXPECT_EQ(RunReport("--compare '" + backup + "' '" + base.Path("tree") + "'", scratch).out,
            "Comparing " + base.Path("backup/") + " (OLD) with " + base.Path("tree/") + " (NEW)\n" +
                test::Row("+30", "50", "80", base.Path("tree/a/b/")) +
                test::Summary("+30", "150", "180", "0 new, 0 vanished, 1 grown, 0 shrunk"));
}

// A saved report says how it was counted; a scan or an export on the other side is counted as
// it was, unless the command says otherwise; two sides counted differently are refused, both
// countings named, unless --force is given.
TEST(MoxtallyReport, ComparesOnlyWhatIsCountedAlikeUnlessForced) {
  TempTree tree, scratch;
  tree.Dir("a");
  tree.Data("a/f", 3000);
  tree.Link("a/f", "f again");
  const std::string root = tree.Root(), quoted = "'" + tree.Root() + "'";
  const std::string allocated = scratch.Path("allocated.txt"), plain = scratch.Path("plain.txt"),
                    exported = scratch.Path("tree.json");
  ASSERT_EQ(RunReport("--disk-usage -o '" + allocated + "' " + quoted, scratch).status, 0);
  ASSERT_EQ(RunReport("-o '" + plain + "' " + quoted, scratch).status, 0);
  ASSERT_EQ(RunReport("--format ncdu -o '" + exported + "' " + quoted, scratch).status, 0);
  EXPECT_NE(ReadFile(allocated).find("\r\nCounted: allocated sizes and each file once\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(plain).find("Counted"), std::string::npos);

  // No change, whatever the blocks of the file system.
  const auto unchanged = [](const std::string& out) {
    return out.starts_with("\n              0  ") &&
           out.ends_with("  total\nDirectories: 0 new, 0 vanished, 0 grown, 0 shrunk\n");
  };
  for (const std::string& arguments :
       {"'" + allocated + "' " + quoted, "'" + allocated + "'",
        "'" + exported + "' '" + allocated + "'", "'" + allocated + "' '" + exported + "'",
        "'" + allocated + "' " + quoted + " --disk-usage"}) {
    const CommandRun run = RunReport("--compare " + arguments, scratch);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    EXPECT_TRUE(unchanged(run.out)) << arguments << ":\n" << run.out;
  }
  const struct {
    std::string arguments, err;
  } refused[] = {
      {"'" + allocated + "' '" + plain + "'",
       allocated + " counts allocated sizes and each file once; " + plain +
           " counts apparent sizes and each file once"},
      {"'" + allocated + "' " + quoted + " --count-links",
       allocated + " counts allocated sizes and each file once; " + root +
           " counts apparent sizes and every name"},
      {"'" + plain + "' '" + exported + "' --disk-usage",
       plain + " counts apparent sizes and each file once; " + exported +
           " counts allocated sizes and each file once"},
  };
  for (const auto& c : refused) {
    const CommandRun run = RunReport("--compare " + c.arguments, scratch);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, "moxtally-report: " + c.err + " (--force compares them anyway)\n");
    EXPECT_EQ(run.out, "");
    const CommandRun forced = RunReport("--force --compare " + c.arguments, scratch);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("Directories: "), std::string::npos);
  }
}

// Whatever --mask takes, the program's own reader reads back: blanks, trailing blanks and
// control bytes (written \xHH, as in names); an empty mask is refused.
TEST(MoxtallyReport, EveryMaskTheCommandTakesReadsBack) {
  TempTree tree, scratch;
  tree.File("a b", 10);
  tree.File("tab\tname", 20);
  tree.File("a ", 40);
  const struct {
    std::string masks, written;
  } cases[] = {
      {"--mask ' '", "Pattern : \\x20      "},
      {"--mask 'a ' --mask ' '", "Pattern : a\\x20     "},
      {"--mask \"$(printf 'b\\t')\"", "Pattern : b\\x09     "},
      {"--mask \"$(printf '\\t\\001\\177ab')\" --mask 123456789",
       "Pattern : \\x09\\x01\\x7Fab     Space"},
  };
  const std::string saved = scratch.Path("saved.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.masks);
    ASSERT_EQ(RunReport(c.masks + " -o '" + saved + "' '" + tree.Root() + "'", scratch).status, 0);
    const std::string text = ReadFile(saved);
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    const CommandRun again = RunReport("'" + saved + "'", scratch);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, text);
    EXPECT_EQ(RunReport("--compare '" + saved + "' '" + saved + "'", scratch).status, 0);
  }
  const CommandRun empty = RunReport("--mask '' --mask .log '" + tree.Root() + "'", scratch);
  EXPECT_EQ(empty.status, 2);
  EXPECT_TRUE(empty.err.starts_with("moxtally-report: --mask needs a text\n")) << empty.err;
}

// A directory that could not be read is unreadable, not shrunk, whatever it held before.
TEST(MoxtallyReport, ADirectoryThatCannotBeReadIsNoChange) {
  TempTree tree, scratch;
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(scratch.Root().c_str(), 0755), 0);
  tree.Dir("locked");
  tree.File("locked/f", 77);
  tree.File("g", 5);
  const std::string old = scratch.Path("old.txt");
  ASSERT_EQ(RunReport("-o '" + old + "' '" + tree.Root() + "'", scratch).status, 0);
  ASSERT_EQ(chmod(old.c_str(), 0644), 0);
  ASSERT_EQ(chmod(tree.Path("locked").c_str(), 0), 0);
  // Permissions do not stop root: the scan runs as an unprivileged user then.
  const std::string asUser =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string out = scratch.Path("out");
  const int status = std::system((asUser + "'" + MOXTALLY_REPORT_BINARY + "' --compare '" + old +
                                  "' '" + tree.Root() + "' >'" + out + "' 2>/dev/null")
                                     .c_str());
  chmod(tree.Path("locked").c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(out), test::Row("unreadable", "77", "?", tree.Path("locked/")) +
                               test::Summary("-77", "82", "5",
                                             "0 new, 0 vanished, 0 grown, 0 shrunk, 1 unreadable"));
}

// The comparison is a display for terminals and scripts: LF line ends, and no control byte of
// a report written elsewhere reaches the terminal raw.
TEST(MoxtallyReport, TheComparisonEndsItsLinesWithLineFeedsAndEscapesControls) {
  TempTree scratch;
  const std::string old = scratch.Path("old.txt"), newer = scratch.Path("new.txt");
  WriteFile(old,
            "(          10)  [     1]  /r/  \r\n(           5)  [     1]  /r/\x1b]2;x\x07\xc2\x9b/ "
            " \r\n");
  WriteFile(newer, "(          12)  [     1]  /r/  \r\n");
  const CommandRun run = RunReport("--compare '" + old + "' '" + newer + "'", scratch);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, test::Row("-5", "5", "-", "/r/\\x1B]2;x\\x07\\xC2\\x9B/") +
                         test::Row("+2", "10", "12", "/r/") +
                         test::Summary("-3", "15", "12", "0 new, 1 vanished, 1 grown, 0 shrunk"));
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

TEST(MoxtallyReport, CompareRefusesWhatIsNotASavedReportAndSaysWhatCannotBeRead) {
  static constexpr std::string_view kExpectedLine =
      "expected a record (\"(\" bytes \")  [\" files \"]  \" path ...), a compact line (path "
      "\"(\" bytes \")  [\" files \"]\") or, after an empty line, the mask section's title";
  TempTree tree, scratch;
  tree.File("f", 1);
  const std::string old = scratch.Path("old.txt");
  ASSERT_EQ(RunReport("--output '" + old + "' '" + tree.Root() + "'", scratch).status, 0);
  const std::string notes = scratch.Path("notes.txt");
  WriteFile(notes, ReadFile(old) + "my notes\r\n");

  // The line, and what was expected there.
  const std::string expected =
      " is neither a saved report nor an ncdu export (line 2: " + std::string(kExpectedLine) +
      ")\n";
  const CommandRun notOld = RunReport("--compare '" + notes + "' '" + tree.Root() + "'", scratch);
  EXPECT_EQ(notOld.status, 2);
  EXPECT_EQ(notOld.err, "moxtally-report: " + notes + expected);
  EXPECT_EQ(notOld.out, "");

  const CommandRun notNew = RunReport("--compare '" + old + "' '" + notes + "'", scratch);
  EXPECT_EQ(notNew.status, 2);
  EXPECT_EQ(notNew.err, "moxtally-report: " + notes + expected);

  // A report written twice into one file starts again at its second root line.
  const std::string twice = scratch.Path("twice.txt");
  WriteFile(twice, ReadFile(old) + ReadFile(old));
  const CommandRun again = RunReport("--compare '" + twice + "' '" + old + "'", scratch);
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err, "moxtally-report: " + twice +
                           " is neither a saved report nor an ncdu export (line 2: the report's "
                           "root a second time: a report starting again)\n");

  const CommandRun binary =
      RunReport(std::string("--compare '") + MOXTALLY_REPORT_BINARY + "'", scratch);
  EXPECT_EQ(binary.status, 2);
  EXPECT_NE(binary.err.find("is neither a saved report nor an ncdu export (line "),
            std::string::npos)
      << binary.err;

  const CommandRun missing = RunReport("--compare '" + scratch.Path("gone.txt") + "'", scratch);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "moxtally-report: cannot read '" + scratch.Path("gone.txt") +
                             "': No such file or directory\n");

  const CommandRun full = RunReport("--compare '" + old + "' --output /dev/full", scratch);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write '/dev/full': No space left on device"), std::string::npos)
      << full.err;

  // The directory the report was made of is gone: nothing to compare with.
  WriteFile(old, "(           1)  [     1]  " + scratch.Path("vanished/") + "  \r\n");
  const CommandRun gone = RunReport("--compare '" + old + "'", scratch);
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.err, "moxtally-report: cannot read '" + scratch.Path("vanished/") +
                          "', the root of " + old + ": No such file or directory\n");
  // An earlier build named the root as it was typed: from elsewhere it is another directory.
  WriteFile(old, "(           1)  [     1]  tree2/  \r\n");
  const CommandRun relative = RunReport("--compare '" + old + "'", scratch);
  EXPECT_EQ(relative.status, 2);
  EXPECT_EQ(relative.err, "moxtally-report: " + old +
                              " names its root relative to where it was made (tree2/); give the "
                              "directory to compare with\n");
  EXPECT_EQ(relative.out, "");
  // It still reads, given the directory.
  EXPECT_EQ(RunReport("--compare '" + old + "' '" + tree.Root() + "'", scratch).out,
            "Comparing tree2/ (OLD) with " + tree.Root() + " (NEW)\n" +
                test::Summary("0", "1", "1", "0 new, 0 vanished, 0 grown, 0 shrunk"));
}

}  // namespace
}  // namespace mox
