// The main frame: creation, layout, command routing and the close sequence.
#include "app/MainFrame.h"

#include <algorithm>
#include <cstdint>

#include "app/ComparisonRun.h"
#include "app/ComparisonWindow.h"
#include "app/DriveWindow.h"
#include "app/OpenAnalysis.h"
#include "app/ReportFilePlaces.h"
#include "app/ReportSorting.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"
#include "app/SharedState.h"
#include "output/AboutDialog.h"
#include "output/FileTypeReportDialog.h"
#include "output/HelpContents.h"
#include "output/PrintReport.h"
#include "output/SaveCommand.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windowing/DroppedFiles.h"
#include "platform/windowing/ScreenPlacement.h"
#include "resources/resource.h"
#include "settings/PreferencesDialog.h"
#include "settings/SettingsStore.h"
#include "widgets/MessageBar.h"

namespace mox {

using namespace platform;

namespace {
// WS_OVERLAPPEDWINDOW with both scroll bars (which go to the MDI client) and bit 0x0001.
constexpr std::uint32_t kFrameStyle = 0x00FF0001;
// Left, top, right and bottom, not a size: the frame starts 590 wide and 390 high.
constexpr RECT kFrameRect{10, 10, 600, 400};
// The MDI client between the button bar and the message bar at the bottom.
constexpr int kMdiClientHeightLoss = 60;
// These fit the MDI client's numbers: in a client area 400 high the MDI client runs from 34 to 34
// + 340 = 374, and the bar starts at 400 - 26 = 374. Change one of the constants and a gap or an
// overlap appears. The bar's height of 27 takes it one pixel past the bottom edge.
constexpr int kMessageBarOffset = 26;
constexpr int kMessageBarHeight = 27;
}  // namespace

BEGIN_MESSAGE_MAP(MainFrame, MdiFrameWindow)
MapMessage(WM_SIZE, &MainFrame::OnSize), MapMessage(WM_PAINT, &MainFrame::OnPaint),
    MapMessage(WM_SYSCOLORCHANGE, &MainFrame::OnSysColorChange),
    MapMessage(WM_CLOSE, &MainFrame::OnClose), MapMessage(WM_DESTROY, &MainFrame::OnDestroy),
    MapCommand(ID_FILE_EXIT, &MainFrame::OnExit),
    MapCommand(ID_OPTIONS_SHOW_DRIVE_WINDOW, &MainFrame::OnShowDriveWindow),
    MapCommand(ID_WINDOW_CASCADE, &MainFrame::OnCascade),
    MapCommand(ID_WINDOW_TILE, &MainFrame::OnTile),
    MapCommand(ID_HELP_CONTENTS, &MainFrame::OnHelpContents),
    MapCommand(ID_FILE_PRINT, &MainFrame::OnPrint),
    MapCommand(ID_WINDOW_ARRANGE, &MainFrame::OnArrangeIcons),
    MapCommand(ID_HELP_ABOUT, &MainFrame::OnAbout),
    MapCommand(ID_OPTIONS_PREFERENCES, &MainFrame::OnPreferences),
    MapCommand(ID_OPTIONS_FILE_TYPE_REPORT, &MainFrame::OnFileTypeReport),
    MapCommand(ID_NO_ACTION, &MainFrame::OnNoAction),
    MapCommand(ID_FILE_SAVE_ANALYSIS, &MainFrame::OnSaveAnalysis),
    MapCommand(ID_FILE_OPEN_ANALYSIS, &MainFrame::OnOpenAnalysis),
    MapCommand(ID_FILE_COMPARE_WITH_SAVED, &MainFrame::OnCompareWithSaved),
    MapCommand(ID_VIEW_SUBTREE_TOTALS, &MainFrame::OnSubtreeTotals),
    MapCommand(ID_VIEW_SORT_ALPHABETICALLY, &MainFrame::OnSortAlphabetically),
    MapCommand(ID_VIEW_SORT_BY_SIZE, &MainFrame::OnSortBySize),
    MapCommand(ID_VIEW_LARGEST_FIRST, &MainFrame::OnLargestFirst),
    MapCommand(ID_EDIT_FIND, &MainFrame::OnFind),
    MapCommand(ID_EDIT_FIND_NEXT, &MainFrame::OnFindNext),
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, &MainFrame::OnRecentFile),
    MapMessage(MainFrame::kStartUpNextMessage, &MainFrame::OnStartUpNext),
    MapMessage(WM_DROPFILES, &MainFrame::OnDropFiles),
    END_MESSAGE_MAP()

        MainFrame::MainFrame(const std::string& mountTable)
    : mountTable_(mountTable) {
  const std::string title = LoadResString(IDS_FRAME_TITLE);
  if (!CreateFrame(nullptr, title.c_str(), kFrameStyle, kFrameRect, ResourceId("MOX_MENU")))
    MessageBox(nullptr, LoadResString(IDS_MAIN_WINDOW_FAILED), std::string("MoxTALLY"), MB_OK);
  LoadAccelTable(ResourceId("ACCEL"));

  // The globals are set before the bar and the drive window are made, because LayoutFrame finds
  // its windows through them. A WM_SIZE that arrives while CreateFrame still runs meets no main
  // window handle there and lays out nothing.
  g_mainFrame = this;
  g_mainWindowHandle = Handle();
  g_mdiClientHandle = MdiClientHandle();

  g_messageBar = new MessageBar(this);
  // A bar whose window never existed is not deleted by a window's end: the frame keeps it.
  if (!IsWindow(g_messageBar->Handle())) barWithoutWindow_.reset(g_messageBar);
  // This makes up for size messages that came before the handles were published, and gives the MDI
  // client its place before the first child window is created in it.
  LayoutFrame();
  // The pointer is not kept: OnShowDriveWindow tells by g_driveWindowHandle whether a drive window
  // exists.
  new DriveWindow(this, mountTable_);
  DragAcceptFiles(Handle(), true);
}

MainFrame::~MainFrame() {
  // The globals are cleared only while they still belong to this frame, so the end of another
  // MainFrame object leaves them alone.
  if (g_mainFrame != this) return;
  g_mainFrame = nullptr;
  g_mainWindowHandle = nullptr;
  g_mdiClientHandle = nullptr;
  // The bar in barWithoutWindow_ is deleted with the members, after this body; the shared pointer
  // has to let go of it first.
  if (g_messageBar == barWithoutWindow_.get()) g_messageBar = nullptr;
}

LRESULT MainFrame::OnDestroy(WPARAM, LPARAM) {
  // The message bar goes with the frame's children, right after this.
  if (g_mainFrame == this) g_messageBar = nullptr;
  // The help viewer belongs to the main window.
  CloseHelp(this);
  return Default();
}

// The stored position and size become a rectangle, which PlaceOnScreen adjusts before the base
// class moves the window.
bool MainFrame::MoveWindow(int x, int y, int width, int height, bool repaint) {
  auto end = [](int start, int size) {
    // The sum is made in 64 bits and capped, since settings can hold any number: x = 2147483000
    // with width 1000 would overflow an int, and gives 2147483647 here.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + size, INT32_MAX));
  };
  return MdiFrameWindow::MoveWindow(PlaceOnScreen(RECT{x, y, end(x, width), end(y, height)}),
                                    repaint);
}

// Works from the published handles and tests each one, so it can be called while some of the
// windows do not exist. The button bar itself is not moved; only its strip of 34 pixels is left
// free.
void MainFrame::LayoutFrame() {
  if (!IsWindow(g_mainWindowHandle)) return;
  RECT client{};
  platform::GetClientRect(g_mainWindowHandle, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (IsWindow(g_mdiClientHandle))
    platform::MoveWindow(g_mdiClientHandle, 0, kButtonBarHeight, width,
                         height - kMdiClientHeightLoss, true);
  if (g_messageBar != nullptr && IsWindow(g_messageBar->Handle()))
    g_messageBar->MoveWindow(0, height - kMessageBarOffset, width, kMessageBarHeight, true);
}

// Being a ReportWindow is not enough: its windowKind must match as well. With no active child the
// cast yields null, and so does the method.
ReportWindow* MainFrame::ActiveReportWindow() const {
  auto* report = dynamic_cast<ReportWindow*>(MDIGetActive());
  if (report == nullptr || report->windowKind != ReportWindow::kWindowKind) return nullptr;
  return report;
}

ComparisonWindow* MainFrame::ActiveComparisonWindow() const {
  auto* comparison = dynamic_cast<ComparisonWindow*>(MDIGetActive());
  if (comparison == nullptr || comparison->windowKind != ComparisonWindow::kWindowKind)
    return nullptr;
  return comparison;
}

void MainFrame::RefuseReportCommand() {
  MessageBox(this, LoadResString(IDS_NO_ACTIVE_REPORT), std::string("MoxTALLY"), MB_OK);
}

// Callers only need to return on null, since the user has been told by then.
ReportWindow* MainFrame::ReportWindowOrRefuse() {
  ReportWindow* report = ActiveReportWindow();
  if (report == nullptr) RefuseReportCommand();
  return report;
}

LRESULT MainFrame::OnSize(WPARAM type, LPARAM) {
  // A minimised frame shows no bubble over the place it has left.
  if (type == SIZE_MINIMIZED && g_bubble != nullptr) g_bubble->Hide();
  // The frame's own size handling would fill the client area with the MDI client.
  LayoutFrame();
  return 0;
}

LRESULT MainFrame::OnPaint(WPARAM, LPARAM) {
  return Default();
}

LRESULT MainFrame::OnSysColorChange(WPARAM, LPARAM) {
  Ctl3d::ColorChange();
  return 0;
}

void MainFrame::OnClose() {
  // Settings are saved first, while the window still exists: the store is given this frame as the
  // FrameRectangle to read the placement from.
  if (g_settings.SaveOnExit != 0) SaveSettings(g_settings, this);
  if (g_bubble != nullptr && IsWindow(g_bubble->Handle())) g_bubble->SendMessage(WM_CLOSE);
  // No confirmation: the frame goes, and with the main window the program.
  Default();
}

void MainFrame::OnExit() {
  // Goes through WM_CLOSE rather than destroying the window, so that Exit saves the settings and
  // closes the bubble exactly as OnClose does.
  SendMessage(WM_CLOSE);
}

void MainFrame::OnShowDriveWindow() {
  // An existing drive window, even minimised, is left as it is.
  if (IsWindow(g_driveWindowHandle)) return;
  new DriveWindow(this, mountTable_);
}

void MainFrame::OnCascade() {
  platform::SendMessage(g_mdiClientHandle, WM_MDICASCADE, 0, 0);
}

void MainFrame::OnTile() {
  // MDITILE_VERTICAL sets the windows side by side rather than one above the other.
  platform::SendMessage(g_mdiClientHandle, WM_MDITILE, MDITILE_VERTICAL, 0);
}

void MainFrame::OnArrangeIcons() {
  platform::SendMessage(g_mdiClientHandle, WM_MDIICONARRANGE, 0, 0);
}

void MainFrame::OnHelpContents() {
  ShowHelpContents(this, g_programDir);
}

void MainFrame::OnAbout() {
  ShowAboutBox(this);
}

void MainFrame::OnPrint() {
  // The comparison is looked for first; ReportWindowOrRefuse would answer an active comparison
  // window with the refusal message.
  if (ComparisonWindow* comparison = ActiveComparisonWindow()) {
    PrintComparison(this, comparison, comparison->Lines(), comparison->Title(),
                    g_settings.ReportFont);
    return;
  }
  ReportWindow* report = ReportWindowOrRefuse();
  if (report == nullptr) return;
  PrintReport(this, report, report->GetReport(), g_settings.ReportFont);
}

void MainFrame::OnPreferences() {
  RunPreferencesDialog(this, g_settings, this);
}

void MainFrame::OnFileTypeReport() {
  ReportWindow* report = ReportWindowOrRefuse();
  if (report == nullptr) return;
  ShowFileTypeReport(report, report->GetReport(), &g_fixedFont);
}

void MainFrame::OnNoAction() {}

// The items are queued and only a message is posted, so the work starts from the message loop and
// not inside the caller. Items added while others wait go behind them. The additional message does
// no harm, because OnStartUpNext returns on an empty queue.
void MainFrame::RunAtStartUp(std::vector<StartUpItem> items) {
  for (StartUpItem& item : items) startUpItems_.push_back(std::move(item));
  if (!startUpItems_.empty()) PostMessage(kStartUpNextMessage);
}

void MainFrame::OnStartUpNext() {
  if (startUpItems_.empty()) return;
  // The item is copied and taken off the queue before it runs: the run handles messages, which may
  // add items or destroy this frame, and a reference into the queue might not survive that.
  const StartUpItem item = startUpItems_.front();
  startUpItems_.pop_front();
  // Kept in a local because the frame object may be gone after the run; no member may be read
  // until IsWindow(self) has answered.
  const HWND self = Handle();
  if (item.kind == StartUpItem::Kind::Compare)
    CompareAtStartUp(item.name, item.newer);
  else if (NamesReportFile(item.name))
    OpenReportFile(item.name);
  else
    RunScanOfDirectory(item.name);
  // Closing the frame meanwhile ends the program: nothing more is done.
  if (IsWindow(self) && !startUpItems_.empty()) PostMessage(kStartUpNextMessage);
}

LRESULT MainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  const HDROP drop = DropFromParam(wParam);
  std::vector<StartUpItem> items;
  // The names are copied out before DragFinish, which frees the drop. The refusal below comes
  // after it, so a refused drop is released too.
  for (UINT i = 0; i < DragQueryFileCount(drop); ++i)
    items.push_back({StartUpItem::Kind::Open, DragQueryFile(drop, i), {}});
  DragFinish(drop);
  // A run in progress drains the queue itself: a drop it meets cannot start inside it.
  if (IsPumping() || !IsWindowEnabled()) {
    MessageBeep();
    return 0;
  }
  RunAtStartUp(std::move(items));
  return 0;
}

void MainFrame::OnSaveAnalysis() {
  SaveAsPlace place{DialogStartFolder(), {}, {}};
  if (ComparisonWindow* comparison = ActiveComparisonWindow()) {
    // A saved comparison changes the dialog folder only; unlike a saved report it does not enter
    // the recent files, whose entries are opened as reports.
    if (SaveComparison(this, comparison->Comparison(), &place) == SaveOutcome::Saved)
      RememberDialogFolder(place.saved);
    return;
  }
  ReportWindow* report = ReportWindowOrRefuse();
  if (report == nullptr) return;
  // Name(0) needs at least one entry, so an empty model passes "" instead, for which
  // OfferedReportName puts "root" in front of the date.
  place.name = OfferedReportName(
      report->GetReport().Model().Empty() ? "" : report->GetReport().Model().Name(0),
      LocalPrintDate());
  // After any outcome but Saved, both the folder and the recent files stay as they were.
  if (SaveAnalysis(this, report->GetReport(), &place) != SaveOutcome::Saved) return;
  RememberDialogFolder(place.saved);
  RememberReportFile(place.saved);
}

// One handler serves the whole command range; the command number tells which entry was chosen.
void MainFrame::OnRecentFile(UINT command) {
  OpenRecentFile(command);
}

void MainFrame::OnOpenAnalysis() {
  RunOpenAnalysis(this);
}

void MainFrame::OnCompareWithSaved() {
  RunCompareWithSaved(this);
}

void MainFrame::OnSortAlphabetically() {
  RunSortAgain(this, DisplayMode::ByPath);
}

void MainFrame::OnSortBySize() {
  RunSortAgain(this, DisplayMode::BySize);
}

void MainFrame::OnLargestFirst() {
  RunSortAgain(this, DisplayMode::LargestFirst);
}

// Find and Find Next are handed the same lastFind_, which is how the second knows what to look
// for.
void MainFrame::OnFind() {
  RunFind(this, lastFind_);
}

void MainFrame::OnFindNext() {
  RunFindNext(this, lastFind_);
}

void MainFrame::OnSubtreeTotals() {
  // The key means something in a comparison window only.
  if (ComparisonWindow* comparison = ActiveComparisonWindow()) comparison->ToggleSubtreeTotals();
}

}  // namespace mox
