// moxtally-report as a user runs it: exit status, messages and the file it writes.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "DirectoryScanner.h"
#include "SavedAnalysis.h"
#include "TempTree.h"

namespace mox {
namespace {

using test::TempTree;

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command through the shell with standard output and error captured in files.
CommandRun RunReport(const std::string& arguments, const TempTree& scratch) {
  const std::string out = scratch.Path("stdout"), err = scratch.Path("stderr");
  const std::string command = std::string("'") + MOXTALLY_REPORT_BINARY + "' " + arguments + " >'" +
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
    Report report(mode);
    report.Fields().masks = {".EXE", "txt", "", "", ""};
    ScanDirectory(tree.Root(), report, {});
    EXPECT_EQ(run.out, SavedAnalysisText(report.Lines(), report.Fields())) << mode;
  }
  // The directory is taken as typed, with '/' added.
  const CommandRun typed =
      RunReport("'" + tree.Root().substr(0, tree.Root().size() - 1) + "'", scratch);
  EXPECT_NE(typed.out.find("  " + tree.Root() + "  \r\n"), std::string::npos);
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

  const CommandRun usage = RunReport("--mask 0123456789 '" + tree.Root() + "'", scratch);
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("longer than 9 bytes"), std::string::npos);
  EXPECT_NE(usage.err.find("usage: moxtally-report"), std::string::npos);

  const CommandRun unreadable = RunReport("'" + tree.Path("absent") + "'", scratch);
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_NE(unreadable.out.find("*Access Denied*"), std::string::npos);
  EXPECT_NE(unreadable.err.find("1 directory could not be read"), std::string::npos)
      << unreadable.err;

  EXPECT_EQ(RunReport("--help", scratch).status, 0);
  EXPECT_NE(RunReport("--version", scratch).out.find("moxtally-report "), std::string::npos);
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

}  // namespace
}  // namespace mox
