// The desktop program's command line: the directories to scan and the saved reports to open
// at start-up, --compare OLD NEW, --help and --version, "--" before a name that begins with
// '-', the toolkit's own options passed over, the usage error that ends the program with
// status 2 before anything is made (without a display too), and without a display the one
// line that says so and status 1; the names are taken once the message loop runs, each into a
// window of its own.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
      // The toolkit's options, with one dash or two, a value apart or joined by '='.
      {{"-display", ":1", "dir", "--platform", "offscreen", "-style=fusion", "-reverse"},
       false,
       false,
       {Open("dir")},
       ""},
      {{"-qmljsdebugger=port:1", "--sync", "-name", "-x"}, false, false, {}, ""},
      // An option of the toolkit that lacks its value, or given a value it takes apart only,
      // is nobody's.
      {{"dir", "-display"}, false, false, {Open("dir")}, "unknown option '-display'"},
      {{"-platform=xcb"}, false, false, {}, "unknown option '-platform=xcb'"},
      {{"--", "-display", ":1"}, false, false, {Open("-display"), Open(":1")}, ""},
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

// What the program does without a display: its exit status, standard output and error.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};
ProgramRun RunWithoutDisplay(const std::string& directory, const std::string& arguments) {
  const std::string out = directory + "/out.txt", err = directory + "/err.txt";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" +
                              directory + "' '" MOXTALLY_DESKTOP_BINARY "' " + arguments + " >'" +
                              out + "' 2>'" + err + "'";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto read = [](const std::string& name) {
    std::ostringstream text;
    text << std::ifstream(name).rdbuf();
    return text.str();
  };
  run.out = read(out);
  run.err = read(err);
  return run;
}

TEST_F(AppTest, WithoutADisplayTheProgramSaysSoAndAUsageErrorStillComesFirst) {
  const std::string usage = "\nTry 'moxtally --help' for more information.\n";
  const struct {
    std::string arguments;
    int status;
    std::string err;
  } cases[] = {
      {"'" + TempDir() + "'", 1, "moxtally: cannot open the display (DISPLAY is not set)\n"},
      {"--compare a b", 1, "moxtally: cannot open the display (DISPLAY is not set)\n"},
      {"--bogus", 2, "moxtally: unknown option '--bogus'" + usage},
      {"--compare", 2, "moxtally: option '--compare' needs OLD and NEW" + usage},
      {"-display", 2, "moxtally: unknown option '-display'" + usage},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunWithoutDisplay(TempDir(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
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
