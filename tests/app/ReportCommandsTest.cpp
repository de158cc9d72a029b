// The commands on the active report: sorted again in place (alphabetically, by size, largest
// first) with its title naming an order other than the preference's and Save writing the order
// shown, which a report read back keeps; the menu of a line (right button, Shift+F10, the menu
// key) and Ctrl+C; Find and Find Next.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "app/DriveListBox.h"
#include "app/FindInReport.h"
#include "app/InterfaceLock.h"
#include "app/OpenAnalysis.h"
#include "app/PathDialog.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/windowing/DesktopServices.h"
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
        dialogs.push_back(request.caption);
        ModalAnswer answer(fileName.empty() ? IDCANCEL : IDOK);
        answer.fileName = fileName;
        return answer;
      }
      if (auto* find = dynamic_cast<FindDialog*>(request.dialog)) {
        findShown = find->GetDlgItemText(IDC_FIND_TEXT);
        find->SetDlgItemText(IDC_FIND_TEXT, findText);
        find->CheckDlgButton(IDC_FIND_MATCH_CASE, matchCase ? 1 : 0);
        find->SendDlgItemMessage(IDOK, platform::BM_CLICK);
        return ModalAnswer(find->Result());
      }
      if (auto* path = dynamic_cast<PathDialog*>(request.dialog)) {
        path->SetDlgItemText(PathDialog::kPathEditId, typed);
        path->SendDlgItemMessage(IDOK, platform::BM_CLICK);
        return ModalAnswer(path->Result());
      }
      if (request.kind == ModalKind::ContextMenu) {
        menus.push_back(request.menu);
        return ModalAnswer(static_cast<int>(menuAnswer));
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

  // Scans path through the drive window's Path entry, as a user does.
  void ChoosePathAndScan(const std::string& path) {
    typed = path;
    Drives()->driveList->SetCurSel(Drives()->driveList->GetCount() - 1);
    RunScan(*Drives());
    ProcessEvents();
  }
  ReportWindow* ActiveReport() const { return g_mainFrame->ActiveReportWindow(); }

  bool InterfaceUnlocked() {
    platform::Menu* menu = g_mainFrame->GetMenu();
    for (int position = 0; position < 4; ++position)
      if (menu->GetMenuState(static_cast<platform::UINT>(position), MF_BYPOSITION) & MF_GRAYED)
        return false;
    return true;
  }

  std::string fileName;
  std::string typed;                // the path dialog's text
  std::string findText, findShown;  // typed into the Find dialog, and what it showed first
  bool matchCase = false;
  std::vector<std::string> dialogs;  // the captions of Open and Save As
  std::vector<std::vector<platform::MenuChoice>> menus;
  platform::UINT menuAnswer = 0;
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

TEST_F(ReportCommandsTest, WithoutAReportWindowTheSortAndFindCommandsRefuse) {
  for (const platform::UINT command : {ID_VIEW_SORT_ALPHABETICALLY, ID_VIEW_SORT_BY_SIZE,
                                       ID_VIEW_LARGEST_FIRST, ID_EDIT_FIND, ID_EDIT_FIND_NEXT}) {
    boxes.clear();
    Command(command);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You must activate a report window first.");
  }
}

// A scanned tree's lines: the right button on one opens its menu, whose Copy Path copies the
// path as the line shows it, and Scan This Folder scans that directory into a new report;
// Shift+F10 and the menu key open it for the selected line, Ctrl+C copies that line's path.
TEST_F(ReportCommandsTest, TheMenuOfALineCopiesItsPathScansItAndCompares) {
  const std::string root = TempDir() + "/tree/";
  std::filesystem::create_directories(root + "sub/deep");
  std::filesystem::create_directories(root + "line\nbreak");
  std::ofstream(root + "sub/deep/f") << "12345";
  ChoosePathAndScan(root);
  ReportWindow* window = ActiveReport();
  ASSERT_NE(window, nullptr);
  ReportListBox* list = window->reportList;
  const auto rowOf = [&](const std::string& path) {
    for (int i = 0; i < list->GetCount(); ++i)
      if (window->Lines().PathOf(static_cast<std::size_t>(i)) == path) return i;
    return -1;
  };
  const int sub = rowOf(root + "sub/");
  ASSERT_GE(sub, 0);
  list->SetTopIndex(0);
  platform::RECT line{};
  ASSERT_TRUE(list->GetItemRect(sub, &line));

  menuAnswer = ID_LINE_COPY_PATH;
  MouseClick(list, platform::POINT{60, line.top + 2}, Qt::RightButton);
  ProcessEvents();
  ASSERT_EQ(menus.size(), 1u);
  std::vector<std::pair<platform::UINT, bool>> items;
  for (const platform::MenuChoice& item : menus[0]) items.emplace_back(item.command, item.enabled);
  EXPECT_EQ(items,
            (std::vector<std::pair<platform::UINT, bool>>{{ID_LINE_COPY_PATH, true},
                                                          {ID_LINE_OPEN_FOLDER, true},
                                                          {0, true},
                                                          {ID_LINE_SCAN_FOLDER, true},
                                                          {ID_FILE_COMPARE_WITH_SAVED, true}}));
  EXPECT_EQ(menus[0][0].text, "&Copy Path\tCtrl+C");
  EXPECT_EQ(list->GetCurSel(), sub);
  EXPECT_EQ(platform::GetClipboardText(), root + "sub/");

  // A name's line break is copied as the line shows it, and Ctrl+C copies too.
  list->SetCurSel(rowOf(root + "line\\x0Abreak/"));
  list->SetFocus();
  KeyClick(Qt::Key_C, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(platform::GetClipboardText(), root + "line\\x0Abreak/");

  // Shift+F10 and the menu key: the selected line's menu; Scan This Folder scans it.
  list->SetCurSel(sub);
  menuAnswer = 0;
  KeyClick(Qt::Key_F10, Qt::ShiftModifier);
  ProcessEvents();
  EXPECT_EQ(menus.size(), 2u);
  menuAnswer = ID_LINE_SCAN_FOLDER;
  KeyClick(Qt::Key_Menu);
  ProcessEvents();
  ASSERT_EQ(menus.size(), 3u);
  ReportWindow* scanned = ActiveReport();
  ASSERT_NE(scanned, window);
  EXPECT_EQ(scanned->GetWindowText(), "Report for : " + root + "sub/");
  EXPECT_EQ(scanned->GetReport().Sums().fileCount, 1u);

  // Compare With Saved Report... is the File menu's command on this report.
  g_mainFrame->MDIActivate(window);
  list->SetCurSel(sub);
  menuAnswer = ID_FILE_COMPARE_WITH_SAVED;
  KeyClick(Qt::Key_Menu);
  ProcessEvents();
  EXPECT_EQ(dialogs, std::vector<std::string>{"Compare With Saved Report"});

  // While a run holds the interface, the menu offers only what starts none.
  LockInterface(DriveListHandle());
  menuAnswer = ID_LINE_SCAN_FOLDER;
  KeyClick(Qt::Key_Menu);
  ProcessEvents();
  UnlockInterface(DriveListHandle());
  ASSERT_EQ(menus.size(), 5u);
  EXPECT_FALSE(menus[4][3].enabled);
  EXPECT_FALSE(menus[4][4].enabled);
  EXPECT_EQ(ActiveReport(), window) << "a greyed item chose nothing";
  EXPECT_TRUE(boxes.empty());
}

// Find seeks the text in the paths from the selected line on, ASCII letter case ignored unless
// Match Case is ticked, selects the line found and scrolls to it; F3 seeks again, round from
// the top; a text no path holds is said.
TEST_F(ReportCommandsTest, FindSelectsTheNextLineWhosePathHoldsTheText) {
  std::vector<test::MadeDirectory> tree = kTree;
  tree.push_back({"/srv/many/", 0, 0});
  for (int i = 0; i < 3000; ++i)
    tree.push_back({"/srv/many/d" + std::to_string(1000 + i) + "/", 1, 1});
  g_settings.SortBy = 1;
  auto* window = new ReportWindow(g_settings, g_mainFrame);
  test::FeedTree(window->GetReport(), tree);
  window->GetReport().Order();
  g_mainFrame->MDIActivate(window);
  ProcessEvents();
  ReportListBox* list = window->reportList;
  const auto selectedPath = [&] {
    const int row = list->GetCurSel();
    return row < 0 ? std::string()
                   : std::string(window->Lines().PathOf(static_cast<std::size_t>(row)));
  };

  findText = "A/DEEP";
  Command(ID_EDIT_FIND);
  EXPECT_EQ(findShown, "");
  EXPECT_EQ(selectedPath(), "/srv/a/deep/");
  EXPECT_TRUE(InterfaceUnlocked());

  // F3: the next line holding "srv/a", then round from the top.
  Command(ID_EDIT_FIND_NEXT);  // the same text: no other line holds it, so the same line
  EXPECT_EQ(selectedPath(), "/srv/a/deep/");
  findText = "d3999/";
  Command(ID_EDIT_FIND);
  EXPECT_EQ(findShown, "A/DEEP");  // the dialog offers what was sought last
  const int found = list->GetCurSel();
  EXPECT_EQ(selectedPath(), "/srv/many/d3999/");
  EXPECT_LE(list->GetTopIndex(), found);
  EXPECT_LT(found, list->GetTopIndex() + 40) << "the list scrolled to the line";
  findText = "/srv/a/";
  Command(ID_EDIT_FIND);
  const std::string first = selectedPath();
  Command(ID_EDIT_FIND_NEXT);
  Command(ID_EDIT_FIND_NEXT);
  Command(ID_EDIT_FIND_NEXT);  // /srv/a/, its subtree line, /srv/a/deep/, and round again
  EXPECT_EQ(selectedPath(), first);
  EXPECT_TRUE(boxes.empty());

  matchCase = true;
  findText = "A/DEEP";
  Command(ID_EDIT_FIND);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot find A/DEEP.");
  EXPECT_EQ(selectedPath(), first) << "the selection stays";
}

}  // namespace
}  // namespace mox::app_test
