// The commands on the active report: sorted again in place (alphabetically, by size, largest
// first) with its title naming an order other than the preference's and Save writing the order
// shown, which a report read back keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "app/OpenAnalysis.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "platform/windowing/Menu.h"
#include "resources/resource.h"
#include "scan/formats/SavedAnalysis.h"
#include "tests/scan/ReportTestSupport.h"

namespace mox::app_test {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;

const std::vector<test::MadeDirectory> kTree = {{"/srv/", 100, 1},
                                                {"/srv/a/", 50, 2},
                                                {"/srv/a/deep/", 7000, 1},
                                                {"/srv/b/", 900, 4},
                                                {"/srv/c/", 0, 0, true}};

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReportCommandsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    script.reset();
    script = std::make_unique<platform::ScopedModalScript>([this](const ModalRequest& request) {
      if (request.kind == ModalKind::Open || request.kind == ModalKind::SaveAs) {
        ModalAnswer answer(IDOK);
        answer.fileName = fileName;
        return answer;
      }
      boxes.push_back({request.kind, request.caption, request.text, request.owner});
      return ModalAnswer(IDOK);
    });
    StartApp();
  }

  // A window with the report of kTree in mode, ordered as after its walk.
  ReportWindow* Scanned(int mode) {
    g_settings.SortBy = mode;
    auto* window = new ReportWindow(g_settings, g_mainFrame);
    window->SetBaseTitle("Report for : /srv/");
    test::FeedTree(window->GetReport(), kTree);
    window->GetReport().Order();
    g_mainFrame->MDIActivate(window);
    ProcessEvents();
    return window;
  }
  void Command(platform::UINT id) {
    g_mainFrame->SendMessage(platform::WM_COMMAND, id, 0);
    ProcessEvents();
  }
  std::vector<std::string> Shown(ReportWindow& window) {
    std::vector<std::string> texts;
    for (int i = 0; i < window.reportList->GetCount(); ++i)
      texts.push_back(window.reportList->GetText(i));
    return texts;
  }
  std::string Saved(const std::string& name) {
    fileName = TempDir() + "/" + name;
    Command(ID_FILE_SAVE_ANALYSIS);
    return ReadFile(fileName);
  }

  bool InterfaceUnlocked() {
    platform::Menu* menu = g_mainFrame->GetMenu();
    for (int position = 0; position < 4; ++position)
      if (menu->GetMenuState(static_cast<platform::UINT>(position), MF_BYPOSITION) & MF_GRAYED)
        return false;
    return true;
  }

  std::string fileName;
};

TEST_F(ReportCommandsTest, SortedAgainInPlaceTheTitleNamesTheOrderAndSaveWritesIt) {
  ReportWindow* window = Scanned(1);
  const std::vector<std::string> bySize = test::LineTexts(test::MadeReport(2, kTree));
  std::vector<std::string> largestFirst = bySize;
  std::reverse(largestFirst.begin(), largestFirst.end());
  const struct {
    platform::UINT command;
    std::vector<std::string> lines;
    std::string title;
  } cases[] = {
      {ID_VIEW_LARGEST_FIRST, largestFirst, "Report for : /srv/ (largest first)"},
      {ID_VIEW_SORT_BY_SIZE, bySize, "Report for : /srv/ (sorted by size)"},
      {ID_VIEW_SORT_ALPHABETICALLY, test::LineTexts(test::MadeReport(1, kTree)),
       "Report for : /srv/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Command(c.command);
    EXPECT_EQ(Shown(*window), c.lines);
    EXPECT_EQ(window->GetWindowText(), c.title);
    EXPECT_TRUE(InterfaceUnlocked());
    // Save writes the lines in the order shown.
    std::string records;
    for (const std::string& line : c.lines) {
      const std::size_t open = line.find('(');
      std::string record = line.substr(open);
      if (record.ends_with("}}")) record.replace(record.size() - 2, 2, "**");
      records += record + "\r\n";
    }
    EXPECT_EQ(Saved("sorted.txt"), records);
  }
  EXPECT_EQ(window->GetReport().Mode(), DisplayMode::ByPath);
  EXPECT_TRUE(boxes.empty());

  // The root's total at the top, and the preference's own order unnamed.
  Command(ID_VIEW_LARGEST_FIRST);
  EXPECT_EQ(window->reportList->GetText(0), test::SubtreeLine(2, "/srv/", 8050, 8));
  g_settings.SortBy = 2;
  Command(ID_VIEW_SORT_BY_SIZE);
  EXPECT_EQ(window->GetWindowText(), "Report for : /srv/");
}

// A largest-first report saved and opened again shows and saves its lines in the same order;
// an opened report is sorted again as a scanned one is.
TEST_F(ReportCommandsTest, AReportReadBackKeepsItsOrderAndSortsAgain) {
  Scanned(1);
  Command(ID_VIEW_LARGEST_FIRST);
  const std::string saved = Saved("largest.txt");
  ReportWindow* opened = OpenReportFile(TempDir() + "/largest.txt");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetWindowText(), "Report for : /srv/ (largest.txt)");
  EXPECT_EQ(opened->GetReport().Model().Name(opened->GetReport().Rows()[0].Directory()), "/srv/");
  EXPECT_EQ(Saved("again.txt"), saved);

  Command(ID_VIEW_SORT_ALPHABETICALLY);
  EXPECT_EQ(opened->GetWindowText(), "Report for : /srv/ (largest.txt)");
  EXPECT_EQ(Saved("alphabetically.txt"),
            SavedAnalysisText(test::Ordered(test::MadeReport(1, kTree))));
  Command(ID_VIEW_SORT_BY_SIZE);
  EXPECT_EQ(opened->GetWindowText(), "Report for : /srv/ (largest.txt) (sorted by size)");
}

TEST_F(ReportCommandsTest, WithoutAReportWindowTheSortCommandsRefuse) {
  for (const platform::UINT command :
       {ID_VIEW_SORT_ALPHABETICALLY, ID_VIEW_SORT_BY_SIZE, ID_VIEW_LARGEST_FIRST}) {
    boxes.clear();
    Command(command);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You must activate a report window first.");
  }
}

}  // namespace
}  // namespace mox::app_test
