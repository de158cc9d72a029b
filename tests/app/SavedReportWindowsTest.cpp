// Saved reports in the desktop program: Open Analysis gives a window that saves the file's
// bytes back in every layout, a damaged or unreadable file gives its message and no window;
// Compare With Saved Report opens a comparison window that saves the command's text, switches
// to subtree totals with Ctrl+T or its system menu, draws grown and shrunk lines in their
// colours and is refused by the report-only commands; the command line and the path dialog
// open saved reports too; an ncdu export opens like a saved report.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "AppTestSupport.h"
#include "app/ComparisonListBox.h"
#include "app/ComparisonRun.h"
#include "app/ComparisonWindow.h"
#include "app/DriveListBox.h"
#include "app/PathDialog.h"
#include "app/ReportWindow.h"
#include "output/FileTypeReportDialog.h"
#include "platform/windowing/Menu.h"
#include "resources/resource.h"
#include "scan/compare/ComparisonText.h"
#include "scan/formats/ReportFileReader.h"
#include "scan/sinks/ByteSums.h"
#include "scan/walk/DirectoryScanner.h"
#include "tests/scan/ReportTestSupport.h"

namespace mox::app_test {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;

// Opens and compares saved reports in the running program and checks the windows by saving them
// again and comparing the bytes with text built without a window. Input files are written to the
// temporary directory, then opened through the menu commands, the start-up items or the path
// dialog. The fixture's modal script stands in for the user: it answers from openName, saveName
// and typed, which a test must set before the command that brings up the dialog. What the script
// sees goes into dialogs, fileTypeReport and boxes, which the tests read afterwards.
const std::vector<test::MadeDirectory> kOlder = {
    {"/srv/", 100, 1}, {"/srv/a/", 50, 2}, {"/srv/gone/", 30, 3}, {"/srv/b/", 900, 4}};
// Against the older tree /srv/a/ grows by 4950 bytes, /srv/b/ shrinks by 700, /srv/gone/ is
// missing, /srv/new/ is added and /srv/ itself stays at 100. With subtrees counted, /srv/ goes
// from 1080 to 5307 bytes, so the two views of the comparison differ.
const std::vector<test::MadeDirectory> kNewer = {
    {"/srv/", 100, 1}, {"/srv/a/", 5000, 3}, {"/srv/new/", 7, 1}, {"/srv/b/", 200, 4}};

class SavedReportWindowsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    script.reset();
    script = std::make_unique<platform::ScopedModalScript>([this](const ModalRequest& request) {
      if (request.kind == ModalKind::Open || request.kind == ModalKind::SaveAs) {
        dialogs.push_back(request.caption);
        const std::string& name = request.kind == ModalKind::Open ? openName : saveName;
        if (name.empty()) return ModalAnswer(IDCANCEL);
        ModalAnswer answer(IDOK);
        answer.fileName = name;
        return answer;
      }
      if (auto* fileTypes = dynamic_cast<FileTypeReportDialog*>(request.dialog)) {
        fileTypeReport.clear();
        for (int id = 1011; id <= 1021; ++id)
          fileTypeReport.push_back(fileTypes->GetDlgItemText(id));
        return ModalAnswer(IDCANCEL);
      }
      if (auto* path = dynamic_cast<PathDialog*>(request.dialog)) {
        path->SetDlgItemText(PathDialog::kPathEditId, typed);
        path->SendDlgItemMessage(IDOK, platform::BM_CLICK);
        return ModalAnswer(path->Result());
      }
      boxes.push_back({request.kind, request.caption, request.text, request.owner});
      return ModalAnswer(request.kind == ModalKind::MessageBox ? boxAnswer : IDCANCEL);
    });
    StartApp();
    ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string file = TempDir() + "/" + name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static std::string Contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Command(platform::UINT id) {
    g_mainFrame->SendMessage(platform::WM_COMMAND, id, 0);
    ProcessEvents();
  }
  // Saves the active window through Save Analysis; returns the file's bytes.
  std::string SaveActive(const std::string& name) {
    saveName = TempDir() + "/" + name;
    Command(ID_FILE_SAVE_ANALYSIS);
    saveName.clear();
    return Contents(TempDir() + "/" + name);
  }
  ReportWindow* ActiveReport() const { return g_mainFrame->ActiveReportWindow(); }
  ComparisonWindow* ActiveComparison() const { return g_mainFrame->ActiveComparisonWindow(); }
  bool MenuEnabled() const {
    return !(g_mainFrame->GetMenu()->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  }
  // The comparison text the command writes for the two files.
  static std::string CommandText(const std::string& older, const std::string& newer,
                                 bool subtree = false) {
    const ReportFileResult was = LoadReportFile(older), is = LoadReportFile(newer);
    CompareOptions options;
    options.subtree = subtree;
    return ComparisonText(CompareReports(was.report->Model(), is.report->Model(), options));
  }

  std::string openName, saveName, typed;
  int boxAnswer = IDOK;  // what a message box is answered
  // Captions of the Open and Save As dialogs in the order they came up, including cancelled ones.
  std::vector<std::string> dialogs;
  std::vector<std::string> fileTypeReport;  // the file type report's fields 1011 to 1021
};

TEST_F(SavedReportWindowsTest, OpenAnalysisShowsEveryLayoutAndSavesTheSameBytesBack) {
  // A directory of sparse files at the largest figure, which a scan shows for sums past it.
  const std::vector<test::MadeDirectory> tree = {{"/data/", 10, 1},
                                                 {"/data/x [1] {y}/", 2000000000, 1500000},
                                                 {"/data/e/", 0, 0},
                                                 {"/data/sparse/", kLargestSum, 2}};
  for (int mode = 1; mode <= 4; ++mode) {
    for (bool masks : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + (masks ? " with masks" : ""));
      const std::string text = test::MadeSavedText(mode, tree, masks);
      openName = Write("report" + std::to_string(mode) + (masks ? "m" : "") + ".txt", text);
      boxes.clear();
      dialogs.clear();
      const std::size_t before = ChildCount();
      KeyClick(Qt::Key_O, Qt::ControlModifier);
      ProcessEvents();
      ASSERT_EQ(dialogs.size(), 1u);
      ASSERT_EQ(ChildCount(), before + 1);
      ReportWindow* report = ActiveReport();
      ASSERT_NE(report, nullptr);
      EXPECT_EQ(
          report->GetWindowText(),
          "Report for : /data/ (" + std::filesystem::path(openName).filename().string() + ")");
      EXPECT_TRUE(MenuEnabled());
      EXPECT_EQ(SaveActive("again.txt"), text);
      EXPECT_TRUE(boxes.empty()) << boxes.front().text;
      // The file type report shows the file's masks and sums, and all of its files.
      Command(ID_OPTIONS_FILE_TYPE_REPORT);
      ASSERT_EQ(fileTypeReport.size(), 11u);
      EXPECT_EQ(fileTypeReport[0], masks ? ".log" : "");
      EXPECT_EQ(fileTypeReport[5], masks ? "     1,234,567 bytes" : "             0 bytes");
      EXPECT_EQ(fileTypeReport[10], "1,500,003");
    }
  }
}

TEST_F(SavedReportWindowsTest, ADamagedOrUnreadableFileGivesItsMessageAndNoWindow) {
  std::string text = test::MadeSavedText(1, kOlder);
  text.insert(text.find('\n') + 1, "not a record\r\n");
  const std::string damaged = Write("damaged.txt", text);
  const std::string good = Write("good.txt", test::MadeSavedText(1, kNewer));
  const std::string folder = TempDir() + "/a folder";
  std::filesystem::create_directory(folder);
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {damaged,
       damaged + " is neither a saved report nor an ncdu export (line 2: expected a record "
                 "(\"(\" bytes \")  [\" files \"]  \" path ...), a compact line (path \"(\" bytes "
                 "\")  [\" files \"]\") or, after an empty line, the mask section's title)."},
      {folder, "Cannot read " + folder + ": Is a directory."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    const std::size_t before = ChildCount();
    if (c.file == damaged) {
      openName = c.file;
      Command(ID_FILE_OPEN_ANALYSIS);
    } else {
      g_mainFrame->RunAtStartUp({{StartUpItem::Kind::Compare, c.file, good}});
      ProcessEvents();
      ProcessEvents();
    }
    EXPECT_EQ(ChildCount(), before) << c.file;
    ASSERT_FALSE(boxes.empty()) << c.file;
    EXPECT_EQ(boxes.back().text, c.message);
    EXPECT_EQ(boxes.back().caption, "MoxTALLY");
    EXPECT_TRUE(MenuEnabled());
  }
}

// An ncdu export opens as the report of its tree, its files counted as the preferences count a
// new scan's (a file of two names once or twice, apparent or allocated bytes, the masks' sums);
// a damaged export names its byte offset.
TEST_F(SavedReportWindowsTest, OpenAnalysisReadsAnNcduExportCountedAsThePreferencesSay) {
  const std::string exported =
      Write("srv.json", R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1700000000},)"
                        R"([{"name":"/srv","asize":4096,"dsize":4096,"dev":2049},)"
                        R"({"name":"a","asize":100,"dsize":4096,"ino":7,"hlnkc":true,"nlink":2},)"
                        R"([{"name":"sub","asize":4096,"dsize":4096},)"
                        R"({"name":"a again","asize":100,"dsize":4096,"ino":7,"hlnkc":true,)"
                        R"("nlink":2},{"name":"b","asize":50,"dsize":512}]]])");
  struct Case {
    bool linksOnce, allocated;
    std::vector<test::MadeDirectory> tree;
  };
  const Case cases[] = {
      {true, false, {{"/srv/", 100, 1}, {"/srv/sub/", 50, 1}}},
      {false, false, {{"/srv/", 100, 1}, {"/srv/sub/", 150, 2}}},
      {true, true, {{"/srv/", 4096, 1}, {"/srv/sub/", 512, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.linksOnce) + std::to_string(c.allocated));
    g_settings.CountHardLinksOnce = c.linksOnce;
    g_settings.AllocatedSize = c.allocated;
    openName = exported;
    boxes.clear();
    Command(ID_FILE_OPEN_ANALYSIS);
    ReportWindow* report = ActiveReport();
    ASSERT_NE(report, nullptr);
    // The title and the saved file name a counting other than the default.
    const FileCounting counting{c.linksOnce, c.allocated};
    const std::string difference = counting.Difference();
    EXPECT_EQ(
        report->GetWindowText(),
        "Report for : /srv/ " + (difference.empty() ? "" : "(" + difference + ") ") + "(srv.json)");
    EXPECT_EQ(SaveActive("srv.txt"),
              test::MadeSavedText(1, c.tree) +
                  (difference.empty() ? "" : "Counted: " + counting.Description() + "\r\n"));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  }
  // The masks of the preferences sum its files' bytes, as they would a scan's.
  g_settings.CountHardLinksOnce = true;
  g_settings.AllocatedSize = false;
  g_settings.SetMaskText(0, "a");
  g_settings.SetMaskText(1, "b");
  openName = exported;
  Command(ID_FILE_OPEN_ANALYSIS);
  Command(ID_OPTIONS_FILE_TYPE_REPORT);
  ASSERT_EQ(fileTypeReport.size(), 11u);
  EXPECT_EQ(fileTypeReport[0], "a");
  EXPECT_EQ(fileTypeReport[5], "           100 bytes");  // "a", not its second name
  EXPECT_EQ(fileTypeReport[6], "            50 bytes");
  EXPECT_EQ(fileTypeReport[10], "2");

  openName = Write("cut.json", R"([1,2,{},[{"name":"/srv"},{"name":"a","asize":)");
  boxes.clear();
  const std::size_t before = ChildCount();
  Command(ID_FILE_OPEN_ANALYSIS);
  EXPECT_EQ(ChildCount(), before);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text.rfind(openName + " is not a readable ncdu export: byte offset ", 0),
            0u)
      << boxes.back().text;
}

TEST_F(SavedReportWindowsTest, TheComparisonWindowSavesTheCommandsTextAndSwitchesToSubtrees) {
  // The two files are in different layouts, 1 and 2, so the comparison has to work on the figures
  // and not on the lines as written.
  const std::string older = Write("monday.txt", test::MadeSavedText(1, kOlder));
  const std::string newer = Write("tuesday.txt", test::MadeSavedText(2, kNewer));
  // The newer report is opened first because the compare command works on the active report and
  // asks for the older file. openName is switched between the two commands.
  openName = newer;
  Command(ID_FILE_OPEN_ANALYSIS);
  ASSERT_NE(ActiveReport(), nullptr);
  openName = older;
  dialogs.clear();
  Command(ID_FILE_COMPARE_WITH_SAVED);
  EXPECT_EQ(dialogs, std::vector<std::string>{"Compare With Saved Report"});
  ComparisonWindow* comparison = ActiveComparison();
  ASSERT_NE(comparison, nullptr);
  EXPECT_EQ(comparison->GetWindowText(), "Changes since monday.txt");
  // The new comparison window is the active child now, and it does not count as a report window.
  EXPECT_EQ(ActiveReport(), nullptr);
  // Built straight from the two files without a window, as the measure for what the window saves.
  const std::string own = CommandText(older, newer);
  EXPECT_EQ(SaveActive("own.txt"), own);
  // A row for every line of the text: the changed directories, an empty line, the summary.
  EXPECT_EQ(comparison->comparisonList->GetCount(), std::count(own.begin(), own.end(), '\n'));

  // Ctrl+T, then the system menu's item, switch to the subtree totals and back.
  KeyClick(Qt::Key_T, Qt::ControlModifier);
  // The switch may still be under way after the key is handled, so the queue is run until the
  // subtree totals show and Switching is over. The title and text are read after that.
  ASSERT_TRUE(WaitUntil([&] {
    ProcessEvents();
    return comparison->ShowsSubtreeTotals() && !comparison->Switching();
  }));
  EXPECT_EQ(comparison->GetWindowText(), "Changes since monday.txt (subtree totals)");
  const std::string subtree = CommandText(older, newer, true);
  // If the two texts were equal, the next check would pass even for a window that had not
  // switched.
  EXPECT_NE(subtree, own);
  EXPECT_EQ(SaveActive("subtree.txt"), subtree);
  // The same command switches back, and here one pass through the queue is enough.
  comparison->SendMessage(platform::WM_SYSCOMMAND, ID_VIEW_SUBTREE_TOTALS, 0);
  ProcessEvents();
  EXPECT_FALSE(comparison->ShowsSubtreeTotals());
  EXPECT_EQ(comparison->GetWindowText(), "Changes since monday.txt");
  // Saved under a new name, so the text cannot come from the first save.
  EXPECT_EQ(SaveActive("own again.txt"), own);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SavedReportWindowsTest, GrownLinesAreRedAndShrunkOnesBlue) {
  const std::string older = Write("old.txt", test::MadeSavedText(1, kOlder));
  const std::string newer = Write("new.txt", test::MadeSavedText(1, kNewer));
  g_mainFrame->RunAtStartUp({{StartUpItem::Kind::Compare, older, newer}});
  ProcessEvents();
  ProcessEvents();
  ComparisonWindow* comparison = ActiveComparison();
  ASSERT_NE(comparison, nullptr);
  // The order: /srv/a/ grew most, /srv/b/ shrank, /srv/gone/ vanished, /srv/new/ is new.
  const auto coloursOfRow = [&](int row) {
    const QImage image = GrabClient(comparison->comparisonList);
    std::set<platform::COLORREF> colours;
    // Finds the row by its height, which holds while the list is scrolled to the top: with rows of
    // 16 pixels, row 3 covers 48 to 63. The first 20 pixels of the row are left out of the
    // colours.
    const int top = row * comparison->itemHeight;
    for (int y = top; y < top + comparison->itemHeight; ++y)
      for (int x = 20; x < image.width(); ++x) colours.insert(PixelAt(image, x, y));
    return colours;
  };
  // A new directory is drawn as grown, in the same colour as one with more bytes.
  for (int row : {0, 3}) {
    EXPECT_TRUE(coloursOfRow(row).count(ComparisonListBox::kGrownColour)) << row;
    EXPECT_FALSE(coloursOfRow(row).count(ComparisonListBox::kShrunkColour)) << row;
  }
  // A vanished directory is drawn as shrunk. Each colour is also checked to be absent from the
  // other kind of row.
  for (int row : {1, 2}) {
    EXPECT_TRUE(coloursOfRow(row).count(ComparisonListBox::kShrunkColour)) << row;
    EXPECT_FALSE(coloursOfRow(row).count(ComparisonListBox::kGrownColour)) << row;
  }
  // The marks stand beside the paths of the new and vanished directories.
  ComparisonLines& lines = comparison->Lines();
  // Confirms the row order that the colour checks above depend on.
  EXPECT_EQ(lines.At(2).text, "/srv/gone/");
  EXPECT_EQ(lines.At(2).Mark(), "vanished");
  EXPECT_EQ(lines.At(3).Mark(), "new");
  EXPECT_EQ(lines.At(0).Mark(), "");
}

TEST_F(SavedReportWindowsTest, ReportOnlyCommandsRefuseTheComparisonWindowAndTileTakesIt) {
  const std::string older = Write("old.txt", test::MadeSavedText(1, kOlder));
  const std::string newer = Write("new.txt", test::MadeSavedText(1, kNewer));
  g_mainFrame->RunAtStartUp({{StartUpItem::Kind::Compare, older, newer}});
  ProcessEvents();
  ProcessEvents();
  ASSERT_NE(ActiveComparison(), nullptr);
  // Both commands need a report, and a comparison does not pass for one. The empty dialogs list
  // shows that the compare command was refused before it asked for a file.
  for (platform::UINT id : {ID_OPTIONS_FILE_TYPE_REPORT, ID_FILE_COMPARE_WITH_SAVED}) {
    boxes.clear();
    dialogs.clear();
    Command(id);
    ASSERT_EQ(boxes.size(), 1u) << id;
    EXPECT_EQ(boxes[0].text, "You must activate a report window first.");
    EXPECT_TRUE(dialogs.empty());
  }
  // Tile puts it beside the drive window, as any child.
  Command(ID_WINDOW_TILE);
  const platform::RECT drives = Drives()->GetWindowRect(),
                       shown = ActiveComparison()->GetWindowRect();
  EXPECT_TRUE(drives.right <= shown.left || shown.right <= drives.left ||
              drives.bottom <= shown.top || shown.bottom <= drives.top);
  // Print takes it: the print dialog comes up (and is cancelled).
  boxes.clear();
  Command(ID_FILE_PRINT);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].kind, ModalKind::Print);
  // Ctrl+T means nothing in a report window.
  openName = newer;
  // Opening a report makes it the active child, which the command below then meets instead of the
  // comparison.
  Command(ID_FILE_OPEN_ANALYSIS);
  ASSERT_NE(ActiveReport(), nullptr);
  const std::size_t before = ChildCount();
  boxes.clear();
  Command(ID_VIEW_SUBTREE_TOTALS);
  EXPECT_EQ(ChildCount(), before);
  EXPECT_TRUE(boxes.empty());
}

// A saved report counted otherwise than the report it is compared with: a question, answered
// by scanning again counted as the saved report was (and no change), by comparing the two as
// they are (changes that are not), or by nothing.
TEST_F(SavedReportWindowsTest, AReportCountedOtherwiseAsksWhetherToScanAgainCountedAsItWas) {
  const std::string tree = TempDir() + "/tree/";
  std::filesystem::create_directories(tree + "sub");
  std::ofstream(tree + "sub/f") << std::string(3000, 'x');
  std::ofstream(tree + "g") << std::string(100, 'y');
  const std::string older =
      Write("allocated.txt", test::SavedTextOf(test::WalkedReport(tree, 1, {}, {true, true})));
  g_mainFrame->RunAtStartUp({{StartUpItem::Kind::Open, tree, {}}});
  for (int i = 0; i < 3; ++i) ProcessEvents();
  ReportWindow* scanned = ActiveReport();
  ASSERT_NE(scanned, nullptr);
  ASSERT_EQ(scanned->GetWindowText(), "Report for : " + tree);
  const std::string question =
      "allocated.txt counts allocated sizes and each file once; this report counts apparent "
      "sizes and each file once, so directories would seem to change where nothing did.\n\n"
      "Scan " +
      tree + " again counted as allocated.txt was? (No compares the two as they are.)";
  const std::string unchanged = "0 new, 0 vanished, 0 grown, 0 shrunk\n";
  for (const int answer : {IDCANCEL, IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    boxes.clear();
    boxAnswer = answer;
    const std::size_t before = ChildCount();
    CompareWithFile(scanned->GetReport(), older);
    ProcessEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(boxes[0].text, question);
    if (answer == IDCANCEL) {
      EXPECT_EQ(ChildCount(), before);
      continue;
    }
    ASSERT_NE(ActiveComparison(), nullptr);
    const std::string text = SaveActive("changes.txt");
    if (answer == IDNO) {
      EXPECT_EQ(ChildCount(), before + 1);
      EXPECT_FALSE(text.ends_with(unchanged)) << text;
    } else {
      // The scan counted as the saved report was, then its comparison.
      EXPECT_EQ(ChildCount(), before + 2);
      EXPECT_TRUE(text.ends_with(unchanged)) << text;
      std::vector<std::string> titles;
      for (platform::Window* child : g_mainFrame->GetMdiClient()->MdiChildren())
        titles.push_back(child->GetWindowText());
      EXPECT_NE(
          std::find(titles.begin(), titles.end(), "Report for : " + tree + " (allocated sizes)"),
          titles.end());
    }
  }
  boxAnswer = IDOK;
}

TEST_F(SavedReportWindowsTest, TheCommandLineAndThePathDialogOpenSavedReports) {
  const std::string older = Write("old.txt", test::MadeSavedText(1, kOlder));
  const std::string newer = Write("new.txt", test::MadeSavedText(4, kNewer));
  const std::string tree = TempDir() + "/tree/";
  std::filesystem::create_directories(tree + "sub");
  std::ofstream(tree + "sub/f") << std::string(70, 'x');
  // One item of each sort: a saved report, a pair to compare and a directory. The Open kind serves
  // for both the file and the directory, and what the path leads to decides between reading and
  // scanning it.
  g_mainFrame->RunAtStartUp({{StartUpItem::Kind::Open, newer, {}},
                             {StartUpItem::Kind::Compare, older, newer},
                             {StartUpItem::Kind::Open, tree, {}}});
  for (int i = 0; i < 4; ++i) ProcessEvents();
  std::vector<std::string> titles;
  // Collects all titles and searches them, so the test does not depend on the order in which the
  // children stand.
  for (platform::Window* child : g_mainFrame->GetMdiClient()->MdiChildren())
    titles.push_back(child->GetWindowText());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Report for : /srv/ (new.txt)"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Changes since old.txt"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Report for : " + tree), titles.end());

  // A saved report's name typed into the path dialog opens it; "~/" is the home directory.
  const std::string home = std::getenv("HOME");
  std::filesystem::create_directories(home);
  // copy_file throws if the target exists, so the home directory must not hold a kept.txt yet.
  std::filesystem::copy_file(older, home + "/kept.txt");
  // Set before the double click, since the script types it as soon as the path dialog comes up.
  typed = "~/kept.txt";
  const std::size_t before = ChildCount();
  g_mainFrame->MDIActivate(Drives());
  ProcessEvents();
  DriveListBox* list = Drives()->driveList;
  platform::RECT item{};
  // The path entry is the last row of the drive list, so it is found from the count, however many
  // drives stand above it.
  ASSERT_TRUE(list->GetItemRect(list->GetCount() - 1, &item));
  MouseDoubleClick(list, {item.left + 20, (item.top + item.bottom) / 2});
  ProcessEvents();
  EXPECT_EQ(ChildCount(), before + 1);
  ASSERT_NE(ActiveReport(), nullptr);
  EXPECT_EQ(ActiveReport()->GetWindowText(), "Report for : /srv/ (kept.txt)");
  EXPECT_TRUE(MenuEnabled());
  // The drive list must still be visible after the path dialog has opened the report.
  EXPECT_TRUE(list->IsWindowVisible());
}

}  // namespace
}  // namespace mox::app_test
