// TabDialog: the base of modal tabbed dialogs. The derived dialog's template holds a
// placeholder group box that marks where the pages go; in its OnInitDialog the derived
// dialog hands over the tab labels and a parallel list of page template names (SetPages)
// and then runs TabDialog's OnInitDialog, which
// - measures the labels and lays the tabs out in rows above the placeholder, stretched to
//   its width (TabLayout.h), grows the dialog by the strip's height and moves every control
//   down to make room;
// - builds one page per tab from its dialog template (PageSet.h) and shows the page of the
//   selected tab;
// - puts the TabTitle, a small focusable control, over the selected tab's label: it carries
//   the keyboard focus of the tab strip and draws its focus mark.
// Tabs change on mouse clicks and, through the tab-key hook (TabKeyHook.h), on Ctrl+Tab,
// Ctrl+Shift+Tab, and the arrows and first letters while the TabTitle has the focus; the
// derived dialog hears of each change through OnTabSelected and OnTabDeselected. Painting
// (TabStripPaint.cpp) draws the tabs and the page frame straight onto the dialog and
// rebuilds the hit rectangles of the tabs.
//
// A tabbed dialog is in the TabDialogRegistry from the start of its set-up to its OnOK or
// OnCancel; the keyboard hook finds the active one there. Relies on platform/dialogs and
// platform/windowing only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/Dialog.h"
#include "settings/PageSet.h"

namespace mox {

class TabTitle;

// The layout and paint state of the tab strip, in pixels and dialog client coordinates.
struct TabStrip {
  int tabWidth = 0;           // width of every tab's label area
  int gapWidth = 0;           // width of "y" in the dialog font: the gap between two tabs
  int tabsPerRow = 0;         // tabs in a full row
  int rowCount = 1;           // rows of tabs
  int rowHeight = 0;          // the text height during set-up, the text height + 3 once painted
  int rowShift = 0;           // horizontal shift of each further row
  platform::RECT pageRect{};  // the page area: the placeholder's rectangle after set-up
  // The first tab of the row drawn at each position; position 0 is the row next to the page.
  std::vector<int> rowStarts;
  // Set by every paint: the hit rectangle of each tab drawn, in drawing order, with the tab
  // it belongs to; the label of the selected tab and the top of its text.
  std::vector<platform::RECT> tabRects;
  std::vector<int> drawnTabIndex;
  std::string currentTitle;
  int selectedLabelTop = 0;
};

class TabDialog : public platform::Dialog {
 public:
  // With tabsOnly, only the first page is built and tab changes never switch pages.
  TabDialog(const platform::ResourceId& templateId, platform::Window* parent, int initialTab,
            bool tabsOnly);
  TabDialog(platform::DialogTemplate dialogTemplate, platform::Window* parent, int initialTab,
            bool tabsOnly);
  ~TabDialog() override;

  // The labels, and one page template name per tab (empty: no page for that tab), the
  // placeholder's control id, and the initial tab unless it is -1. Called by the derived
  // dialog's OnInitDialog before it runs TabDialog's.
  void SetPages(std::vector<std::string> tabNames, std::vector<std::string> pageTemplates,
                int hostId, int initialTab);
  // The resources the page templates come from (the program's own unless set).
  void SetPageResources(const platform::ResourceFile* resources) { pageResources_ = resources; }

  // The keyboard's tab changes: the next tab (after the last, the first), the previous one
  // (before the first, the last), or a given one.
  void NextTab();
  void PreviousTab();
  void SelectTab(int index);

  int CurrentTab() const { return currentTab_; }
  int PreviousTabIndex() const { return previousTab_; }
  bool TitleHasFocus() const { return titleHasFocus_; }
  bool TabsOnly() const { return tabsOnly_; }
  const std::vector<std::string>& TabNames() const { return tabNames_; }
  const TabStrip& Strip() const { return strip_; }
  // The TabTitle, while its window exists.
  TabTitle* Title() const;
  // The dialog's pages, between set-up and OnOK or OnCancel.
  PageSet* Pages() const { return pageSet_.get(); }

 protected:
  DECLARE_MESSAGE_MAP()

  // Lays the strip out, builds the pages, shows the initial tab's page and gives the focus
  // to the TabTitle; returns false, as the focus is placed.
  bool OnInitDialog() override;
  // Leaves the registry, tells the selected tab it is deselected, destroys the pages and
  // ends the dialog with IDOK. A derived dialog reads its page controls before this.
  void OnOK() override;
  // Leaves the registry, destroys the pages and ends the dialog with IDCANCEL.
  void OnCancel() override;

  // After a tab has become the selected one; and when a tab stops being the selected one
  // (also for the selected tab when the dialog ends with OK). Nothing here.
  virtual void OnTabSelected(int index, const std::string& label);
  virtual void OnTabDeselected(int index, const std::string& label);

 private:
  friend class TabTitle;

  platform::LRESULT OnPaint(platform::WPARAM, platform::LPARAM);
  void OnLButtonDown(platform::UINT flags, platform::POINT point);
  // The keyboard path of a tab change: previousTab_ and currentTab_ are already set.
  void ShowSelectedTab();
  // What every tab change ends with: the selected tab's row to the front, the
  // notifications, the strip repainted and the focus on the TabTitle.
  void FinishSelection();
  void BringSelectedRowToFront();
  void LeaveRegistry();
  void SetTitleHasFocus(bool focused) { titleHasFocus_ = focused; }

  // The paint's parts (TabStripPaint.cpp).
  struct PaintGeometry;
  void DrawTabOutline(platform::DeviceContext& dc, const PaintGeometry& g, int left, int right,
                      int labelTop, bool selected, bool lastPartial, bool rowEnd, int position,
                      int rowEndX) const;
  void DrawPageFrame(platform::DeviceContext& dc, const PaintGeometry& g) const;

  std::vector<std::string> tabNames_;
  std::vector<std::string> pageTemplates_;
  int previousTab_ = -1;
  int currentTab_ = 0;
  bool titleHasFocus_ = false;
  bool tabsOnly_ = false;
  int hostId_ = 0;
  std::unique_ptr<PageSet> pageSet_;
  const platform::ResourceFile* pageResources_ = nullptr;
  TabStrip strip_;
  platform::HWND title_ = nullptr;
  platform::HWND registeredAs_ = nullptr;  // the handle it is in the registry under
};

}  // namespace mox
