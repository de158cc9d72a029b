// The tabbed dialog engine: set-up (layout, growth, pages, TabTitle), tab selection by the
// mouse and the keyboard, and the end of the dialog. The painting is in TabStripPaint.cpp.
#include "settings/TabDialog.h"

#include <algorithm>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/windowing/WindowDC.h"
#include "settings/TabDialogRegistry.h"
#include "settings/TabLayout.h"
#include "settings/TabTitle.h"

namespace mox {

using namespace platform;

namespace {

// Where the TabTitle starts, before the first paint moves it over the selected tab.
constexpr RECT kFirstTitleRect{20, 20, 70, 40};

Font* FontOf(LRESULT answer) {
  auto* object = reinterpret_cast<GdiObject*>(answer);
  return object != nullptr && object->Type() == GdiObjectType::Font ? static_cast<Font*>(object)
                                                                    : nullptr;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(TabDialog, Dialog)
  MapMessage(WM_PAINT, &TabDialog::OnPaint),
  MapMessage(WM_LBUTTONDOWN, &TabDialog::OnLButtonDown),
END_MESSAGE_MAP()
    // clang-format on

    TabDialog::TabDialog(const ResourceId& templateId, Window* parent, int initialTab,
                         bool tabsOnly)
    : Dialog(templateId, parent), currentTab_(initialTab), tabsOnly_(tabsOnly) {}

TabDialog::TabDialog(DialogTemplate dialogTemplate, Window* parent, int initialTab, bool tabsOnly)
    : Dialog(std::move(dialogTemplate), parent), currentTab_(initialTab), tabsOnly_(tabsOnly) {}

TabDialog::~TabDialog() {
  LeaveRegistry();
  // The page controls and the window go while the dialog is still whole: the focus moves
  // as they go, and the TabTitle tells its owner.
  if (pageSet_) FreePageSet(*pageSet_);
  DestroyFromDestructor();
}

void TabDialog::SetPages(std::vector<std::string> tabNames, std::vector<std::string> pageTemplates,
                         int hostId, int initialTab) {
  strip_.rowShift = kTabRowShift;
  tabNames_ = std::move(tabNames);
  pageTemplates_ = std::move(pageTemplates);
  // One template name per tab: missing names are tabs without a page.
  pageTemplates_.resize(tabNames_.size());
  hostId_ = hostId;
  if (initialTab != -1) currentTab_ = initialTab;
}

TabTitle* TabDialog::Title() const {
  return dynamic_cast<TabTitle*>(Window::FromHandle(title_));
}

void TabDialog::LeaveRegistry() {
  if (registeredAs_ == nullptr) return;
  // By the handle it entered with: the window may be gone already.
  UnregisterTabDialog(registeredAs_);
  registeredAs_ = nullptr;
}

// ---- set-up ----------------------------------------------------------------------------

bool TabDialog::OnInitDialog() {
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  LeaveRegistry();
  RegisterTabDialog(Handle(), this);
  registeredAs_ = Handle();
  strip_.rowStarts.clear();
  strip_.tabWidth = 0;
  strip_.rowCount = 1;
  previousTab_ = -1;
  const int tabCount = static_cast<int>(tabNames_.size());
  if (currentTab_ < 0 || currentTab_ >= tabCount) currentTab_ = 0;

  Dialog::OnInitDialog();

  if (TabTitle* title = TabTitle::Create(this, kFirstTitleRect)) title_ = title->Handle();

  Window* placeholder = GetDlgItem(hostId_);
  if (placeholder != nullptr) {
    placeholder->ShowWindow(SW_HIDE);
    if (title_ != nullptr) placeholder->SetWindowPos(title_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  Font* dialogFont = FontOf(SendMessage(WM_GETFONT));

  // The page area from the placeholder's window rectangle, counted from the dialog's window
  // left and from the bottom of its caption.
  const RECT dialogWindow = GetWindowRect();
  RECT page = placeholder != nullptr ? placeholder->GetWindowRect() : RECT{};
  const int groupWidth = page.right - page.left;
  page.left -= dialogWindow.left;
  page.right -= dialogWindow.left;
  page.top -= dialogWindow.top + captionHeight;
  page.bottom -= dialogWindow.top + captionHeight;
  strip_.pageRect = page;

  // The metrics of the dialog font: "y" gives the gap between tabs and the text height.
  int widestLabel = 0;
  {
    ClientDC dc(this);
    Font* oldFont = dialogFont != nullptr ? dc.SelectObject(dialogFont) : nullptr;
    const SIZE y = dc.GetTextExtent("y");
    strip_.gapWidth = y.cx;
    strip_.rowHeight = y.cy;
    for (const std::string& label : tabNames_)
      widestLabel = std::max(widestLabel, static_cast<int>(dc.GetTextExtent(label).cx));
    if (oldFont != nullptr) dc.SelectObject(oldFont);
  }
  const TabRows rows = LayOutTabRows(tabCount, widestLabel, strip_.gapWidth, groupWidth);
  strip_.tabsPerRow = rows.tabsPerRow;
  strip_.rowCount = rows.rowCount;
  strip_.rowStarts = rows.rowStarts;
  strip_.tabWidth = rows.tabWidth;

  // Grow the dialog by the strip and move every control down to make room.
  const int stripHeight = TabStripHeight(strip_.rowHeight, strip_.rowCount);
  const RECT grown =
      GrownDialogRect(dialogWindow, stripHeight, strip_.rowCount, GetSystemMetrics(SM_CYSCREEN));
  MoveWindow(grown, true);
  const RECT moved = GetWindowRect();
  for (Window* child : Children()) {
    const RECT r = child->GetWindowRect();
    child->MoveWindow(r.left - moved.left, r.top - (moved.top + captionHeight) + stripHeight,
                      r.right - r.left, r.bottom - r.top, true);
  }
  ShowWindow(SW_SHOWNORMAL);
  strip_.pageRect.top += stripHeight;
  strip_.pageRect.bottom += stripHeight;

  // One page per tab; the initial tab's page is shown and its row stands next to the page.
  pageSet_ = CreatePageSet(Handle(), hostId_);
  const ResourceFile* resources =
      pageResources_ != nullptr ? pageResources_ : &ResourceFile::Program();
  for (std::size_t j = 0; j < pageTemplates_.size(); ++j) {
    if (pageTemplates_[j].empty()) continue;
    if (tabsOnly_ && j > 0) break;
    PageRecord record;
    record.instance = resources;
    record.templateName = pageTemplates_[j];
    record.pageId = static_cast<int>(j);
    record.flags = kCreatePageControlsAtOnce;
    AddPage(*pageSet_, record);
  }
  ShowPage(*pageSet_, tabsOnly_ ? 0 : currentTab_);
  BringSelectedRowToFront();
  if (placeholder != nullptr) placeholder->ShowWindow(SW_HIDE);

  if (Window* title = Title()) title->SetFocus();
  if (currentTab_ < tabCount) OnTabSelected(currentTab_, tabNames_[currentTab_]);
  return false;
}

// ---- tab selection ---------------------------------------------------------------------

void TabDialog::OnLButtonDown(UINT, POINT point) {
  const std::size_t tabCount = tabNames_.size();
  for (std::size_t i = 0; i < tabCount && i < strip_.tabRects.size(); ++i) {
    const RECT& hit = strip_.tabRects[i];
    if (point.x < hit.left || point.x >= hit.right || point.y < hit.top || point.y >= hit.bottom)
      continue;
    const int tab = strip_.drawnTabIndex[i];
    if (tab == currentTab_) return;
    if (!tabsOnly_ && pageSet_) ShowPage(*pageSet_, tab);
    previousTab_ = currentTab_;
    currentTab_ = tab;
    FinishSelection();
    return;
  }
}

void TabDialog::ShowSelectedTab() {
  if (previousTab_ == currentTab_) return;
  if (!tabsOnly_ && pageSet_) ShowPage(*pageSet_, currentTab_);
  FinishSelection();
}

void TabDialog::BringSelectedRowToFront() {
  std::vector<int>& starts = strip_.rowStarts;
  const int rowCount = std::min<int>(strip_.rowCount, static_cast<int>(starts.size()));
  for (int r = 0; r < rowCount; ++r) {
    if (starts[r] <= currentTab_ && currentTab_ < starts[r] + strip_.tabsPerRow) {
      // The rows in front of the selected one go to the back, in their order.
      std::rotate(starts.begin(), starts.begin() + r, starts.begin() + rowCount);
      return;
    }
  }
}

void TabDialog::FinishSelection() {
  BringSelectedRowToFront();
  if (previousTab_ >= 0 && previousTab_ < static_cast<int>(tabNames_.size()))
    OnTabDeselected(previousTab_, tabNames_[previousTab_]);
  const RECT& page = strip_.pageRect;
  const RECT strip{page.left - 8, page.top - (strip_.rowHeight + 6) * strip_.rowCount, 3000,
                   tabsOnly_ ? page.top + 6 : page.bottom + 8};
  InvalidateRect(&strip, true);
  if (Window* title = Title()) title->SetFocus();
  if (currentTab_ >= 0 && currentTab_ < static_cast<int>(tabNames_.size()))
    OnTabSelected(currentTab_, tabNames_[currentTab_]);
}

void TabDialog::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabNames_.size())) return;
  previousTab_ = currentTab_;
  currentTab_ = index;
  ShowSelectedTab();
}

void TabDialog::NextTab() {
  const int tabCount = static_cast<int>(tabNames_.size());
  if (tabCount == 0) return;
  SelectTab(currentTab_ + 1 >= tabCount ? 0 : currentTab_ + 1);
}

void TabDialog::PreviousTab() {
  const int tabCount = static_cast<int>(tabNames_.size());
  if (tabCount == 0) return;
  SelectTab(currentTab_ - 1 < 0 ? tabCount - 1 : currentTab_ - 1);
}

void TabDialog::OnTabSelected(int, const std::string&) {}
void TabDialog::OnTabDeselected(int, const std::string&) {}

// ---- the end ---------------------------------------------------------------------------

void TabDialog::OnOK() {
  LeaveRegistry();
  if (currentTab_ >= 0 && currentTab_ < static_cast<int>(tabNames_.size()))
    OnTabDeselected(currentTab_, tabNames_[currentTab_]);
  if (pageSet_) FreePageSet(*pageSet_);
  Dialog::OnOK();
}

void TabDialog::OnCancel() {
  LeaveRegistry();
  if (pageSet_) FreePageSet(*pageSet_);
  Dialog::OnCancel();
}

}  // namespace mox
