// moxtally-report and ncdu's JSON export, end to end: ncdu and gdu read what --format ncdu
// writes of the fixture trees and of a tree of links, pipes, unreadable directories and a
// mount point (ncdu's own re-export holds the same items); the export read back gives the
// saved report of the same tree in each way of counting; --compare of an export (ours, and
// one ncdu wrote) against a later scan is that of the saved report; and a damaged export is
// refused with its byte offset. The checks with ncdu and gdu are skipped where they are not
// installed.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "ShellRun.h"
#include "TempTree.h"
#include "scan/formats/NcduExportReader.h"
#include "scan/formats/ReportFileReader.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/model/ReportLines.h"

namespace mox {
namespace {

using test::TempTree;

using test::ReadFile;
using test::Report;
using test::Shell;
using test::ShellRun;

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The items of an export, one a line, as ncdu writes them again: without its first line (the
// metadata), and the reason for a mount point in ncdu's spelling.
std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    for (size_t at = 0; (at = line.find("\"otherfs\"", at)) != std::string::npos;)
      line.replace(at, 9, "\"othfs\"");
    items.push_back(line);
  }
  return items;
}

// The export with the sizes of 0 it leaves out written after each item's name.
std::string WithEverySize(const std::string& text) {
  std::string every;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line); every += line + "\n") {
    const size_t name = line.find("{\"name\":\"");
    if (name == std::string::npos) continue;
    size_t end = name + 9;
    while (line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    std::string sizes;
    for (const char* size : {"asize", "dsize"})
      if (line.find(std::string("\"") + size + "\":") == std::string::npos)
        sizes += std::string(",\"") + size + "\":0";
    line.insert(end + 1, sizes);
  }
  return every;
}

// The fixture trees, and beside them a tree of hard links within and across directories, a
// symbolic link, a FIFO, a sparse file past 10 GB, an empty directory, an unreadable one and,
// where this may mount, another file system.
class NcduInterchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chmod(tree_.Root().c_str(), 0755), 0);
    ASSERT_EQ(chmod(scratch_.Root().c_str(), 0755), 0);
    ASSERT_EQ(
        Shell("sh '" MOXTALLY_FIXTURES_DIR "/make-fixtures.sh' '" + tree_.Root() + "'", scratch_)
            .status,
        0);
    tree_.Dir("links");
    tree_.Dir("links/a");
    tree_.Dir("links/b");
    tree_.Data("links/a/first", 3000);
    tree_.Link("links/a/first", "links/b/second");
    tree_.Link("links/a/first", "links/a/third");
    tree_.Symlink("../a/first", "links/b/sym");
    ASSERT_EQ(mkfifo(tree_.Path("links/fifo").c_str(), 0644), 0);
    tree_.File("links/sparse", 12LL << 30);
    tree_.Dir("links/empty");
    tree_.Dir("links/locked");
    tree_.File("links/locked/hidden", 77);
    ASSERT_EQ(chmod(tree_.Path("links/locked").c_str(), 0), 0);
    tree_.Dir("links/mnt");
    mounted_ = mount("tmpfs", tree_.Path("links/mnt").c_str(), "tmpfs", 0, "size=1m") == 0;
    if (mounted_) std::ofstream(tree_.Path("links/mnt/elsewhere")) << "12345";
    // Permissions do not stop root: the runs read the tree as an unprivileged user then.
    if (getuid() == 0) asUser_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  void TearDown() override {
    if (mounted_) umount2(tree_.Path("links/mnt").c_str(), MNT_DETACH);
    chmod(tree_.Path("links/locked").c_str(), 0755);
  }

  TempTree tree_, scratch_;
  bool mounted_ = false;
  std::string asUser_;
};

TEST_F(NcduInterchange, NcduAndGduReadTheExportAndItHoldsTheSavedReportsFigures) {
  const std::string ours = scratch_.Path("ours.json");
  const ShellRun exported = Shell(
      asUser_ + Report() + "--format ncdu -o - '" + tree_.Root() + "' >'" + ours + "'", scratch_);
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "moxtally-report: 1 directory could not be read\n");
  const std::string text = ReadFile(ours);
  std::string version = Shell(Report() + "--version", scratch_).out;  // "moxtally-report V\n"
  version = version.substr(version.find(' ') + 1);
  version.pop_back();
  EXPECT_TRUE(text.starts_with("[1,2,{\"progname\":\"moxtally-report\",\"progver\":\"" + version +
                               "\",\"timestamp\":"))
      << text.substr(0, 200);
  EXPECT_NE(text.find("\n[{\"name\":\"" + tree_.Root().substr(0, tree_.Root().size() - 1) +
                      "\",\"dev\":"),
            std::string::npos);
  // Sizes of 0 are left out, as ncdu leaves them out.
  for (const std::string item :
       {"{\"name\":\"sparse\",\"asize\":12884901888}", ",\"hlnkc\":true,\"nlink\":3}",
        "{\"name\":\"sym\",\"asize\":10,\"notreg\":true}", "{\"name\":\"fifo\",\"notreg\":true}",
        "[{\"name\":\"locked\",\"read_error\":true}]", "[{\"name\":\"empty\"}]",
        "\"name\":\"nl\\nname.\""})
    EXPECT_NE(text.find(item), std::string::npos) << item;
  EXPECT_EQ(text.find("size\":0,"), std::string::npos);
  EXPECT_EQ(text.find("size\":0}"), std::string::npos);
  EXPECT_EQ(text.find("[{\"name\":\"mnt\",\"excluded\":\"otherfs\"}]") != std::string::npos,
            mounted_);

  if (Installed("ncdu")) {
    const ShellRun again = Shell("ncdu --ignore-config -f '" + ours + "' -o -", scratch_);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Items(again.out), Items(text));
  } else {
    std::printf("[  SKIPPED ] ncdu is not installed\n");
  }
  if (Installed("gdu")) {
    const ShellRun listed = Shell("gdu -f '" + ours + "' -n", scratch_);
    ASSERT_EQ(listed.status, 0) << listed.err;
    for (const char* name : {"broad", "chain", "links"})
      EXPECT_NE(listed.out.find(name), std::string::npos) << listed.out;
    // gdu reads a size left out as 0: it shows what it shows of the export with every size.
    const std::string everySize = scratch_.Path("every-size.json");
    std::ofstream(everySize, std::ios::binary) << WithEverySize(text);
    for (const char* sizes : {"", " -a"}) {
      const ShellRun left = Shell("gdu -f '" + ours + "' -n" + sizes, scratch_);
      const ShellRun written = Shell("gdu -f '" + everySize + "' -n" + sizes, scratch_);
      EXPECT_EQ(left.out, written.out) << sizes;
    }
  } else {
    std::printf("[  SKIPPED ] gdu is not installed\n");
  }

  // Read back, the export gives the saved report of the tree, root total and all.
  const struct {
    const char* options;
    FileCounting counting;
  } countings[] = {{"", {true, false}},
                   {"--count-links", {false, false}},
                   {"--disk-usage", {true, true}},
                   {"--count-links --disk-usage", {false, true}}};
  for (const auto& c : countings) {
    SCOPED_TRACE(c.options);
    const std::string saved = scratch_.Path("saved.txt");
    ASSERT_EQ(
        Shell(asUser_ + Report() + c.options + " '" + tree_.Root() + "' >'" + saved + "'", scratch_)
            .status,
        0);
    const ReportFileResult read = LoadReportFile(ours, c.counting);
    ASSERT_TRUE(read.report) << ReadFailureText(ours, read);
    EXPECT_EQ(SavedAnalysisText(read.report->Contents()), ReadFile(saved));
  }
}

// The tree as scanned first, then changed: files grow, vanish and appear. A saved report holds
// the figures of its own way of counting; an export counts as the comparison says.
TEST_F(NcduInterchange, ComparingAnExportIsComparingTheSavedReport) {
  const std::string root = tree_.Root();
  const std::string ours = scratch_.Path("ours.json"), theirs = scratch_.Path("theirs.json");
  const struct {
    const char* counting;
    const char* comparison;
  } cases[] = {{"", ""}, {"", " --subtree"}, {" --count-links --disk-usage", " --subtree"}};
  std::vector<std::string> saved;
  for (const auto& c : cases) {
    saved.push_back(scratch_.Path("saved" + std::to_string(saved.size()) + ".txt"));
    ASSERT_EQ(
        Shell(asUser_ + Report() + c.counting + " '" + root + "' >'" + saved.back() + "'", scratch_)
            .status,
        0);
  }
  ASSERT_EQ(
      Shell(asUser_ + Report() + "--format ncdu '" + root + "' >'" + ours + "'", scratch_).status,
      0);
  const bool ncdu = Installed("ncdu");
  if (ncdu)
    ASSERT_EQ(
        Shell(asUser_ + "ncdu --ignore-config -x -o - '" + root + "' >'" + theirs + "'", scratch_)
            .status,
        0);
  else
    std::printf("[  SKIPPED ] ncdu is not installed: only our own export is compared\n");

  tree_.Data("broad/a.log", 5000);
  tree_.Data("links/b/new", 123);
  ASSERT_EQ(unlink(tree_.Path("links/a/third").c_str()), 0);
  ASSERT_EQ(unlink(tree_.Path("links/a/first").c_str()), 0);

  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string options = std::string(cases[i].counting) + cases[i].comparison;
    SCOPED_TRACE(options);
    const ShellRun expected = Shell(
        asUser_ + Report() + "--compare '" + saved[i] + "' '" + root + "'" + options, scratch_);
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_NE(expected.out.find("links/b/"), std::string::npos) << expected.out;
    for (const std::string& old : ncdu ? std::vector{ours, theirs} : std::vector{ours}) {
      const ShellRun compared =
          Shell(asUser_ + Report() + "--compare '" + old + "' '" + root + "'" + options, scratch_);
      EXPECT_EQ(compared.status, 0) << compared.err;
      EXPECT_EQ(compared.out, expected.out) << old;
    }
  }
}

TEST_F(NcduInterchange, ADamagedExportIsRefusedWithItsByteOffset) {
  const std::string damaged = scratch_.Path("damaged.json");
  std::ofstream(damaged)
      << "[1,2,{\"progname\":\"ncdu\"},\n[{\"name\":\"/x\"},\n{\"name\":\"f\",}]]";
  const ShellRun refused =
      Shell(Report() + "--compare '" + damaged + "' '" + tree_.Root() + "'", scratch_);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "moxtally-report: " + damaged +
                             " is not a readable ncdu export: byte offset 54 (line 3): expected a "
                             "field name\n");
  EXPECT_EQ(refused.out, "");

  // A root that cannot be read writes nothing, to a file or to standard output.
  const std::string target = scratch_.Path("target.json");
  const ShellRun missing = Shell(
      Report() + "--format ncdu -o '" + target + "' '" + tree_.Path("absent") + "'", scratch_);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "moxtally-report: cannot read " + tree_.Path("absent/") +
                             ": No such file or directory\n");
  EXPECT_NE(access(target.c_str(), F_OK), 0);
  const ShellRun missingOut =
      Shell(Report() + "--format ncdu '" + tree_.Path("absent") + "'", scratch_);
  EXPECT_EQ(missingOut.status, 1);
  EXPECT_EQ(missingOut.out, "");
}

}  // namespace
}  // namespace mox
