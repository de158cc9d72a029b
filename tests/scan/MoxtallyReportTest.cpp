// moxtally-report as a user runs it: exit status, messages and the file it writes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ComparisonRows.h"
#include "DirectoryScanner.h"
#include "ReportTestSupport.h"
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
  EXPECT_NE(usage.err.find("longer than 9 bytes"), std::string::npos);
  EXPECT_NE(usage.err.find("usage: moxtally-report"), std::string::npos);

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
    const char* reason;
  } cases[] = {
      {"absent", "No such file or directory"},
      {"file", "Not a directory"},
      {"locked", "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    if (std::string_view(c.root) == "locked" && geteuid() == 0) continue;  // root may read it
    const std::string root = tree.Path(c.root);
    for (const std::string& output : {std::string(), " --output '" + kept + "'"}) {
      const CommandRun run = RunReport("'" + root + "'" + output, scratch);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "moxtally-report: cannot read " + root + "/: " + c.reason + "\n");
      std::ifstream in(kept);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old report");
    }
  }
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

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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
                "Listed: the 1 largest of 3 changes\r\n");

  const CommandRun subtree =
      RunReport("--compare '" + old + "' '" + newer + "' --subtree", scratch);
  EXPECT_EQ(subtree.out.substr(0, subtree.out.find("\r\n") + 2),
            Row("+300", "100", "400", root + "a/"));
  EXPECT_NE(subtree.out.find(Row("+257", "150", "407", root)), std::string::npos) << subtree.out;
}

TEST(MoxtallyReport, CompareRefusesWhatIsNotASavedReportAndSaysWhatCannotBeRead) {
  TempTree tree, scratch;
  tree.File("f", 1);
  const std::string old = scratch.Path("old.txt");
  ASSERT_EQ(RunReport("--output '" + old + "' '" + tree.Root() + "'", scratch).status, 0);
  const std::string notes = scratch.Path("notes.txt");
  WriteFile(notes, ReadFile(old) + "my notes\r\n");

  const CommandRun notOld = RunReport("--compare '" + notes + "' '" + tree.Root() + "'", scratch);
  EXPECT_EQ(notOld.status, 2);
  EXPECT_EQ(notOld.err, "moxtally-report: " + notes + " is not a saved report (line 2)\n");
  EXPECT_EQ(notOld.out, "");

  const CommandRun notNew = RunReport("--compare '" + old + "' '" + notes + "'", scratch);
  EXPECT_EQ(notNew.status, 2);
  EXPECT_EQ(notNew.err, "moxtally-report: " + notes + " is not a saved report (line 2)\n");

  const CommandRun binary =
      RunReport(std::string("--compare '") + MOXTALLY_REPORT_BINARY + "'", scratch);
  EXPECT_EQ(binary.status, 2);
  EXPECT_NE(binary.err.find("is not a saved report (line "), std::string::npos) << binary.err;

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
                          "': No such file or directory\n");
}

}  // namespace
}  // namespace mox
