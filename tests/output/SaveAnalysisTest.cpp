// The Save Analysis command: the Save As request, the file written equal to the
// saved-analysis text of the same report in every layout, the default extension, an existing
// file replaced, a target that cannot be written (or is read-only) reported with string 5
// and leaving no file,
// a refused name asked again, and Cancel writing nothing. Temporary directories only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "PrintTestSupport.h"
#include "output/SaveCommand.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/ModalSeam.h"
#include "scan/formats/SavedAnalysis.h"

namespace mox {
namespace {

namespace fs = std::filesystem;
using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

// A report of the mode with a directory, a subtree and a denied line, and masks 1 and 3.
std::unique_ptr<Report> SampleReport(int mode) {
  auto report = testing::ReportOf(
      mode, {{"/usr/", 1234, 3}, {"/usr/x/", 0, 0, true}, {"/usr/lib/", 999998766, 37}},
      {".so", "", ".h", "", ""});
  report->Sums().maskBytes = {1234567, 0, 42, 0, 0};
  return report;
}

class SaveAnalysisTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dir = TempDir() + "/save";
    fs::create_directory(dir);
  }

  // Answers Save As with the names in turn (IDCANCEL once they run out) and every message
  // box with OK, keeping each request.
  platform::ScopedModalScript Answer(std::vector<std::string> names) {
    return platform::ScopedModalScript([this, names](const ModalRequest& request) {
      requests.push_back(request);
      if (request.kind == ModalKind::SaveAs) {
        if (namesGiven >= names.size()) return ModalAnswer(IDCANCEL);
        ModalAnswer answer(IDOK);
        answer.fileName = names[namesGiven++];
        return answer;
      }
      return ModalAnswer(IDOK);
    });
  }
  std::vector<const ModalRequest*> Boxes() const {
    std::vector<const ModalRequest*> boxes;
    for (const ModalRequest& r : requests)
      if (r.kind == ModalKind::MessageBox) boxes.push_back(&r);
    return boxes;
  }

  std::string dir;  // empty at the start of each test
  platform::Window owner;
  std::vector<ModalRequest> requests;
  std::size_t namesGiven = 0;
};

TEST_F(SaveAnalysisTest, RequestAsTheCommandAsksIt) {
  const platform::SaveFileName request = SaveAnalysisRequest(&owner);
  EXPECT_EQ(request.owner, &owner);
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].first, "All Files (*.*)  ");
  EXPECT_EQ(request.filters[0].second, "*.*");
  EXPECT_EQ(request.filterIndex, 0);
  EXPECT_EQ(request.fileName, "");
  EXPECT_EQ(request.maxFileName, 250u);
  EXPECT_EQ(request.initialDir, "");
  EXPECT_EQ(request.title, "Save As");
  EXPECT_EQ(request.flags, platform::OFN_PATHMUSTEXIST);
  EXPECT_EQ(request.defaultExtension, "TXT");
}

TEST_F(SaveAnalysisTest, SavedFileIsTheSavedAnalysisTextInEveryLayout) {
  for (const int mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    requests.clear();
    namesGiven = 0;
    const std::string name = dir + "/REPORT" + std::to_string(mode);
    const auto report = SampleReport(mode);
    auto script = Answer({name});
    EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Saved);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "Save As");
    EXPECT_EQ(requests[0].flags, platform::OFN_PATHMUSTEXIST);
    EXPECT_EQ(requests[0].defaultExtension, "TXT");
    EXPECT_EQ(requests[0].owner, &owner);
    EXPECT_FALSE(fs::exists(name));
    const std::string saved = ReadFile(name + ".TXT");
    EXPECT_EQ(saved, SavedAnalysisText(*report));
    EXPECT_NE(saved.find("\r\n\r\nMoxTALLY File Mask Report.\r\n"), std::string::npos);
  }
}

TEST_F(SaveAnalysisTest, ExistingFileIsReplacedWhole) {
  const std::string name = dir + "/old.txt";
  std::ofstream(name) << std::string(10000, 'x');
  const auto report = SampleReport(1);
  auto script = Answer({name});
  EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Saved);
  EXPECT_EQ(ReadFile(name), SavedAnalysisText(*report));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"old.txt"});
}

TEST_F(SaveAnalysisTest, UnwritableTargetShowsString5AndLeavesNoFile) {
  // A directory no one can create files in, whoever runs the test.
  const std::string name = "/proc/self/REPORT";
  const auto report = SampleReport(1);
  auto script = Answer({name});
  EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Failed);
  const std::vector<const ModalRequest*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->text.starts_with(
      "Error Saving Report.\nReport wasn't saved.\n\ncannot write '/proc/self/REPORT.TXT': "))
      << boxes[0]->text;
  EXPECT_EQ(boxes[0]->caption, platform::ApplicationName());
  EXPECT_EQ(boxes[0]->owner, &owner);
  EXPECT_FALSE(fs::exists(name + ".TXT"));
}

// The writer's rules hold for the desktop's saves too, and its box gives their reason.
TEST_F(SaveAnalysisTest, AnotherUsersFileInASharedFolderIsRefusedWithTheReason) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string shared = dir + "/shared", name = shared + "/REPORT.TXT";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  std::ofstream(name) << "theirs";
  ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
  const auto report = SampleReport(1);
  auto script = Answer({name});
  EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Failed);
  const std::vector<const ModalRequest*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text, "Error Saving Report.\nReport wasn't saved.\n\nrefusing to write " +
                                name + ": it belongs to another user in a shared folder");
  EXPECT_EQ(ReadFile(name), "theirs");
  EXPECT_EQ(DirectoryEntries(shared), std::vector<std::string>{"REPORT.TXT"});
}

TEST_F(SaveAnalysisTest, ReadOnlyTargetShowsString5AndStaysUntouched) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file, as opening it allows";
  const std::string name = dir + "/REPORT.TXT";
  std::ofstream(name) << "keep";
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
  const auto report = SampleReport(1);
  auto script = Answer({name});
  EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Failed);
  const std::vector<const ModalRequest*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text, "Error Saving Report.\nReport wasn't saved.\n\ncannot write '" + name +
                                "': Permission denied");
  EXPECT_EQ(ReadFile(name), "keep");
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"REPORT.TXT"});
}

TEST_F(SaveAnalysisTest, NameUnderAFileIsRefusedAndNothingIsWritten) {
  // A file where a directory is expected: the dialog refuses the name and asks again; the
  // user then cancels.
  const std::string file = dir + "/plain";
  std::ofstream(file) << "keep";
  const auto report = SampleReport(1);
  auto script = Answer({file + "/REPORT"});
  EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Cancelled);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].kind, ModalKind::SaveAs);
  EXPECT_NE(requests[1].text.find("Path does not exist."), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadFile(file), "keep");
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"plain"});
}

TEST_F(SaveAnalysisTest, CancelWritesNothing) {
  const auto report = SampleReport(1);
  auto script = Answer({});
  EXPECT_EQ(SaveAnalysis(&owner, *report), SaveOutcome::Cancelled);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(DirectoryEntries(dir).empty());
}

}  // namespace
}  // namespace mox
