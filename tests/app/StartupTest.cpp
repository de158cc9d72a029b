// Start-up and exit: the first run's defaults without any message, the frame, its message
// bar and drive window, the string-table loader and the program directory.
#include <csignal>
#include <cstring>
#include <filesystem>

#include "AppTestSupport.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "resources/resource.h"
#include "settings/SettingsStore.h"
#include "widgets/MessageBar.h"

namespace mox::app_test {
namespace {

using platform::RECT;

// The fixture must provide a store path with no file behind it, since only then do these values
// come from the defaults and not from an earlier run.
TEST_F(AppTest, FirstRunStartsWithTheDefaultsAndShowsNoMessage) {
  StartApp();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(g_settings.SaveOnExit, 1);
  EXPECT_EQ(g_settings.RestoreOnCompletion, 0);
  EXPECT_EQ(g_settings.MinimizeOnUse, 0);
  EXPECT_EQ(g_settings.SortBy, 1);
  for (std::size_t i = 0; i < kMaskCount; ++i) EXPECT_EQ(g_settings.MaskText(i), "");
  // The sign matters: a positive height is a cell height, while a product key without FontHeight
  // gives -14, a character height.
  EXPECT_EQ(g_settings.ReportFont.lfHeight, 14);  // no product key: still a cell height
  EXPECT_EQ(g_settings.ReportFont.lfWeight, 1);
  EXPECT_STREQ(g_settings.ReportFont.lfFaceName, "Courier New");
  // The frame keeps its creation rectangle and nothing was written.
  EXPECT_EQ(g_mainFrame->GetWindowRect(), (RECT{10, 10, 600, 400}));
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

TEST_F(AppTest, StartupPublishesTheFrameItsClientAndTheMessageBarWithTheStartupLine) {
  StartApp();
  EXPECT_EQ(app->GetMainWindow(), g_mainFrame);
  EXPECT_EQ(g_mainWindowHandle, g_mainFrame->Handle());
  EXPECT_EQ(g_mdiClientHandle, g_mainFrame->MdiClientHandle());
  EXPECT_TRUE(g_mainFrame->IsWindowVisible());
  EXPECT_EQ(g_mainFrame->GetWindowText(), "MoxTALLY V2.5");
  // Asserted, not expected, because the next check goes through the pointer.
  ASSERT_NE(g_mainFrame->GetMenu(), nullptr);
  EXPECT_EQ(g_mainFrame->GetMenu()->GetMenuItemCount(), 4);
  EXPECT_EQ(g_mainFrame->Accelerators().size(), 10u);
  ASSERT_NE(g_messageBar, nullptr);
  EXPECT_EQ(g_messageBar->PaneText(1), LoadResString(IDS_STARTUP_TEXT));
  EXPECT_EQ(g_messageBar->GetParent(), g_mainFrame);
  ASSERT_NE(Drives(), nullptr);
  EXPECT_EQ(Drives()->GetWindowText(), "Drives");
}

// The start-up line shows whole in pane 1: in the bar's font it ends before the pane's
// interior does (the text starts at x 12, the pane's interior ends at 298).
TEST_F(AppTest, TheStartupLineFitsPaneOne) {
  // No program is started here, so the font is built by hand and must be changed together with the
  // bar's own.
  platform::Font barFont;
  barFont.CreateFont(15, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0, platform::ANSI_CHARSET,
                     platform::OUT_DEFAULT_PRECIS, platform::CLIP_DEFAULT_PRECIS,
                     platform::DEFAULT_QUALITY, platform::FF_SWISS | platform::VARIABLE_PITCH,
                     "arial");
  auto dc = platform::DeviceContext::CreateScreenDC();
  dc->SelectObject(&barFont);
  // Copied, because LoadResString returns a reference to a text that its next call overwrites.
  const std::string line = LoadResString(IDS_STARTUP_TEXT);
  // With the text starting at 12, the line may be at most 286 wide: 12 + 286 = 298 still passes,
  // 287 fails.
  EXPECT_LE(12 + dc->GetTextExtent(line).cx, 298) << line;
}

TEST_F(AppTest, StartupLoadsThePicturesAndTheTwoFixedFonts) {
  StartApp();
  EXPECT_EQ(g_driveBitmap.GetSize(), (platform::SIZE{32, 24}));
  EXPECT_EQ(g_folderBitmap.GetSize(), (platform::SIZE{16, 15}));
  EXPECT_EQ(g_openFolderBitmap.GetSize(), (platform::SIZE{16, 15}));
  EXPECT_EQ(g_fixedFont.GetLogFont().lfHeight, 16);
  // The low bits hold the pitch and the high four the family: 0x31 is fixed pitch (1) with the
  // modern family (0x30).
  EXPECT_EQ(g_fixedFont.GetLogFont().lfPitchAndFamily, 0x31);
  EXPECT_STREQ(g_fixedFont.GetLogFont().lfFaceName, "Courier New");
  EXPECT_EQ(g_driveFont.GetLogFont().lfHeight, 24);
  EXPECT_EQ(g_driveFont.GetLogFont().lfWeight, 1);
  EXPECT_STREQ(g_driveFont.GetLogFont().lfFaceName, "Times New Roman");
}

TEST_F(AppTest, ExitReleasesThePicturesAndFonts) {
  StartApp();
  StopApp();
  EXPECT_FALSE(g_driveBitmap.IsCreated());
  EXPECT_FALSE(g_folderBitmap.IsCreated());
  EXPECT_FALSE(g_openFolderBitmap.IsCreated());
  EXPECT_FALSE(g_fixedFont.IsCreated());
  EXPECT_EQ(g_mainFrame, nullptr);
  EXPECT_EQ(g_messageBar, nullptr);
}

TEST_F(AppTest, ClosingTheFrameEndsTheMainLoop) {
  StartApp();
  // Posted, not sent, so the close waits in the queue until RunMessageLoop takes it. The loop then
  // has to end by itself; if it did not, this test would hang.
  g_mainFrame->PostMessage(platform::WM_CLOSE);
  EXPECT_EQ(app->RunMessageLoop(), 0);
  EXPECT_EQ(g_mainFrame, nullptr);
}

TEST_F(AppTest, TerminationSignalsEndTheProgramAsExitDoes) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // Each round needs a fresh store: the ".SIG" saved after SIGTERM would otherwise satisfy the
    // check for SIGINT even if that close saved nothing.
    std::filesystem::remove(StoreFile());
    StartApp();
    g_settings.SetMaskText(0, ".SIG");
    // The handler runs in this thread before raise returns. StartApp must have installed it, as
    // the default action of these signals would kill the test process. The frame is expected to be
    // gone only after the loop has run.
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(app->RunMessageLoop(), 0);
    EXPECT_EQ(g_mainFrame, nullptr);
    StopApp();
    // The close saved the settings, as SaveOnExit asks.
    platform::KeyValueStore store(StoreFile());
    // The defaults have empty masks, so ".SIG" can only come from the store file.
    Settings saved = DefaultSettings();
    LoadSettings(saved, nullptr, store);
    EXPECT_EQ(saved.MaskText(0), ".SIG");
  }
}

TEST(LoadResStringTest, GivesTheTextOrErrorInTheSharedText) {
  EXPECT_EQ(LoadResString(IDS_NO_ACTIVE_REPORT), "You must activate a report window first.");
  // Held by reference on purpose: the checks below show that both calls return the same string. An
  // id without a text gives "Error".
  const std::string& first = LoadResString(9999);
  EXPECT_EQ(first, "Error");
  const std::string& second = LoadResString(IDS_FRAME_TITLE);
  EXPECT_EQ(&first, &second);
  // The reference that read "Error" above now reads the title, so a caller that needs a text
  // beyond the next call must copy it.
  EXPECT_EQ(first, "MoxTALLY V2.5");
  EXPECT_EQ(g_resText, "MoxTALLY V2.5");
  EXPECT_EQ(LoadResString(-1), "Error");
}

TEST(ProgramDirectoryTest, IsThePathBeforeItsLastSlash) {
  struct Case {
    const char* path;
    const char* directory;
  };
  // A slash at the very start leaves an empty directory, and a path without a slash comes back
  // whole.
  for (const Case& c : {Case{"/usr/lib/moxtally/moxtally", "/usr/lib/moxtally"},
                        Case{"/moxtally", ""}, Case{"moxtally", "moxtally"}}) {
    EXPECT_EQ(ProgramDirectoryOf(c.path), c.directory) << c.path;
  }
  // The link names the running test binary. parent_path agrees with the cut at the last slash
  // except directly under the root, where it gives "/" and not an empty text.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(RunningProgramDirectory(), exe.parent_path().string());
}

}  // namespace
}  // namespace mox::app_test
