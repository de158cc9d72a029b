// The desktop program's command line: the directories to scan and the saved reports to open
// at start-up, --compare OLD NEW, --help and --version, "--" before a name that begins with
// '-', and the usage error that ends the program with status 2 before anything is made; the
// names are taken once the message loop runs, each into a window of its own.
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/DesktopCommandLine.h"
#include "app/ReportWindow.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/walk/DirectoryScanner.h"
#include "tests/scan/ReportTestSupport.h"

namespace mox::app_test {
namespace {

StartUpItem Open(const std::string& name) {
  return {StartUpItem::Kind::Open, name, {}};
}
StartUpItem Compare(const std::string& older, const std::string& newer) {
  return {StartUpItem::Kind::Compare, older, newer};
}

TEST(DesktopCommandLineTest, NamesComparisonsOptionsAndTheirEnd) {
  struct Case {
    std::vector<std::string> arguments;
    bool help, version;
    std::vector<StartUpItem> items;
    std::string error;
  };
  const Case cases[] = {
      {{}, false, false, {}, ""},
      {{"/srv", "monday.txt"}, false, false, {Open("/srv"), Open("monday.txt")}, ""},
      {{"--help"}, true, false, {}, ""},
      {{"-h", "dir"}, true, false, {Open("dir")}, ""},
      {{"--version"}, false, true, {}, ""},
      {{"-V"}, false, true, {}, ""},
      {{"--", "--help", "-x"}, false, false, {Open("--help"), Open("-x")}, ""},
      {{"-"}, false, false, {Open("-")}, ""},
      {{"--bogus", "dir"}, false, false, {Open("dir")}, "unknown option '--bogus'"},
      {{"--compare", "old.txt", "new.txt", "dir"},
       false,
       false,
       {Compare("old.txt", "new.txt"), Open("dir")},
       ""},
      {{"--compare", "old.txt"}, false, false, {}, "option '--compare' needs OLD and NEW"},
      {{"--", "--compare", "x", "y"}, false, false, {Open("--compare"), Open("x"), Open("y")}, ""},
  };
  for (const Case& c : cases) {
    const DesktopCommandLine line = ParseDesktopCommandLine(c.arguments);
    SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.items, c.items);
    EXPECT_EQ(line.error, c.error);
  }
  EXPECT_NE(std::string(DesktopUsage()).find("Usage: moxtally"), std::string::npos);
}

TEST_F(AppTest, AUsageErrorEndsTheProgramWithStatusTwoBeforeAnythingIsMade) {
  ScanApp usage(mountTable);
  char program[] = "moxtally";
  char bogus[] = "--bogus";
  char* argv[] = {program, bogus, nullptr};
  EXPECT_EQ(usage.Run(2, argv), 2);
  EXPECT_EQ(g_mainFrame, nullptr);
}

TEST_F(AppTest, TheDirectoriesOfTheCommandLineAreScannedOnceTheLoopRuns) {
  const std::string root = TempDir() + "/given";
  std::filesystem::create_directories(root + "/sub");
  std::filesystem::create_directories(root + "/line\nbreak");
  std::ofstream(root + "/sub/f.txt") << "12345";
  StartApp();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(TempDir());
  g_mainFrame->RunAtStartUp({Open(root), Open("given/sub"), Open("given/line\nbreak")});
  EXPECT_EQ(ChildCount(), 1u);  // nothing yet: the scans run from the message loop
  ProcessEvents();
  ProcessEvents();
  std::filesystem::current_path(before);
  std::vector<ReportWindow*> reports;
  for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren())
    if (auto* report = dynamic_cast<ReportWindow*>(child)) reports.push_back(report);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0]->GetWindowText(), "Report for : " + root + "/");
  EXPECT_EQ(reports[1]->GetWindowText(), "Report for : " + TempDir() + "/given/sub/");
  // A title keeps one line: a control byte shows as its lines show it.
  EXPECT_EQ(reports[2]->GetWindowText(), "Report for : " + TempDir() + "/given/line\\x0Abreak/");
  EXPECT_EQ(SavedAnalysisText(reports[0]->GetReport()),
            test::SavedTextOf(test::WalkedReport(root + "/")));
  EXPECT_EQ(g_mainFrame->MDIGetActive(), reports[2]);
}

}  // namespace
}  // namespace mox::app_test
