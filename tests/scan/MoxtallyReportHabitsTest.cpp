// moxtally-report as users of du, ncdu and gdu type it: without DIR it analyses the current
// directory; --top N answers "what is big?" in a terminal.
#include <gtest/gtest.h>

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
  const ShellRun run = Shell("cd '" + tree.Root() + "' && " + Report(), scratch);
  EXPECT_NE(run.out.find("[     1]  ./sub/"), std::string::npos) << run.out;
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

}  // namespace
}  // namespace mox
