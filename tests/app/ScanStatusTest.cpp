// What the message bar says of a scan besides its progress: the elapsed time in pane 3 while
// the walk runs and at its end, and the end's text in pane 1 with the count of directories
// that could not be read.
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/ScanRun.h"
#include "app/ScanStatus.h"
#include "widgets/MessageBar.h"

namespace mox::app_test {
namespace {

using std::chrono::milliseconds;

TEST(ScanStatus, ElapsedTimesAndEndTexts) {
  const struct {
    milliseconds elapsed;
    const char* text;
  } times[] = {
      {milliseconds(0), "0.0 s"},
      {milliseconds(2799), "2.7 s"},
      {milliseconds(59999), "59.9 s"},
      {milliseconds(60000), "1 min 00 s"},
      {milliseconds(75500), "1 min 15 s"},
      {milliseconds(3599999), "59 min 59 s"},
      {milliseconds(3600000), "1 h 00 min"},
      {milliseconds(100LL * 3600000 + 180000), "100 h 03 min"},
  };
  for (const auto& t : times) EXPECT_EQ(ElapsedText(t.elapsed), t.text) << t.elapsed.count();
  EXPECT_EQ(FinishedText(0), "Finished.");
  EXPECT_EQ(FinishedText(1), "Finished. 1 directory could not be read.");
  EXPECT_EQ(FinishedText(2), "Finished. 2 directories could not be read.");
}

TEST_F(AppTest, TheMessageBarShowsTheScansTimeAndWhatCouldNotBeRead) {
  const std::string tenths = "[0-9]+\\.[0-9] s";
  const std::string tree = TempDir() + "/tree";
  std::filesystem::create_directories(tree + "/sub");
  std::ofstream(tree + "/sub/f") << "12345";
  StartApp();
  g_messageBar->SetPaneText(3, "");
  std::string duringTheWalk;
  PostedAction during([&] { duringTheWalk = g_messageBar->PaneText(3); });
  during.Post();
  ASSERT_NE(RunScanOfDirectory(tree), nullptr);
  EXPECT_TRUE(MatchesWhole(duringTheWalk, tenths)) << duringTheWalk;
  EXPECT_EQ(g_messageBar->PaneText(1), "Finished.");
  EXPECT_TRUE(MatchesWhole(g_messageBar->PaneText(3), tenths)) << g_messageBar->PaneText(3);

  // A root that cannot be read is the one directory of its report, and it could not be read.
  g_messageBar->SetPaneText(3, "");
  ASSERT_NE(RunScanOfDirectory(TempDir() + "/gone"), nullptr);
  EXPECT_EQ(g_messageBar->PaneText(1), "Finished. 1 directory could not be read.");
  EXPECT_TRUE(MatchesWhole(g_messageBar->PaneText(3), tenths)) << g_messageBar->PaneText(3);
}

}  // namespace
}  // namespace mox::app_test
