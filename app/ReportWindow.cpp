// The report window: creation from the settings of the moment, layout of its list, the
// directories the walk hands over and the order of the rows.
#include "app/ReportWindow.h"

#include "app/ChildListLayout.h"
#include "app/MainFrame.h"
#include "app/ReportListBox.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "scan/model/DisplayMode.h"
#include "scan/model/ReportOrder.h"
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

BEGIN_MESSAGE_MAP(ReportWindow, MdiChildWindow)
MapMessage(WM_SIZE, &ReportWindow::OnSize), MapMessage(kSyncListMessage, &ReportWindow::OnSyncList),
    MapMessage(WM_PAINT, &ReportWindow::OnFrameMessage),
    MapMessage(WM_NCPAINT, &ReportWindow::OnFrameMessage),
    MapMessage(WM_SETFOCUS, &ReportWindow::OnFrameMessage),
    MapMessage(WM_KILLFOCUS, &ReportWindow::OnFrameMessage),
    MapMessage(WM_ACTIVATE, &ReportWindow::OnFrameMessage),
    END_MESSAGE_MAP()

        ReportWindow::ReportWindow()
    : ReportWindow(g_settings, g_mainFrame) {}

ReportWindow::ReportWindow(const Settings& settings, MdiFrameWindow* frame)
    : walkModel_(std::make_shared<ReportModel>()),
      model_(walkModel_),
      lines_(*model_, rows_, settings.SortBy) {
  fields_.displayMode = settings.SortBy;
  fields_.counting = CountingOf(settings);
  for (std::size_t i = 0; i < kMaskCount; ++i) fields_.masks[i] = settings.MaskText(i);
  fields_.maskBytes.fill(0);
  fields_.shownFileCount = 0;
  CreateWindowAndList(settings, frame);
}

ReportWindow::ReportWindow(const Settings& settings, std::shared_ptr<const ReportFile> saved,
                           MdiFrameWindow* frame)
    // The model lives as long as the saved report that holds it.
    : model_(saved, &saved->Model()),
      rows_(saved->Rows()),
      lines_(*model_, rows_, saved->DisplayMode()) {
  fields_ = saved->Fields();
  notifiedCount_ = static_cast<int>(rows_.size());
  CreateWindowAndList(settings, frame);
}

void ReportWindow::CreateWindowAndList(const Settings& settings, MdiFrameWindow* frame) {
  reportFont.CreateFontIndirect(settings.ReportFont);
  layoutReady = false;
  windowKind = kWindowKind;

  if (Create(nullptr, "Drives", kReportWindowStyle, MdiChildWindow::DefaultRect(), frame)) {
    ShowWindow(SW_SHOW);
  } else {
    MessageBeep();
  }
  itemHeight = ListItemHeight(reportFont);

  reportList = new ReportListBox(*this, fields_.displayMode);
  reportList->SetAutoDelete(true);
  reportList->itemHeight = itemHeight;
  const std::uint32_t style =
      IsUnsortedMode(fields_.displayMode) ? kUnsortedListStyle : kSortedListStyle;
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

ReportWindow::~ReportWindow() = default;

int ReportWindow::LineSource::ItemCount() const {
  return static_cast<int>(lines_.Size());
}

std::string ReportWindow::LineSource::ItemText(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= lines_.Size()) return {};
  return lines_.At(static_cast<std::size_t>(index)).text;
}

void ReportWindow::DirectoryEntered(const DirectoryEntry& entry) {
  if (walkModel_) walkModel_->Enter(entry);
}

void ReportWindow::DirectoryFinished(const DirectoryRecord& record) {
  if (!walkModel_) return;
  walkModel_->Finish(record);
  rows_.push_back(LineRef::Own(record.index));
  RowsAdded();
}

void ReportWindow::RowsAdded() {
  if (syncPosted_ || !IsWindow(Handle())) return;
  syncPosted_ = PostMessage(kSyncListMessage);
}

void ReportWindow::SyncList() {
  syncPosted_ = false;
  const int count = static_cast<int>(rows_.size());
  if (reportList == nullptr || count == notifiedCount_) return;
  // The list lays all its rows out again whenever it grows: while the walk runs it grows to a
  // few pages, which is all a user sees of it before the report's order arrives.
  if (notifiedCount_ >= static_cast<int>(kGrowingRows)) return;
  reportList->ItemsInserted(notifiedCount_, count - notifiedCount_);
  notifiedCount_ = count;
  reportList->Invalidate(false);
}

void ReportWindow::SetOrder(std::vector<LineRef> rows) {
  rows_ = std::move(rows);
  syncPosted_ = false;
  notifiedCount_ = static_cast<int>(rows_.size());
  if (reportList == nullptr) return;
  reportList->ItemsChanged();
  reportList->Invalidate(false);
}

bool ReportWindow::OrderNow() {
  if (!walkModel_) return true;  // a saved report keeps the order of its file
  std::vector<LineRef> rows;
  try {
    OrderLines(*model_, fields_.displayMode, rows);
  } catch (const std::bad_alloc&) {
    return false;
  }
  SetOrder(std::move(rows));
  return true;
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
