// moxtally-report as users of du, ncdu and gdu type it: without DIR it analyses the current
// directory.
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

}  // namespace
}  // namespace mox
