// The reports of the fixture trees (fixtures/make-fixtures.sh), in every display mode with
// masks, are byte for byte the files kept beside the script (the reports moxtally-report wrote
// for them before its reports were made from a model of the tree), laid out again for the
// root the trees are made under now: those files name the root as it was typed then.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/ReportFileReader.h"

namespace mox {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Hands a source's records on to a report with the root named root.
class Rerooted final : public ReportSink {
 public:
  Rerooted(ReportSink& report, std::string root) : report_(report), root_(std::move(root)) {}
  ReportSums& Sums() override { return report_.Sums(); }
  void DirectoryEntered(const DirectoryEntry& entry) override {
    DirectoryEntry renamed = entry;
    if (entry.parent == kNoDirectory) renamed.name = root_;
    report_.DirectoryEntered(renamed);
  }
  void DirectoryFinished(const DirectoryRecord& record) override {
    DirectoryRecord renamed = record;
    if (record.parent == kNoDirectory) renamed.name = root_;
    report_.DirectoryFinished(renamed);
  }

 private:
  ReportSink& report_;
  std::string root_;
};

// The kept report file laid out in its mode for the tree's root now.
std::string KeptFor(const std::string& kept, int mode, const std::string& root) {
  const ReportFileResult read = LoadReportFile(kept);
  EXPECT_TRUE(read.report) << kept;
  Report report(DisplayModeOf(mode), read.report->Masks(), read.report->Counting());
  Rerooted rerooted(report, root);
  FeedReportFile(*read.report, rerooted);
  return test::SavedTextOf(report);
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(FixtureReports, AreTheReportsKeptForThem) {
  test::TempTree scratch;
  const std::string fixtures = MOXTALLY_FIXTURES_DIR;
  ASSERT_EQ(Shell("sh '" + fixtures + "/make-fixtures.sh' '" + scratch.Root() + "'"), 0);
  const struct {
    const char* tree;
    const char* masks;
  } cases[] = {
      {"broad", "--mask .log --mask LOG --mask 'a b' --mask f"},
      {"chain", "--mask .log --mask f"},
  };
  for (const auto& c : cases) {
    for (int mode = 1; mode <= 4; ++mode) {
      const std::string name = std::string(c.tree) + "-" + std::to_string(mode) + ".txt";
      SCOPED_TRACE(name);
      // Run from the scratch folder, as the kept reports were made.
      ASSERT_EQ(Shell("cd '" + scratch.Root() + "' && '" + MOXTALLY_REPORT_BINARY + "' -m " +
                      std::to_string(mode) + " " + c.masks + " " + c.tree + " >'" + name + "'"),
                0);
      const std::string written = ReadFile(scratch.Path(name));
      const std::string kept = KeptFor(fixtures + "/" + name, mode, scratch.Path(c.tree) + "/");
      ASSERT_NE(kept.find(scratch.Path(c.tree)), std::string::npos);
      // The broad tree lists its entries in the order of its file system; only its sorted
      // reports are kept in their order.
      if (std::string(c.tree) == "broad" && mode >= 3)
        EXPECT_EQ(SortedLines(written), SortedLines(kept));
      else
        EXPECT_EQ(written, kept);
    }
  }
}

}  // namespace
}  // namespace mox
