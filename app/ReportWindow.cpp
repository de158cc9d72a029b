// The report window: creation from the settings of the moment, layout of its list, and what
// it does as its report changes.
#include "app/ReportWindow.h"

#include "app/ChildListLayout.h"
#include "app/FreedMemory.h"
#include "app/MainFrame.h"
#include "app/ReportLineCommands.h"
#include "app/ReportListBox.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/windowing/Menu.h"
#include "resources/resource.h"
#include "widgets/ChildFrame.h"

namespace mox {

using namespace platform;

namespace {
// Child, visible, caption, system menu, sizing frame, minimise and maximise box.
constexpr std::uint32_t kReportWindowStyle = 0x50CF0000;
// Child, visible, border, both scroll bars, tab stops, strings, owner-draw variable,
// notify; sorted for the sorted display modes.
constexpr std::uint32_t kUnsortedListStyle = 0x50B000E1;
constexpr std::uint32_t kSortedListStyle = 0x50B000E3;
// Posted to the window itself once rows have been added and the list not yet told.
constexpr UINT kSyncListMessage = WM_USER + 1;
}  // namespace

std::shared_ptr<Report> NewReport(const Settings& settings) {
  return std::make_shared<Report>(DisplayModeOf(settings.SortBy), MasksOf(settings),
                                  CountingOf(settings));
}

BEGIN_MESSAGE_MAP(ReportWindow, MdiChildWindow)
MapMessage(WM_SIZE, &ReportWindow::OnSize), MapMessage(kSyncListMessage, &ReportWindow::OnSyncList),
    MapMessage(WM_SYSCOMMAND, &ReportWindow::OnSystemCommand),
    MapCommand(ID_LINE_COPY_PATH, &ReportWindow::OnCopyPath),
    MapCommand(ID_LINE_OPEN_FOLDER, &ReportWindow::OnOpenFolder),
    MapCommand(ID_LINE_SCAN_FOLDER, &ReportWindow::OnScanFolder),
    MapMessage(WM_PAINT, &ReportWindow::OnFrameMessage),
    MapMessage(WM_NCPAINT, &ReportWindow::OnFrameMessage),
    MapMessage(WM_SETFOCUS, &ReportWindow::OnFrameMessage),
    MapMessage(WM_KILLFOCUS, &ReportWindow::OnFrameMessage),
    MapMessage(WM_ACTIVATE, &ReportWindow::OnFrameMessage),
    END_MESSAGE_MAP()

        ReportWindow::ReportWindow()
    : ReportWindow(g_settings, g_mainFrame) {}

ReportWindow::ReportWindow(const Settings& settings, MdiFrameWindow* frame)
    : ReportWindow(NewReport(settings), settings, frame) {}

ReportWindow::ReportWindow(std::shared_ptr<Report> report, const Settings& settings,
                           MdiFrameWindow* frame)
    : report_(std::move(report)) {
  lines_.emplace(*report_);
  notifiedCount_ = static_cast<int>(report_->Rows().size());
  report_->Listen(this);
  CreateWindowAndList(settings, frame);
}

void ReportWindow::CreateWindowAndList(const Settings& settings, MdiFrameWindow* frame) {
  reportFont.CreateFontIndirect(settings.ReportFont);
  layoutReady = false;
  windowKind = kWindowKind;

  if (Create(nullptr, baseTitle_.c_str(), kReportWindowStyle, MdiChildWindow::DefaultRect(),
             frame)) {
    ShowWindow(SW_SHOW);
  } else {
    MessageBeep();
  }
  itemHeight = ListItemHeight(reportFont);
  if (Menu* menu = GetSystemMenu()) {
    menu->AppendMenu(MF_SEPARATOR, 0, "");
    menu->AppendMenu(report_->Walking() ? MF_STRING : MF_STRING | MF_GRAYED, ID_VIEW_STOP_SCAN,
                     LoadResString(IDS_STOP_SCAN_ITEM));
  }

  reportList = new ReportListBox(*this);
  reportList->SetAutoDelete(true);
  reportList->itemHeight = itemHeight;
  const std::uint32_t style =
      IsUnsortedMode(report_->Mode()) ? kUnsortedListStyle : kSortedListStyle;
  if (!reportList->Create("LISTBOX", "", style, GetClientRect(), this, kListId)) {
    delete reportList;
    reportList = nullptr;
    return;
  }
  // The lines hold no tab characters: the stop shows nowhere.
  reportList->SetTabStops({10});
  reportList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&g_fixedFont), 1);
  // The list's items are the report's rows, made only when they are read, so a report of any
  // size opens at once and only the lines in view are ever formatted.
  reportList->SetItemSource(&source_);
  layoutReady = true;
}

ReportWindow::~ReportWindow() {
  report_->Listen(nullptr);
  // The report goes with the window (unless a task still holds it).
  ReturnFreedMemorySoon();
}

void ReportWindow::SetBaseTitle(const std::string& title) {
  baseTitle_ = title;
  ShowTitle();
}

std::string ReportWindow::Title() const {
  std::string title = baseTitle_;
  // The order is named when it is not the one new reports get.
  const DisplayMode mode = report_->Mode();
  if (report_->Ordered() && mode != DisplayModeOf(g_settings.SortBy)) {
    static constexpr int kSuffixes[] = {IDS_SORTED_BY_PATH_SUFFIX, IDS_SORTED_BY_SIZE_SUFFIX,
                                        IDS_UNSORTED_SUFFIX, IDS_COMPACT_SUFFIX,
                                        IDS_LARGEST_FIRST_SUFFIX};
    title += LoadResString(kSuffixes[static_cast<int>(mode) - 1]);
  }
  if (report_->Stopped()) title += LoadResString(IDS_STOPPED_SUFFIX);
  return title;
}

void ReportWindow::ShowTitle() {
  SetWindowText(Title());
}

int ReportWindow::LineSource::ItemCount() const {
  return static_cast<int>(window_.lines_->Size());
}

std::string ReportWindow::LineSource::ItemText(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= window_.lines_->Size()) return {};
  return window_.lines_->At(static_cast<std::size_t>(index)).text;
}

void ReportWindow::RowsAdded() {
  if (syncPosted_ || !IsWindow(Handle())) return;
  syncPosted_ = PostMessage(kSyncListMessage);
}

void ReportWindow::SyncList() {
  syncPosted_ = false;
  const int count = static_cast<int>(report_->Rows().size());
  if (reportList == nullptr || count == notifiedCount_) return;
  // The list lays all its rows out again whenever it grows: while the walk runs it grows to a
  // few pages, which is all a user sees of it before the report's order arrives.
  if (notifiedCount_ >= static_cast<int>(kGrowingRows)) return;
  reportList->ItemsInserted(notifiedCount_, count - notifiedCount_);
  notifiedCount_ = count;
  reportList->Invalidate(false);
}

void ReportWindow::RowsOrdered() {
  // The mode may have changed with the order: the lines are read in the new one.
  lines_.emplace(*report_);
  syncPosted_ = false;
  notifiedCount_ = static_cast<int>(report_->Rows().size());
  ShowTitle();
  if (reportList == nullptr) return;
  reportList->ItemsChanged();
  reportList->Invalidate(false);
}

void ReportWindow::WalkEnded() {
  if (Menu* menu = GetSystemMenu())
    menu->EnableMenuItem(ID_VIEW_STOP_SCAN, MF_BYCOMMAND | MF_GRAYED);
  ShowTitle();
}

void ReportWindow::RequestStop() {
  if (report_->Walking()) stopRequested_ = true;
}

void ReportWindow::OnCopyPath() {
  RunLineCommand(*this, ID_LINE_COPY_PATH);
}

void ReportWindow::OnOpenFolder() {
  RunLineCommand(*this, ID_LINE_OPEN_FOLDER);
}

void ReportWindow::OnScanFolder() {
  RunLineCommand(*this, ID_LINE_SCAN_FOLDER);
}

LRESULT ReportWindow::OnSystemCommand(WPARAM command, LPARAM) {
  if ((command & 0xFFF0) == ID_VIEW_STOP_SCAN) {
    RequestStop();
    return 0;
  }
  return Default();
}

LRESULT ReportWindow::OnSyncList(WPARAM, LPARAM) {
  SyncList();
  return 0;
}

LRESULT ReportWindow::OnFrameMessage(WPARAM, LPARAM) {
  return DrawChildFrame(*this);
}

LRESULT ReportWindow::OnSize(WPARAM, LPARAM) {
  FitListToClientArea(*this, reportList, layoutReady);
  return Default();
}

}  // namespace mox
