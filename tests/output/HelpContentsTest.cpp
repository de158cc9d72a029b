// Help contents: the help file's path beside the program or in the installed data folder,
// the viewer opened on it at its contents for the main window and beside it, the viewer's
// own report of a missing file, and the viewer closed by Escape and with the main window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "GuiTestHarness.h"
#include "output/HelpContents.h"
#include "platform/dialogs/HelpViewer.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/WinStyles.h"

namespace mox {
namespace {

// The platform's vocabulary (messages, colours, rectangles) reads as in the program.
using namespace platform;

using platform::HelpViewerStateFor;
using platform::Window;

TEST(HelpFilePathTest, IsTheProgramDirectoryAndTheFileName) {
  struct Case {
    const char* programDir;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/tools", "/opt/tools/MOXTALLY.HLP"},
      {"/usr/lib/moxtally", "/usr/lib/moxtally/MOXTALLY.HLP"},
      {"", "/MOXTALLY.HLP"},  // a program in the root directory
      {"/home/ann/my tools", "/home/ann/my tools/MOXTALLY.HLP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpFilePath(c.programDir), c.expected);
  }
}

std::string BuiltProgramDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

class HelpContentsTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(mainWindow_.Create("", "MoxTALLY V2.5", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{10, 10, 600, 400}, nullptr));
  }
  void TearDown() override {
    CloseHelp(&mainWindow_);
    mainWindow_.DestroyWindow();
    GuiTest::TearDown();
  }

  Window mainWindow_;
};

TEST_F(HelpContentsTest, OpensTheBuiltHelpFileAtItsContents) {
  ShowHelpContents(&mainWindow_, BuiltProgramDirectory());
  const platform::HelpViewerState state = HelpViewerStateFor(&mainWindow_);
  EXPECT_TRUE(state.open);
  EXPECT_EQ(state.file, BuiltProgramDirectory() + "/MOXTALLY.HLP");
  // Shown as a page, not as its markup.
  EXPECT_NE(state.text.find("MoxTALLY Help"), std::string::npos);
  EXPECT_NE(state.text.find("Scanning a drive or a directory"), std::string::npos);
  EXPECT_EQ(state.text.find("<h1>"), std::string::npos);
}

TEST_F(HelpContentsTest, AMissingHelpFileIsReportedByTheViewer) {
  const std::string programDir = TempDir() + "/tools";
  std::filesystem::create_directories(programDir);
  ShowHelpContents(&mainWindow_, programDir);
  const platform::HelpViewerState state = HelpViewerStateFor(&mainWindow_);
  EXPECT_TRUE(state.open);
  EXPECT_EQ(state.file, programDir + "/MOXTALLY.HLP");
  EXPECT_NE(state.text.find("could not be opened"), std::string::npos);
  EXPECT_NE(state.text.find(programDir + "/MOXTALLY.HLP"), std::string::npos);
}

// Installed, the program lives in <prefix>/bin and its help file in <prefix>/share/moxtally;
// a help file beside the program (as in the build tree) comes first.
TEST_F(HelpContentsTest, OpensTheInstalledHelpFileInTheDataFolder) {
  namespace fs = std::filesystem;
  const fs::path prefix = fs::path(TempDir()) / "usr";
  const std::string programDir = (prefix / "bin").string();
  fs::create_directories(programDir);
  fs::create_directories(prefix / "share" / "moxtally");
  const std::string installed = (prefix / "share" / "moxtally" / "MOXTALLY.HLP").string();
  fs::copy_file(BuiltProgramDirectory() + "/MOXTALLY.HLP", installed);

  EXPECT_EQ(HelpFilePath(programDir), installed);
  ShowHelpContents(&mainWindow_, programDir);
  const platform::HelpViewerState state = HelpViewerStateFor(&mainWindow_);
  EXPECT_TRUE(state.open);
  EXPECT_EQ(state.file, installed);
  EXPECT_NE(state.text.find("MoxTALLY Help"), std::string::npos);

  fs::copy_file(installed, programDir + "/MOXTALLY.HLP");
  EXPECT_EQ(HelpFilePath(programDir), programDir + "/MOXTALLY.HLP");
}

TEST_F(HelpContentsTest, ASecondRequestKeepsOneViewerAndCloseHelpClosesIt) {
  ShowHelpContents(&mainWindow_, BuiltProgramDirectory());
  ShowHelpContents(&mainWindow_, BuiltProgramDirectory());
  EXPECT_TRUE(HelpViewerStateFor(&mainWindow_).open);
  // Another window's viewer is its own.
  EXPECT_FALSE(HelpViewerStateFor(nullptr).open);

  CloseHelp(&mainWindow_);
  EXPECT_FALSE(HelpViewerStateFor(&mainWindow_).open);
  // Closing again, with no viewer open, does no harm.
  CloseHelp(&mainWindow_);
  EXPECT_FALSE(HelpViewerStateFor(&mainWindow_).open);
}

// The viewer opens beside the main window, level with its top: to the right when there is
// room, else to the left, else narrowed to the wider side.
TEST_F(HelpContentsTest, OpensBesideTheMainWindow) {
  // The headless screen has no panels: its work area is the whole screen.
  const int x0 = 0, y0 = 0, right = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  ASSERT_GE(right, 800);
  struct Case {
    RECT main;
    int left, width;
  };
  const Case cases[] = {
      {RECT{x0 + 10, y0 + 20, x0 + 200, y0 + 300}, x0 + 200, 560},                 // right
      {RECT{right - 190, y0 + 20, right - 10, y0 + 300}, right - 190 - 560, 560},  // left
      {RECT{x0 + 10, y0 + 20, right - 400, y0 + 300}, right - 400, 400},           // narrowed
  };
  for (const Case& c : cases) {
    mainWindow_.MoveWindow(c.main.left, c.main.top, c.main.right - c.main.left,
                           c.main.bottom - c.main.top, true);
    ProcessEvents();
    const RECT main = mainWindow_.GetWindowRect();
    ASSERT_EQ(main.left, c.main.left);
    ShowHelpContents(&mainWindow_, BuiltProgramDirectory());
    const platform::HelpViewerState state = HelpViewerStateFor(&mainWindow_);
    ASSERT_TRUE(state.open);
    EXPECT_EQ(state.windowRect.left, c.left) << c.main.left;
    EXPECT_EQ(state.windowRect.right - state.windowRect.left, c.width) << c.main.left;
    EXPECT_EQ(state.windowRect.top, main.top) << c.main.left;
    EXPECT_TRUE(state.windowRect.right <= main.left || state.windowRect.left >= main.right);
    CloseHelp(&mainWindow_);
  }
}

TEST_F(HelpContentsTest, EscapeClosesTheViewer) {
  ShowHelpContents(&mainWindow_, BuiltProgramDirectory());
  ASSERT_TRUE(HelpViewerStateFor(&mainWindow_).open);
  ASSERT_TRUE(WaitUntil([this] { return HelpViewerStateFor(&mainWindow_).active; }));
  KeyClick(Qt::Key_Escape);
  ProcessEvents();
  EXPECT_FALSE(HelpViewerStateFor(&mainWindow_).open);
}

}  // namespace
}  // namespace mox
