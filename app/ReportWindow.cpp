// The report window: creation from the settings of the moment, layout of its list, and the
// lines the walk adds.
#include "app/ReportWindow.h"

#include "app/ChildListLayout.h"
#include "app/MainFrame.h"
#include "app/ReportListBox.h"
#include "app/SharedState.h"
#include "platform/graphics/DeviceContext.h"
#include "scan/DisplayMode.h"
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
// Posted to the window itself once lines have been added and the list not yet told.
constexpr UINT kSyncListMessage = WM_USER + 1;

int TextHeight(const Font& font, const char* text) {
  auto screen = DeviceContext::CreateScreenDC();
  screen->SelectObject(const_cast<Font*>(&font));
  return screen->GetTextExtent(text).cy;
}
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
    : lines_(!IsUnsortedMode(settings.SortBy)) {
  reportFont.CreateFontIndirect(settings.ReportFont);
  const int textHeight = TextHeight(reportFont, "Wj");

  fields_.displayMode = settings.SortBy;
  for (std::size_t i = 0; i < kMaskCount; ++i) fields_.masks[i] = settings.MaskText(i);
  fields_.maskBytes.fill(0);
  fields_.shownFileCount = 0;
  layoutReady = false;
  windowKind = kWindowKind;

  if (Create(nullptr, "Drives", kReportWindowStyle, MdiChildWindow::DefaultRect(), frame)) {
    ShowWindow(SW_SHOW);
  } else {
    MessageBeep();
  }
  itemHeight = textHeight + 2;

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
  // The list's items are the report's lines themselves, so a report of any size opens at
  // once and only the lines in view are ever read for drawing.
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

void ReportWindow::AppendLine(ReportLine line) {
  lines_.Add(std::move(line));
  // The list reads its lines on every pass of the message loop while a walk adds thousands
  // between two passes: they are put in order a slice at a time as they come, so that a
  // pass only draws.
  if (lines_.UnsettledCount() >= kSettleSlice) lines_.Settle();
  LinesAdded();
}

void ReportWindow::InsertLineAtTop(ReportLine line) {
  lines_.InsertAtTop(std::move(line));
  LinesAdded();
}

void ReportWindow::LinesAdded() {
  if (syncPosted_ || !IsWindow(Handle())) return;
  syncPosted_ = PostMessage(kSyncListMessage);
}

void ReportWindow::SyncList() {
  syncPosted_ = false;
  const int count = static_cast<int>(lines_.Size());
  if (reportList == nullptr || count == notifiedCount_) return;
  // In a sorted list the new lines may stand anywhere: the rows the list knows are redrawn
  // from the lines as they now are, and the new rows are added after them.
  reportList->ItemsInserted(notifiedCount_, count - notifiedCount_);
  notifiedCount_ = count;
  reportList->Invalidate(false);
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
