// Coming back to report files: Save As and Open start in the folder a file dialog was used in
// last, Save As offers the root's name and the date, and the File menu lists the four report
// files opened or saved last above Exit, whose commands open them again (and drop one that is
// gone); all of it kept with the settings.
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/ReportFilePlaces.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "platform/windowing/Menu.h"
#include "resources/resource.h"
#include "settings/SettingsStore.h"

namespace mox::app_test {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;

TEST(ReportFilePlaces, TheOfferedNameAndTheMenuText) {
  const PrintDate date{3, 1, 2027};
  EXPECT_EQ(OfferedReportName("/home/", date), "home-2027-01-03.txt");
  EXPECT_EQ(OfferedReportName("/srv/big disk/", PrintDate{28, 11, 2026}),
            "big disk-2026-11-28.txt");
  EXPECT_EQ(OfferedReportName("/", date), "root-2027-01-03.txt");
  EXPECT_EQ(OfferedReportName("", date), "root-2027-01-03.txt");
  EXPECT_EQ(OfferedReportName("/a/line\nbreak/", date), "line_break-2027-01-03.txt");

  EXPECT_EQ(RecentFileMenuText(0, "/home/ann/a&b.txt"), "&1 /home/ann/a&&b.txt");
  EXPECT_EQ(RecentFileMenuText(3, "/r/x\ny.txt"), "&4 /r/x\\x0Ay.txt");
  const std::string deep = "/home/ann/" + std::string(60, 'd') + "/monday.txt";
  const std::string text = RecentFileMenuText(1, deep);
  EXPECT_EQ(text.rfind("&2 /home/...", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 11), "/monday.txt");
  EXPECT_EQ(text.size(), 3u + 50u);
}

class ReportFilePlacesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::create_directories(TempDir() + "/tree/sub");
    std::ofstream(TempDir() + "/tree/sub/f") << "12345";
    std::filesystem::create_directories(TempDir() + "/saved");
    script.reset();
    script = std::make_unique<platform::ScopedModalScript>([this](const ModalRequest& request) {
      asked.push_back(request);
      if (request.kind != ModalKind::SaveAs && request.kind != ModalKind::Open) {
        boxes.push_back({request.kind, request.caption, request.text, request.owner});
        return ModalAnswer(IDOK);
      }
      ModalAnswer answer(IDOK);
      answer.fileName = answerName;
      return answer;
    });
    StartApp();
  }

  void Command(platform::UINT command) {
    g_mainFrame->SendMessage(platform::WM_COMMAND, command, 0);
    ProcessEvents();
  }
  platform::Menu* FileMenu() const { return g_mainFrame->GetMenu()->GetSubMenu(0); }
  // The File menu's items by their texts ("-" for a separator).
  std::vector<std::string> FileMenuTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < FileMenu()->GetMenuItemCount(); ++i) {
      const bool separator = FileMenu()->GetMenuItemID(i) == 0;
      texts.push_back(
          separator ? "-"
                    : FileMenu()->GetMenuString(static_cast<platform::UINT>(i), MF_BYPOSITION));
    }
    return texts;
  }
  std::vector<std::string> WithRecent(std::vector<std::string> recent) const {
    std::vector<std::string> texts{"&Open Analysis...\tCtrl+O", "Save Analysis\tCtrl+S",
                                   "Co&mpare With Saved Report...", "&Print\tCtrl+P"};
    if (!recent.empty()) texts.push_back("-");
    for (std::size_t i = 0; i < recent.size(); ++i)
      texts.push_back("&" + std::to_string(i + 1) + " " + recent[i]);
    texts.push_back("-");
    texts.push_back("E&xit\tCtrl+Q");
    return texts;
  }
  std::string ActiveTitle() const {
    platform::Window* active = g_mainFrame->MDIGetActive();
    return active != nullptr ? active->GetWindowText() : std::string();
  }

  std::vector<ModalRequest> asked;
  std::string answerName;
};

TEST_F(ReportFilePlacesTest, SaveAsAndOpenStartWhereTheLastOneWasUsedAndTheMenuListsTheFiles) {
  EXPECT_EQ(FileMenuTexts(), WithRecent({}));
  ASSERT_NE(RunScanOfDirectory(TempDir() + "/tree"), nullptr);
  const std::string first = TempDir() + "/saved/first.txt";
  answerName = first;
  Command(ID_FILE_SAVE_ANALYSIS);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ModalKind::SaveAs);
  EXPECT_EQ(asked[0].initialDir, "");  // none used yet
  EXPECT_EQ(asked[0].fileName, OfferedReportName("/tree/", LocalPrintDate()));
  ASSERT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(g_settings.LastFolder, TempDir() + "/saved");
  EXPECT_EQ(FileMenuTexts(), WithRecent({first}));

  // Open starts there too; what it opens goes first.
  const std::string second = TempDir() + "/second.txt";
  std::filesystem::copy_file(first, second);
  answerName = second;
  Command(ID_FILE_OPEN_ANALYSIS);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].kind, ModalKind::Open);
  EXPECT_EQ(asked[1].initialDir, TempDir() + "/saved");
  EXPECT_EQ(ActiveTitle(), "Report for : " + TempDir() + "/tree/ (second.txt)");
  EXPECT_EQ(FileMenuTexts(), WithRecent({second, first}));
  EXPECT_EQ(g_settings.LastFolder, TempDir());
  answerName = first;
  Command(ID_FILE_SAVE_ANALYSIS);
  EXPECT_EQ(asked.back().initialDir, TempDir());
  EXPECT_EQ(FileMenuTexts(), WithRecent({first, second}));

  // A recent file's command opens it again, and it goes first.
  Command(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(ActiveTitle(), "Report for : " + TempDir() + "/tree/ (second.txt)");
  EXPECT_EQ(FileMenuTexts(), WithRecent({second, first}));
  EXPECT_EQ(asked.size(), 3u);  // no dialog

  // At most four, the latest first.
  for (int n = 1; n <= 4; ++n) {
    const std::string more = TempDir() + "/saved/more" + std::to_string(n) + ".txt";
    std::filesystem::copy_file(first, more);
    RememberReportFile(more);
  }
  ASSERT_EQ(g_settings.RecentFiles.size(), 4u);
  EXPECT_EQ(g_settings.RecentFiles.front(), TempDir() + "/saved/more4.txt");
  EXPECT_EQ(FileMenuTexts().size(), WithRecent({"a", "b", "c", "d"}).size());

  // A file that is gone says so when chosen, and leaves the list.
  std::filesystem::remove(TempDir() + "/saved/more3.txt");
  boxes.clear();
  Command(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(g_settings.RecentFiles, (std::vector<std::string>{TempDir() + "/saved/more4.txt",
                                                              TempDir() + "/saved/more2.txt",
                                                              TempDir() + "/saved/more1.txt"}));
  EXPECT_EQ(FileMenuTexts(), WithRecent(g_settings.RecentFiles));
}

// Kept with the settings: the next start shows the same files and starts in the same folder.
TEST_F(ReportFilePlacesTest, TheFilesAndTheFolderComeBackAtTheNextStart) {
  const std::string saved = TempDir() + "/saved/kept.txt";
  std::ofstream(saved) << "";
  RememberReportFile(saved);
  RememberDialogFolder(saved);
  ASSERT_TRUE(SaveSettings(g_settings, g_mainFrame));
  StopApp();
  g_settings = Settings{};
  StartApp();
  EXPECT_EQ(FileMenuTexts(), WithRecent({saved}));
  EXPECT_EQ(DialogStartFolder(), TempDir() + "/saved");
  // A folder that is gone is not started in.
  std::filesystem::remove_all(TempDir() + "/saved");
  EXPECT_EQ(DialogStartFolder(), "");
}

}  // namespace
}  // namespace mox::app_test
