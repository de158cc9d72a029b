// moxtally-report as users of du, ncdu and gdu type it: without DIR it analyses the current
// directory; --top N answers "what is big?" in a terminal; --exclude and --exclude-from leave
// names out as if they were not there, and an export marks them as ncdu does; --progress on
// a pipe or a dumb terminal writes plain lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ShellRun.h"
#include "TempTree.h"

namespace mox {
namespace {

using test::Report;
using test::Shell;
using test::ShellRun;
using test::TempTree;

TEST(MoxtallyReportHabits, WithoutADirectoryItAnalysesTheCurrentOne) {
  TempTree tree, scratch;
  tree.Dir("sub");
  tree.Data("sub/file", 1234);
  for (const std::string options : {"--mode 4", "--mode 4 --"}) {
    const ShellRun run = Shell("cd '" + tree.Root() + "' && " + Report() + options, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              Shell("cd '" + tree.Root() + "' && " + Report() + "--mode 4 .", scratch).out);
  }
  // Its root is the current directory's absolute path, as pwd gives it.
  std::string root = tree.Root();
  if (!root.ends_with('/')) root.push_back('/');
  const ShellRun run = Shell("cd '" + tree.Root() + "' && " + Report(), scratch);
  EXPECT_NE(run.out.find("[     1]  " + root + "sub/"), std::string::npos) << run.out;
}

TEST(MoxtallyReportHabits, TopListsTheLargestSubtreesWithTheirSizes) {
  TempTree tree, scratch;
  tree.Dir("logs");
  tree.Dir("logs/old");
  tree.Data("logs/old/a", 1'500'000);
  tree.Dir("src");
  tree.Data("src/b", 2'000);
  tree.Data("c", 10);
  const std::string root = tree.Root();
  const ShellRun top = Shell(Report() + "--top 2 '" + root + "'", scratch);
  EXPECT_EQ(top.status, 0) << top.err;
  EXPECT_EQ(top.out,
            "  1.4 MiB  1,502,010  " + root + "\n  1.4 MiB  1,500,000  " + root + "logs/\n");
  const ShellRun si =
      Shell(Report() + "--top=9 --si -o '" + scratch.Path("top.txt") + "' '" + root + "'", scratch);
  EXPECT_EQ(si.status, 0) << si.err;
  EXPECT_EQ(si.out, "");
  EXPECT_EQ(test::ReadFile(scratch.Path("top.txt")),
            "   1.5 MB  1,502,010  " + root + "\n   1.5 MB  1,500,000  " + root + "logs/\n" +
                "   1.5 MB  1,500,000  " + root + "logs/old/\n   2.0 kB      2,000  " + root +
                "src/\n");
  const ShellRun full = Shell(Report() + "--top 2 -o /dev/full '" + root + "'", scratch);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

// A tree whose names the tests leave out: a directory, files by their suffix, a dot-file, a
// name with a line break, and one name of a file with two.
void MakeTreeToExclude(const TempTree& tree) {
  tree.Dir("node_modules");
  tree.Dir("node_modules/deep");
  tree.Data("node_modules/deep/big", 50'000);
  tree.Dir("src");
  tree.Data("src/main.c", 300);
  tree.Data("src/main.o", 4'000);
  tree.Data("src/.hidden.o", 20);
  tree.Data("src/line\nbreak.tmp", 7);
  tree.Data("first", 900);
  std::filesystem::create_hard_link(tree.Path("first"), tree.Path("src/second"));
}

TEST(MoxtallyReportHabits, ExcludedNamesAreCountedAsNotThere) {
  TempTree tree, scratch;
  MakeTreeToExclude(tree);
  std::ofstream(scratch.Path("patterns"), std::ios::binary) << "*.tmp\n\nfirst\n";
  const std::string options =
      "--exclude node_modules --exclude '*.o' --exclude-from '" + scratch.Path("patterns") + "' ";
  for (const std::string mode : {"-m 1", "-m 4", "--top 9", "--disk-usage -m 2"}) {
    const ShellRun left = Shell(Report() + options + mode + " '" + tree.Root() + "'", scratch);
    EXPECT_EQ(left.status, 0) << left.err;
    EXPECT_EQ(left.out.find("node_modules"), std::string::npos) << left.out;
  }
  // Read on the walking thread alone, and by helpers that read ahead.
  const ShellRun left = Shell(Report() + options + "-m 4 -j 1 '" + tree.Root() + "'", scratch);
  const ShellRun helped = Shell(Report() + options + "-m 4 -j 8 '" + tree.Root() + "'", scratch);
  EXPECT_EQ(left.out, helped.out);

  // The same tree without those names gives the same report.
  std::filesystem::remove_all(tree.Path("node_modules"));
  for (const char* name : {"src/main.o", "src/.hidden.o", "src/line\nbreak.tmp", "first"})
    std::filesystem::remove(tree.Path(name));
  const ShellRun without = Shell(Report() + "-m 4 '" + tree.Root() + "'", scratch);
  EXPECT_EQ(left.out, without.out);
  // The other name of the linked file counts in src/ now, beside main.c.
  EXPECT_NE(without.out.find("(       1,200)  [     2]"), std::string::npos) << without.out;
}

TEST(MoxtallyReportHabits, AnExportMarksExcludedNamesAsNcduDoes) {
  TempTree tree, scratch;
  MakeTreeToExclude(tree);
  const std::string json = scratch.Path("tree.json");
  const ShellRun exported = Shell(Report() +
                                      "--format ncdu --exclude node_modules --exclude "
                                      "'*.o' -o '" +
                                      json + "' '" + tree.Root() + "'",
                                  scratch);
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string text = test::ReadFile(json);
  for (const char* item : {"\n{\"name\":\"node_modules\",\"excluded\":\"pattern\"}",
                           "\n{\"name\":\"main.o\",\"excluded\":\"pattern\"}",
                           "\n{\"name\":\".hidden.o\",\"excluded\":\"pattern\"}"})
    EXPECT_NE(text.find(item), std::string::npos) << item << " in " << text;
  EXPECT_EQ(text.find("big"), std::string::npos);

  // Read back, it is the report of the tree with those names left out.
  const ShellRun compared =
      Shell(Report() + "--compare '" + json + "' --exclude node_modules --exclude '*.o' '" +
                tree.Root() + "'",
            scratch);
  EXPECT_EQ(compared.status, 0) << compared.err;
  EXPECT_NE(compared.out.find("Directories: 0 new, 0 vanished, 0 grown, 0 shrunk"),
            std::string::npos)
      << compared.out;
  // Read and written again, it keeps them; its largest directories are those of the walk.
  const ShellRun rewritten = Shell(Report() + "--format ncdu '" + json + "'", scratch);
  EXPECT_EQ(rewritten.status, 0) << rewritten.err;
  const auto items = [](const std::string& text) { return text.substr(text.find("},\n")); };
  EXPECT_EQ(items(rewritten.out), items(text));
  EXPECT_EQ(Shell(Report() + "--top 3 '" + json + "'", scratch).out,
            Shell(Report() + "--top 3 --exclude node_modules --exclude '*.o' '" + tree.Root() + "'",
                  scratch)
                .out);
  // What a report file holds was counted when it was made: names cannot be left out of it.
  const ShellRun refused = Shell(Report() + "--exclude '*.c' '" + json + "'", scratch);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "moxtally-report: " + json +
                             ": --exclude and --exclude-from apply to a walk, not to a saved "
                             "report or an export\n");
  if (Shell("command -v ncdu", scratch).status == 0) {
    const ShellRun again = Shell("ncdu --ignore-config -f '" + json + "' -o -", scratch);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("{\"name\":\"node_modules\",\"excluded\":\"pattern\"}"),
              std::string::npos)
        << again.out;
  }
  if (Shell("command -v gdu", scratch).status == 0) {
    const ShellRun listed = Shell("gdu -f '" + json + "' -n", scratch);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("src"), std::string::npos) << listed.out;
  }
}

TEST(MoxtallyReportHabits, ABadExclusionIsAUsageError) {
  TempTree tree, scratch;
  std::ofstream(scratch.Path("slash"), std::ios::binary) << "ok\nsrc/*.o\n";
  const struct {
    std::string options;
    std::string error;
  } cases[] = {
      {"--exclude ''", "moxtally-report: --exclude needs a pattern\n"},
      {"--exclude 'a/b'",
       "moxtally-report: --exclude: a pattern is matched against names, which hold no '/': "
       "'a/b'\n"},
      {"--exclude-from '" + scratch.Path("gone") + "'",
       "moxtally-report: cannot read '" + scratch.Path("gone") + "': No such file or directory\n"},
      {"--exclude-from '" + tree.Root() + "'",
       "moxtally-report: cannot read '" + tree.Root() + "': Is a directory\n"},
      {"--exclude-from '" + scratch.Path("slash") + "'",
       "moxtally-report: " + scratch.Path("slash") +
           ", line 2: a pattern is matched against names, which hold no '/': 'src/*.o'\n"},
  };
  for (const auto& c : cases) {
    const ShellRun run = Shell(Report() + c.options + " '" + tree.Root() + "'", scratch);
    EXPECT_EQ(run.status, 2) << c.options;
    EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(MoxtallyReportHabits, ProgressOnAPipeOrADumbTerminalIsPlainLines) {
  TempTree tree, scratch;
  tree.Dir("sub");
  const std::string root = tree.Root();
  const ShellRun piped =
      Shell(Report() + "--progress -o /dev/null '" + root + "' 2>&1 | cat", scratch);
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(piped.out.starts_with("File Count : 0  " + root + "\n")) << piped.out;
  EXPECT_TRUE(piped.out.ends_with("\nFile Count : 0\n")) << piped.out;  // the walk is done
  EXPECT_EQ(piped.out.find_first_of("\r\x1b"), std::string::npos) << piped.out;

  // On a terminal (script(1) lends one), the line is rewritten in place unless it is dumb.
  if (Shell("command -v script", scratch).status != 0) GTEST_SKIP() << "script(1) is not installed";
  const auto onTerminal = [&](const std::string& term) {
    return Shell("TERM=" + term + " script -qec \"" + Report() + "--progress -o /dev/null '" +
                     root + "'\" /dev/null",
                 scratch)
        .out;
  };
  const std::string dumb = onTerminal("dumb");
  EXPECT_NE(dumb.find("File Count : 0  " + root), std::string::npos) << dumb;
  EXPECT_EQ(dumb.find('\x1b'), std::string::npos) << dumb;
  const std::string xterm = onTerminal("xterm");
  EXPECT_TRUE(xterm.starts_with("\r\x1b[K")) << xterm;
  EXPECT_NE(xterm.find(root), std::string::npos) << xterm;
}

}  // namespace
}  // namespace mox
