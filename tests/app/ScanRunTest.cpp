// The scan run: from a double click in the drive window to "Finished.", with the path
// dialog and the file type report answered through the modal seam, and windows closed
// while the walk runs.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>

#include "AppTestSupport.h"
#include "app/DriveListBox.h"
#include "app/PathDialog.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "output/FileTypeReportDialog.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/MessageQueue.h"
#include "resources/resource.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/walk/DirectoryScanner.h"
#include "tests/scan/ReportTestSupport.h"
#include "widgets/BubbleHelp.h"
#include "widgets/ButtonBar.h"
#include "widgets/MessageBar.h"

// Running out of memory, on request: the next allocation of exactly g_failingSize bytes fails
// (once). Every other allocation is the ordinary one. Every form of new and delete but the
// aligned ones is replaced, so that each pair meets (the libraries use them all).
namespace {
std::atomic<std::size_t> g_failingSize{0};

void* Allocate(std::size_t size) noexcept {
  std::size_t failing = size;
  if (size != 0 && g_failingSize.compare_exchange_strong(failing, 0)) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace mox::app_test {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;

TEST(ScanRunRoots, TypedPathsAreUsedAsTypedWithASlashAppended) {
  EXPECT_EQ(RootForTypedPath("c:/dos", "/home/u"), "c:/dos/");
  EXPECT_EQ(RootForTypedPath("/Data/Photos/", "/home/u"), "/Data/Photos/");
  EXPECT_EQ(RootForTypedPath("~/src", "/home/u"), "/home/u/src/");
  EXPECT_EQ(RootForTypedPath("~", "/home/u"), "/home/u/");
  EXPECT_EQ(RootForTypedPath("~other/x", "/home/u"), "~other/x/");
  EXPECT_EQ(RootForTypedPath("", "/home/u"), "");
  EXPECT_EQ(RootForMountPoint("/"), "/");
  EXPECT_EQ(RootForMountPoint("/mnt/usb"), "/mnt/usb/");
}

// Runs a callback when its posted message comes up, i.e. inside the walk's first pump.
class ActionWindow : public platform::Window {
 public:
  static constexpr platform::UINT kAction = platform::WM_USER + 77;
  std::function<void()> action;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override {
    if (message == kAction && action) {
      action();
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

class ScanRunTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = TempDir() + "/tree/";
    std::filesystem::create_directories(root + "sub/deeper");
    std::ofstream(root + "a.EXE") << std::string(100, 'x');
    std::ofstream(root + "sub/b.txt") << std::string(50, 'y');
    std::ofstream(root + "sub/deeper/c.txt") << std::string(7, 'z');
    // Every modal goes through here: the path dialog gets `typed` and OK (or Cancel), the
    // file type report is read and closed, message boxes are recorded.
    script.reset();
    script = std::make_unique<platform::ScopedModalScript>([this](const ModalRequest& request) {
      if (request.kind == ModalKind::SaveAs && !saveAs.empty()) {
        ModalAnswer answer(IDOK);
        answer.fileName = saveAs;
        return answer;
      }
      if (request.kind != ModalKind::Dialog) {
        boxes.push_back({request.kind, request.caption, request.text, request.owner});
        return ModalAnswer(IDOK);
      }
      if (auto* path = dynamic_cast<PathDialog*>(request.dialog)) {
        pathDialogShown = true;
        if (whenPathDialogShows) whenPathDialogShows();
        path->SetDlgItemText(PathDialog::kPathEditId, typed);
        path->SendDlgItemMessage(cancelPathDialog ? IDCANCEL : IDOK, platform::BM_CLICK);
        return ModalAnswer(path->Result());
      }
      if (auto* fileTypes = dynamic_cast<FileTypeReportDialog*>(request.dialog)) {
        fileTypeReport.push_back(g_messageBar->PaneText(1));
        for (int id = 1011; id <= 1021; ++id)
          fileTypeReport.push_back(fileTypes->GetDlgItemText(id));
        return ModalAnswer(IDCANCEL);
      }
      return ModalAnswer(IDCANCEL);
    });
    StartApp();
  }

  DriveListBox* List() { return Drives()->driveList; }
  void DoubleClickPath() {
    typed = root;
    platform::RECT item{};
    ASSERT_TRUE(List()->GetItemRect(List()->GetCount() - 1, &item));
    MouseDoubleClick(List(), {item.left + 20, (item.top + item.bottom) / 2});
    ProcessEvents();
  }
  void ChoosePath(const std::string& text) {
    typed = text;
    List()->SetCurSel(List()->GetCount() - 1);
  }
  std::vector<ReportWindow*> Reports() const {
    std::vector<ReportWindow*> reports;
    for (auto* child : g_mainFrame->GetMdiClient()->MdiChildren())
      if (auto* report = dynamic_cast<ReportWindow*>(child)) reports.push_back(report);
    return reports;
  }
  bool InterfaceUnlocked() {
    platform::Menu* menu = g_mainFrame->GetMenu();
    for (int position = 0; position < 4; ++position)
      if (menu->GetMenuState(static_cast<platform::UINT>(position), MF_BYPOSITION) & MF_GRAYED)
        return false;
    return List()->IsWindowVisible();
  }
  // Posts an action that runs inside the walk's first pass through the message queue.
  void DuringTheWalk(std::function<void()> action) {
    actionWindow.action = std::move(action);
    if (!actionWindow.GetSafeHwnd()) {
      ASSERT_TRUE(actionWindow.Create("ScanRunTestAction", "", 0, {0, 0, 10, 10}, nullptr));
    }
    actionWindow.PostMessage(ActionWindow::kAction);
  }

  std::string root;
  std::string typed;
  bool cancelPathDialog = false;
  bool pathDialogShown = false;
  std::function<void()> whenPathDialogShows;
  std::string saveAs;  // the name typed into Save As
  std::vector<std::string> fileTypeReport;
  ActionWindow actionWindow;
};

TEST_F(ScanRunTest, TypedPathGivesAReportEqualToTheHeadlessWalkInEveryMode) {
  for (int mode : {1, 2, 3, 4}) {
    g_settings.SortBy = mode;
    ChoosePath(root.substr(0, root.size() - 1));  // typed without its trailing '/'
    RunScan(*Drives());
    ASSERT_TRUE(pathDialogShown);
    const std::vector<ReportWindow*> reports = Reports();
    ASSERT_EQ(reports.size(), static_cast<size_t>(mode)) << "one new report window a scan";
    ReportWindow* report = reports.back();
    EXPECT_EQ(report->GetWindowText(), "Report for : " + root);
    EXPECT_EQ(SavedAnalysisText(report->GetReport()),
              test::SavedTextOf(test::WalkedReport(root, mode)))
        << mode;
    EXPECT_EQ(report->GetReport().Sums().shownFileCount, 3u);
    EXPECT_EQ(g_messageBar->PaneText(1), "Finished.");
    EXPECT_TRUE(InterfaceUnlocked());
  }
  EXPECT_TRUE(fileTypeReport.empty());  // masks are empty: no file type report
}

// The lock holds for the whole walk on every road: after the path dialog has enabled the
// frame again, the menu stays grey.
TEST_F(ScanRunTest, TheMenuStaysLockedDuringAWalkStartedThroughPath) {
  ChoosePath(root);
  std::vector<bool> greyedDuring;
  DuringTheWalk([&] {
    platform::Menu* menu = g_mainFrame->GetMenu();
    for (int position = 0; position < 4; ++position)
      greyedDuring.push_back(
          (menu->GetMenuState(static_cast<platform::UINT>(position), MF_BYPOSITION) & MF_GRAYED) !=
          0);
    EXPECT_FALSE(menu->IsCommandEnabled(ID_FILE_SAVE_ANALYSIS));
  });
  RunScan(*Drives());
  EXPECT_EQ(greyedDuring, std::vector<bool>(4, true));
  EXPECT_TRUE(InterfaceUnlocked());
}

// A report counts files as the preferences said when it was made, and keeps that when they
// change: each file once with its apparent size at first.
TEST_F(ScanRunTest, NewReportsCountAsThePreferencesSayAndOpenOnesKeepTheirWay) {
  std::filesystem::create_hard_link(root + "a.EXE", root + "sub/deeper/a-again.EXE");
  ChoosePath(root);
  RunScan(*Drives());
  g_settings.CountHardLinksOnce = 0;
  g_settings.AllocatedSize = 1;
  ChoosePath(root);
  RunScan(*Drives());
  const std::vector<ReportWindow*> reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]->GetReport().Counting(), (FileCounting{true, false}));
  EXPECT_EQ(reports[1]->GetReport().Counting(), (FileCounting{false, true}));
  EXPECT_EQ(reports[0]->GetReport().Sums().fileCount, 3u);
  EXPECT_EQ(reports[1]->GetReport().Sums().fileCount, 4u);
  for (ReportWindow* report : reports) {
    EXPECT_EQ(SavedAnalysisText(report->GetReport()),
              test::SavedTextOf(test::WalkedReport(root, 1, {}, report->GetReport().Counting())));
  }
}

// The walk's progress reaches the message bar in the passes of the message loop it makes
// (the first one before the first entry), and its last texts once the walk is done.
TEST_F(ScanRunTest, ProgressReachesTheMessageBarInTheWalksPasses) {
  ChoosePath(root);
  std::string shownDuringTheWalk;
  DuringTheWalk([&] { shownDuringTheWalk = g_messageBar->PaneText(1); });
  RunScan(*Drives());
  EXPECT_EQ(shownDuringTheWalk, root);
  EXPECT_EQ(g_messageBar->PaneText(1), "Finished.");
  EXPECT_EQ(g_messageBar->PaneText(2), "File Count : 3");
}

// Sparse files that pass the largest sum on tmpfs: the bar says at the end which directory
// passed it, and the report shows that figure.
TEST_F(ScanRunTest, TheMessageBarSaysWhereSumsStoppedAtTheLargestFigure) {
  char folder[] = "/dev/shm/moxtally-sums-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string huge = std::string(folder) + "/D/";
  std::filesystem::create_directory(huge);
  std::error_code error;
  std::ofstream(huge + "small") << "ab";
  for (const char* name : {"h1", "h2"}) {
    std::ofstream{huge + name};
    std::filesystem::resize_file(huge + name, std::numeric_limits<std::int64_t>::max(), error);
  }
  if (!error) {
    ChoosePath(std::string(folder) + "/");
    RunScan(*Drives());
    EXPECT_EQ(g_messageBar->PaneText(1),
              "Finished: " + huge + " holds more than 18,446,744,073,709,551,615 bytes.");
  }
  std::filesystem::remove_all(folder);
  if (error) GTEST_SKIP() << "/dev/shm takes no file of 2^63 - 1 bytes: " << error.message();
}

TEST_F(ScanRunTest, CancelOrAnEmptyPathOpensNoReportAndUnlocks) {
  ChoosePath(root);
  cancelPathDialog = true;
  RunScan(*Drives());
  EXPECT_TRUE(pathDialogShown);
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(InterfaceUnlocked());
  EXPECT_TRUE(Drives()->typedPath.empty());

  cancelPathDialog = false;
  ChoosePath("");
  RunScan(*Drives());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(InterfaceUnlocked());
}

// The field's 199 bytes end before a character that does not fit whole.
TEST_F(ScanRunTest, TheTypedPathIsCutAtACharacterBoundary) {
  const std::string kept = "/" + std::string(196, 'd');
  ChoosePath(kept + "\xE2\x82\xAC/more");  // "€" takes bytes 198 to 200
  RunScan(*Drives());
  EXPECT_EQ(Drives()->typedPath, kept);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports().back()->GetWindowText(), "Report for : " + kept + "/");
}

// The path dialog offers the paths typed last, the latest first; Down in its field takes the
// latest, and every path typed goes first in the history (which the settings keep).
TEST_F(ScanRunTest, ThePathDialogOffersThePathsTypedLast) {
  ChoosePath(root);
  RunScan(*Drives());
  ChoosePath(root + "sub");
  RunScan(*Drives());
  EXPECT_EQ(g_settings.PathHistory, (std::vector<std::string>{root + "sub", root}));

  std::vector<std::string> offered;
  script.reset();
  script = std::make_unique<platform::ScopedModalScript>([&](const ModalRequest& request) {
    auto* path = dynamic_cast<PathDialog*>(request.dialog);
    if (path == nullptr) return ModalAnswer(IDCANCEL);
    const int count =
        static_cast<int>(path->SendDlgItemMessage(PathDialog::kPathEditId, platform::CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
      std::string text(200, '\0');
      const auto length = path->SendDlgItemMessage(PathDialog::kPathEditId, platform::CB_GETLBTEXT,
                                                   static_cast<platform::WPARAM>(i),
                                                   reinterpret_cast<platform::LPARAM>(text.data()));
      offered.push_back(text.substr(0, static_cast<std::size_t>(length)));
    }
    EXPECT_TRUE(ShowAndActivate(path));
    path->GetDlgItem(PathDialog::kPathEditId)->SetFocus();
    KeyClick(Qt::Key_Down);
    KeyClick(Qt::Key_Down);  // the one typed before it
    KeyClick(Qt::Key_Return);
    return ModalAnswer(path->Result());
  });
  List()->SetCurSel(List()->GetCount() - 1);
  RunScan(*Drives());
  EXPECT_EQ(offered, (std::vector<std::string>{root + "sub", root}));
  EXPECT_EQ(Drives()->typedPath, root);
  EXPECT_EQ(Reports().back()->GetWindowText(), "Report for : " + root);
  EXPECT_EQ(g_settings.PathHistory, (std::vector<std::string>{root, root + "sub"}));
}

// Escape in the report's list (or Stop Scan in its system menu) stops the walk: the window
// keeps what was read, titled "(stopped)", the message bar says "Stopped." beside the file
// count, no file type report comes up, and Save writes the partial report.
TEST_F(ScanRunTest, EscapeOrStopScanStopsTheWalkAndTheWindowKeepsWhatWasRead) {
  g_settings.SetMaskText(0, ".EXE");
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Stop Scan");
    ChoosePath(root);
    DuringTheWalk([this, escape] {
      ReportWindow* report = Reports().back();
      ASSERT_TRUE(report->GetReport().Walking());
      if (escape)
        report->reportList->SendMessage(platform::WM_KEYDOWN, VK_ESCAPE, 0);
      else
        report->SendMessage(platform::WM_SYSCOMMAND, ID_VIEW_STOP_SCAN, 0);
    });
    RunScan(*Drives());
    ReportWindow* report = Reports().back();
    EXPECT_EQ(report->GetWindowText(), "Report for : " + root + " (stopped)");
    EXPECT_TRUE(report->GetReport().Stopped());
    EXPECT_FALSE(report->GetReport().Walking());
    EXPECT_EQ(g_messageBar->PaneText(1), "Stopped.");
    EXPECT_EQ(g_messageBar->PaneText(2).rfind("File Count : ", 0), 0u);
    EXPECT_TRUE(fileTypeReport.empty());
    EXPECT_TRUE(InterfaceUnlocked());
    EXPECT_TRUE(report->GetSystemMenu()->GetMenuState(ID_VIEW_STOP_SCAN, MF_BYCOMMAND) & MF_GRAYED);
    saveAs = TempDir() + "/partial.txt";
    g_mainFrame->SendMessage(platform::WM_COMMAND, ID_FILE_SAVE_ANALYSIS, 0);
    std::ifstream in(saveAs, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, std::string(kPartialReportLine) + "\r");
  }
  // A finished walk has no Stop Scan to offer, and Escape does nothing to it.
  ChoosePath(root);
  RunScan(*Drives());
  ReportWindow* finished = Reports().back();
  EXPECT_EQ(finished->GetWindowText(), "Report for : " + root);
  finished->reportList->SendMessage(platform::WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(finished->StopRequested());
  EXPECT_TRUE(finished->GetSystemMenu()->GetMenuState(ID_VIEW_STOP_SCAN, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(ScanRunTest, NoSelectionDoesNothing) {
  List()->SetCurSel(-1);
  RunScan(*Drives());
  EXPECT_FALSE(pathDialogShown);
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(InterfaceUnlocked());
}

TEST_F(ScanRunTest, FileTypeReportFollowsOnlyWhenMaskOneIsSet) {
  g_settings.SetMaskText(1, "txt");  // mask 2 only
  ChoosePath(root);
  RunScan(*Drives());
  EXPECT_TRUE(fileTypeReport.empty());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports().back()->GetReport().Sums().maskBytes[1], 57u);  // the sum is still kept

  g_settings.SetMaskText(0, ".EXE");
  RunScan(*Drives());
  ASSERT_EQ(fileTypeReport.size(), 12u);
  EXPECT_EQ(fileTypeReport[0], "Finished.");             // shown after the run has finished
  EXPECT_EQ(fileTypeReport[1], ".EXE");                  // 1011: mask 1
  EXPECT_EQ(fileTypeReport[3], "txt");                   // 1013: mask 2, as typed
  EXPECT_EQ(fileTypeReport[6], "           100 bytes");  // 1016
  EXPECT_EQ(fileTypeReport[7], "            57 bytes");  // 1017
  EXPECT_EQ(fileTypeReport[8], "             0 bytes");  // 1018
  EXPECT_EQ(fileTypeReport[11], "3");                    // 1021: total files
}

TEST_F(ScanRunTest, ClosingTheMainWindowDuringTheWalkEndsItAndTheProgram) {
  ChoosePath(root);
  DuringTheWalk([] { platform::PostMessage(g_mainWindowHandle, platform::WM_CLOSE, 0, 0); });
  RunScan(*Drives());
  EXPECT_FALSE(platform::IsWindow(g_mainWindowHandle));
  EXPECT_TRUE(platform::IsQuitPending());  // the quit still reaches the main loop
}

// The real road: a double click on the Path entry runs the scan from inside the list's own
// input handling.
TEST_F(ScanRunTest, DoubleClickOnPathRunsTheScan) {
  DoubleClickPath();
  EXPECT_TRUE(pathDialogShown);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports().back()->GetReport().Sums().shownFileCount, 3u);
  EXPECT_TRUE(InterfaceUnlocked());
}

// Enter in the list starts the scan of the selected entry, as the double click does.
TEST_F(ScanRunTest, TheDoubleClickAndEnterStartTheScan) {
  typed = root;
  platform::RECT item{};
  ASSERT_TRUE(List()->GetItemRect(List()->GetCount() - 1, &item));
  MouseDoubleClick(List(), {item.left + 20, (item.top + item.bottom) / 2});
  ProcessEvents();
  EXPECT_TRUE(pathDialogShown);
  ASSERT_EQ(Reports().size(), 1u);

  pathDialogShown = false;
  List()->SetFocus();
  List()->SetCurSel(List()->GetCount() - 1);
  KeyClick(Qt::Key_Return);
  ProcessEvents();
  EXPECT_TRUE(pathDialogShown);
  EXPECT_EQ(Reports().size(), 2u);

  // Without a selected entry Enter starts nothing.
  pathDialogShown = false;
  List()->SetCurSel(-1);
  KeyClick(Qt::Key_Return);
  ProcessEvents();
  EXPECT_FALSE(pathDialogShown);
}

// The drive window closed while the walk its double click started runs takes the list with
// it; nothing of either is touched afterwards (the sanitizer build sees any such use).
TEST_F(ScanRunTest, DoubleClickThenClosingTheDriveWindowDuringTheWalk) {
  whenPathDialogShows = [this] { DuringTheWalk([this] { Drives()->DestroyWindow(); }); };
  DoubleClickPath();
  EXPECT_TRUE(pathDialogShown);
  EXPECT_FALSE(platform::IsWindow(g_driveWindowHandle));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports().back()->GetReport().Sums().shownFileCount, 3u);
  ProcessEvents();
  EXPECT_TRUE(platform::IsWindow(g_mainWindowHandle));
}

// The main window closed while that walk runs takes the drive window, whose handler is
// running the scan, with it; the run must touch nothing of either afterwards.
TEST_F(ScanRunTest, DoubleClickThenClosingTheProgramDuringTheWalk) {
  // Posted while the path dialog is up, so that it comes up inside the walk.
  whenPathDialogShows = [this] {
    DuringTheWalk([] { platform::PostMessage(g_mainWindowHandle, platform::WM_CLOSE, 0, 0); });
  };
  DoubleClickPath();
  EXPECT_TRUE(pathDialogShown);
  EXPECT_FALSE(platform::IsWindow(g_mainWindowHandle));
  EXPECT_TRUE(platform::IsQuitPending());
}

// The finished report is what the main frame's commands act on: Save Analysis writes the
// same bytes moxtally-report writes, and the file type report shows its figures.
TEST_F(ScanRunTest, TheFinishedReportIsSavedAndShownByTheFrameCommands) {
  g_settings.SetMaskText(0, ".EXE");
  ChoosePath(root);
  RunScan(*Drives());
  ASSERT_EQ(Reports().size(), 1u);
  ReportWindow* report = Reports().back();
  ProcessEvents();
  // The new report is the active child after the scan (so Ctrl+S saves it).
  EXPECT_EQ(g_mainFrame->MDIGetActive(), report);
  EXPECT_EQ(g_mainFrame->ActiveReportWindow(), report);
  fileTypeReport.clear();

  saveAs = TempDir() + "/saved";
  boxes.clear();
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_FILE_SAVE_ANALYSIS, 0);
  EXPECT_TRUE(boxes.empty());
  std::ifstream in(saveAs + ".TXT", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, test::SavedTextOf(test::WalkedReport(root, 1, {".EXE", "", "", "", ""})));

  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_OPTIONS_FILE_TYPE_REPORT, 0);
  ASSERT_EQ(fileTypeReport.size(), 12u);
  EXPECT_EQ(fileTypeReport[6], "           100 bytes");
}

// A file system's entry scans its mount point ("/" in the test's mount table; the report
// window is closed at once, so the walk ends at its first entry).
TEST_F(ScanRunTest, DoubleClickOnAFileSystemScansItsMountPoint) {
  std::string caption;
  ASSERT_EQ(List()->GetText(0), "/");
  platform::RECT item{};
  ASSERT_TRUE(List()->GetItemRect(0, &item));
  // Posted before the scan starts, the action waits for the walk (it asks again until the
  // report window is there, which only the walk's passes see).
  DuringTheWalk([&] {
    if (Reports().empty()) {
      actionWindow.PostMessage(ActionWindow::kAction);
      return;
    }
    caption = Reports().back()->GetWindowText();
    Reports().back()->DestroyWindow();
  });
  MouseDoubleClick(List(), {item.left + 20, (item.top + item.bottom) / 2});
  ProcessEvents();
  EXPECT_FALSE(pathDialogShown);
  EXPECT_EQ(caption, "Report for : /");
  EXPECT_TRUE(InterfaceUnlocked());
}

TEST_F(ScanRunTest, ClosingTheReportWindowDuringTheWalkEndsItAndUnlocks) {
  ChoosePath(root);
  std::string paneDuringTheWalk;
  DuringTheWalk([&] {
    ASSERT_EQ(Reports().size(), 1u);
    paneDuringTheWalk = g_messageBar->PaneText(1);
    Reports().back()->DestroyWindow();
  });
  RunScan(*Drives());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(InterfaceUnlocked());
  EXPECT_FALSE(platform::IsQuitPending());
  EXPECT_EQ(paneDuringTheWalk.rfind(root, 0), 0u) << paneDuringTheWalk;  // the walk's text
  EXPECT_EQ(g_messageBar->PaneText(1), "Finished.");
}

// Memory running out in the walk ends the scan with a message: the report that could not be
// made goes, the other windows stay and the interface is unlocked.
TEST_F(ScanRunTest, RunningOutOfMemoryEndsTheScanWithAMessage) {
  for (int i = 0; i < 1100; ++i) std::filesystem::create_directory(root + "d" + std::to_string(i));
  auto* other = new ReportWindow(g_settings, g_mainFrame);
  ChoosePath(root);
  boxes.clear();
  // The model's first block grows to room for 2048 directories once 1024 are in.
  g_failingSize = 2048 * sizeof(ReportModel::Directory);
  RunScan(*Drives());
  g_failingSize = 0;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "MoxTALLY");
  EXPECT_EQ(boxes[0].text,
            "Out of memory after 1024 directories: the scan of " + root + " has ended.");
  EXPECT_EQ(Reports(), std::vector<ReportWindow*>{other});
  EXPECT_TRUE(platform::IsWindow(g_driveWindowHandle));
  EXPECT_TRUE(InterfaceUnlocked());
  EXPECT_EQ(g_messageBar->PaneText(1), "Finished.");

  // The next scan runs as usual.
  RunScan(*Drives());
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports().back()->Lines().Size(), 1100u + 3u + 1u + 1u);
}

TEST_F(ScanRunTest, ClosingTheDriveWindowDuringTheWalkIsAllowed) {
  ChoosePath(root);
  DuringTheWalk([this] { Drives()->DestroyWindow(); });
  RunScan(*Drives());
  EXPECT_FALSE(platform::IsWindow(g_driveWindowHandle));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports().back()->GetReport().Sums().shownFileCount,
            3u);  // the walk went on to the end
  EXPECT_EQ(g_messageBar->PaneText(1), "Finished.");
}

// While the walk runs every button is dimmed and none reacts: no press, no command (save and
// print would ask for a file, exit would end the program), no bubble. Afterwards they work.
TEST_F(ScanRunTest, DuringTheWalkNoButtonReacts) {
  ChoosePath(root);
  std::vector<bool> enabledDuring;
  QImage during;
  DuringTheWalk([&] {
    during = GrabClient(g_buttonBar);
    for (const auto& button : g_buttonBar->Buttons()) {
      enabledDuring.push_back(button->enabled);
      const platform::POINT centre{(button->rect.left + button->rect.right) / 2, 15};
      MouseMove(g_buttonBar, centre);
      MousePress(g_buttonBar, centre);
      EXPECT_FALSE(button->down);
      MouseRelease(g_buttonBar, centre);
    }
  });
  RunScan(*Drives());
  EXPECT_EQ(enabledDuring, std::vector<bool>(6, false));
  // The print button's picture combined with the light-grey brush.
  platform::Bitmap printIcon;
  ASSERT_TRUE(printIcon.LoadFromDib(
      *platform::ResourceFile::Program().Bitmap(platform::ResourceId("PRINTICON"))));
  auto picture = platform::DeviceContext::CreateCompatibleDC(nullptr);
  picture->SelectObject(&printIcon);
  for (const platform::POINT p :
       {platform::POINT{5, 5}, platform::POINT{14, 11}, platform::POINT{20, 17}})
    EXPECT_EQ(PixelAt(during, 88 + p.x, 5 + p.y),
              picture->GetPixel(p.x, p.y) & platform::RGB(192, 192, 192));
  EXPECT_TRUE(platform::IsWindow(g_mainWindowHandle));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(g_bubble, nullptr);
  ASSERT_EQ(Reports().size(), 1u);

  for (const auto& button : g_buttonBar->Buttons()) EXPECT_TRUE(button->enabled);
  MouseMove(g_buttonBar, platform::POINT{103, 16});
  EXPECT_NE(g_bubble, nullptr);
}

}  // namespace
}  // namespace mox::app_test
