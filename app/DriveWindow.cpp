// The drive window: creation, layout of its list and the entries it lists.
#include "app/DriveWindow.h"

#include <algorithm>

#include "app/ChildListLayout.h"
#include "app/DriveList.h"
#include "app/DriveListBox.h"
#include "app/ScanRun.h"
#include "app/SharedState.h"
#include "platform/graphics/SystemMetrics.h"
#include "widgets/ChildFrame.h"

namespace mox {

using namespace platform;

namespace {
// Child, visible, caption, system menu, sizing frame; no minimise or maximise box.
constexpr std::uint32_t kDriveWindowStyle = 0x50CC0000;
// Child, visible, border, vertical scroll bar, tab stops, strings, owner-draw variable,
// notify; not sorted, so "Path" stays last.
constexpr std::uint32_t kDriveListStyle = 0x50A000E1;
constexpr RECT kDriveWindowRect{2, 10, 100, 250};
constexpr int kNarrowestWidth = kDriveWindowRect.right - kDriveWindowRect.left;
}  // namespace

BEGIN_MESSAGE_MAP(DriveWindow, MdiChildWindow)
MapMessage(WM_CREATE, &DriveWindow::OnCreate), MapMessage(WM_SIZE, &DriveWindow::OnSize),
    MapNotify(LBN_DBLCLK, DriveWindow::kListId, &DriveWindow::OnDriveDoubleClick),
    MapMessage(DriveWindow::kStartScanMessage, &DriveWindow::OnStartScan),
    MapMessage(WM_PAINT, &DriveWindow::OnFrameMessage),
    MapMessage(WM_NCPAINT, &DriveWindow::OnFrameMessage),
    MapMessage(WM_SETFOCUS, &DriveWindow::OnSetFocus),
    MapMessage(WM_MDIACTIVATE, &DriveWindow::OnMdiActivate),
    MapMessage(WM_KILLFOCUS, &DriveWindow::OnFrameMessage),
    MapMessage(WM_ACTIVATE, &DriveWindow::OnFrameMessage),
    END_MESSAGE_MAP()

        DriveWindow::DriveWindow(MdiFrameWindow* frame, const std::string& mountTable) {
  if (Create(nullptr, "Drives", kDriveWindowStyle, kDriveWindowRect, frame)) {
    ShowWindow(SW_SHOW);
  } else {
    MessageBeep();
  }
  g_driveWindowHandle = Handle();

  driveList = new DriveListBox;
  driveList->SetAutoDelete(true);
  if (!driveList->Create("LISTBOX", "", kDriveListStyle, GetClientRect(), this, kListId)) {
    delete driveList;
    driveList = nullptr;
    return;
  }
  layoutReady = true;
  driveList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&g_driveFont), 1);
  for (const std::string& mountPoint : ListMountedFileSystems(mountTable))
    driveList->AddString(mountPoint);
  driveList->AddString(kPathEntry);
  driveList->ReadDriveSpaces();
  FitToEntries();
}

void DriveWindow::FitToEntries() {
  if (driveList == nullptr || !IsWindow(Handle())) return;
  const RECT window = GetWindowRect();
  const RECT client = GetClientRect();
  const int width = window.right - window.left, height = window.bottom - window.top;
  // The list fills the client area: room for its frame (an edge on each side) and, when its
  // entries are more than it shows, for its scroll bar, besides the labels.
  const int edge = GetSystemMetrics(SM_CXEDGE);
  const int frameWidth = width - client.right, frameHeight = height - client.bottom;
  const int entriesHeight = driveList->GetCount() * DriveListBox::kItemHeight;
  RECT area{};
  if (GetMDIFrame() != nullptr) platform::GetClientRect(GetMDIFrame()->MdiClientHandle(), &area);
  const int tallest = std::max(height, area.bottom - kDriveWindowRect.top);
  const int newHeight = std::clamp(frameHeight + 2 * edge + entriesHeight, height, tallest);
  const bool scrolls = entriesHeight > newHeight - frameHeight - 2 * edge;
  const int listWidth =
      2 * edge + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0) + driveList->WidthForWholeLabels();
  const int newWidth =
      std::max(width, std::clamp(frameWidth + listWidth, kNarrowestWidth, kWidestWidth));
  if (newWidth == width && newHeight == height) return;
  MoveWindow(kDriveWindowRect.left, kDriveWindowRect.top, newWidth, newHeight, true);
}

LRESULT DriveWindow::OnCreate(WPARAM, LPARAM) {
  return 0;
}

LRESULT DriveWindow::OnFrameMessage(WPARAM, LPARAM) {
  return DrawChildFrame(*this);
}

LRESULT DriveWindow::OnSetFocus(WPARAM, LPARAM) {
  const LRESULT result = DrawChildFrame(*this);
  FocusList();
  return result;
}

LRESULT DriveWindow::OnMdiActivate(WPARAM, LPARAM activated) {
  const LRESULT result = Default();
  if (HandleFromParam(activated) == Handle() && driveList != nullptr) {
    driveList->ReadDriveSpaces();
    FocusList();
  }
  return result;
}

void DriveWindow::FocusList() {
  // Hidden while a scan runs: the focus then stays where the run put it.
  if (driveList != nullptr && IsWindow(driveList->Handle()) && driveList->IsWindowVisible())
    driveList->SetFocus();
}

LRESULT DriveWindow::OnSize(WPARAM, LPARAM) {
  FitListToClientArea(*this, driveList, layoutReady);
  return Default();
}

std::vector<std::string> DriveWindow::Entries() const {
  std::vector<std::string> entries;
  if (driveList == nullptr) return entries;
  for (int i = 0; i < driveList->GetCount(); ++i) entries.push_back(driveList->GetText(i));
  return entries;
}

void DriveWindow::OnDriveDoubleClick() {
  if (!scanPosted_) scanPosted_ = PostMessage(kStartScanMessage);
}

void DriveWindow::OnStartScan() {
  scanPosted_ = false;
  RunScan(*this);  // nothing of this window is touched after it
}

}  // namespace mox
