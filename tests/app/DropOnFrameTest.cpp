// Files dropped on the main frame: a folder is scanned into a report window of its own, a
// saved report (or an ncdu export) is opened in one, several in the order dropped; a drop
// while a scan runs starts nothing inside it.
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "scan/formats/SavedAnalysis.h"

namespace mox::app_test {
namespace {

class DropOnFrameTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::create_directories(TempDir() + "/tree/sub");
    std::ofstream(TempDir() + "/tree/sub/f") << "12345";
    StartApp();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren())
      if (dynamic_cast<ReportWindow*>(child) != nullptr) titles.push_back(child->GetWindowText());
    return titles;
  }
  bool Drop(const std::vector<std::string>& paths) {
    std::vector<std::string> urls;
    for (const std::string& path : paths) urls.push_back("file://" + path);
    return DropUrls(g_mainFrame, platform::POINT{200, 200}, urls);
  }
};

TEST_F(DropOnFrameTest, AFolderIsScannedAndAReportOpened) {
  ReportWindow* scanned = RunScanOfDirectory(TempDir() + "/tree");
  ASSERT_NE(scanned, nullptr);
  const std::string saved = TempDir() + "/tree.txt";
  ASSERT_TRUE(SaveAnalysisToFile(saved, scanned->GetReport(), "x").ok);
  scanned->DestroyWindow();
  ProcessEvents();

  ASSERT_TRUE(Drop({TempDir() + "/tree/sub", saved}));
  for (int pass = 0; pass < 4; ++pass) ProcessEvents();
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"Report for : " + TempDir() + "/tree/sub/",
                                      "Report for : " + TempDir() + "/tree/ (tree.txt)"}));
  EXPECT_EQ(g_settings.RecentFiles.front(), saved);
}

TEST_F(DropOnFrameTest, ADropWhileAScanRunsStartsNothing) {
  // Dropped from inside the walk's first pass through the message queue.
  bool accepted = false;
  PostedAction during([&] { accepted = Drop({TempDir() + "/tree/sub"}); });
  during.Post();
  ASSERT_NE(RunScanOfDirectory(TempDir() + "/tree"), nullptr);
  for (int pass = 0; pass < 4; ++pass) ProcessEvents();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Report for : " + TempDir() + "/tree/"});
}

}  // namespace
}  // namespace mox::app_test
