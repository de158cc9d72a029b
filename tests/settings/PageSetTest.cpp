// Dialog template pages: controls land inside the placeholder in the host dialog's units
// and font (whatever font the page template names), hidden until their page is shown, after
// the placeholder in the tab order; showing enables, hiding disables, and what was typed
// survives; missing, damaged and empty templates are refused.
#include <gtest/gtest.h>

#include "GuiTestHarness.h"
#include "RawTemplates.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Dialog.h"
#include "settings/PageSet.h"

namespace mox {
namespace {

using namespace platform;
using settings_test::RawDialogTemplate;
using settings_test::RawItem;
using settings_test::ResourcesWithDialogs;

constexpr int kPlaceholder = 1031;
constexpr int kEditA = 200;
constexpr int kCheckA = 201;
constexpr int kButtonB = 300;

DialogTemplate HostTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 215;
  t.cy = 148;
  t.caption = "Host";
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  DialogItemTemplate placeholder;
  placeholder.className = "BUTTON";
  placeholder.style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
  placeholder.id = kPlaceholder;
  placeholder.x = 8;
  placeholder.y = 2;
  placeholder.cx = 196;
  placeholder.cy = 118;
  DialogItemTemplate ok;
  ok.className = "BUTTON";
  ok.text = "OK";
  ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  ok.id = IDOK;
  ok.x = 97;
  ok.y = 130;
  ok.cx = 50;
  ok.cy = 14;
  t.items = {ok, placeholder};
  return t;
}

class PageSetTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Page A names a font of its own, which has no effect; its check box starts disabled.
    resources = ResourcesWithDialogs({
        {"PAGE-A",
         RawDialogTemplate({{0x81, "", "", WS_BORDER | WS_TABSTOP, 10, 12, 50, 12, kEditA},
                            {0x80, "", "Check", BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 10, 30,
                             60, 12, kCheckA}},
                           "Courier New", 20)},
        {"PAGE-B", RawDialogTemplate({{0, "button", "Press", WS_TABSTOP, 4, 4, 40, 14, kButtonB}})},
        {"EMPTY", RawDialogTemplate({})},
        {"DAMAGED", {0x40, 0, 0, 0x80, 0, 0, 0, 0, 5, 0}},
    });
    host = std::make_unique<Dialog>(HostTemplate());
    ASSERT_TRUE(host->Create());
    ASSERT_TRUE(ShowAndActivate(host.get()));
    set = CreatePageSet(host->Handle(), kPlaceholder);
  }
  void TearDown() override {
    if (set) FreePageSet(*set);
    host.reset();
    GuiTest::TearDown();
  }

  int Add(const std::string& name, int id, int flags = kCreatePageControlsAtOnce) {
    PageRecord record;
    record.instance = &resources;
    record.templateName = name;
    record.pageId = id;
    record.flags = flags;
    return AddPage(*set, record);
  }
  Window* Item(int id) const { return host->GetDlgItem(id); }
  bool Visible(int id) const {
    Window* w = Item(id);
    return w != nullptr && (w->GetStyle() & WS_VISIBLE) != 0;
  }
  RECT InHost(int id) const {
    RECT r = Item(id)->GetWindowRect();
    host->ScreenToClient(&r);
    return r;
  }

  ResourceFile resources;
  std::unique_ptr<Dialog> host;
  std::unique_ptr<PageSet> set;
};

TEST_F(PageSetTest, ControlsLandInThePlaceholderInTheHostsUnitsAndFontHiddenUntilShown) {
  ASSERT_EQ(Add("PAGE-A", 0), 1);
  ASSERT_EQ(Add("PAGE-B", 1), 2);
  ASSERT_NE(Item(kEditA), nullptr);
  EXPECT_FALSE(Visible(kEditA));
  EXPECT_FALSE(Visible(kButtonB));

  // Position: the placeholder's corner plus the item's place in the host's dialog units.
  const RECT origin = InHost(kPlaceholder);
  RECT units{10, 12, 50, 12};
  host->MapDialogRect(&units);
  const RECT edit = InHost(kEditA);
  EXPECT_EQ(edit.left, origin.left + units.left);
  EXPECT_EQ(edit.top, origin.top + units.top);
  EXPECT_EQ(edit.right - edit.left, units.right);
  EXPECT_EQ(edit.bottom - edit.top, units.bottom);
  // The host's font, not the one page A names.
  EXPECT_EQ(Item(kEditA)->SendMessage(WM_GETFONT), host->SendMessage(WM_GETFONT));
  // A class given by name works as one given by atom.
  EXPECT_EQ(Item(kButtonB)->GetWindowText(), "Press");

  // Each page follows the placeholder in the tab order, the page added last first.
  std::vector<Window*> order = host->Children();
  auto at = [&](int id) { return std::find(order.begin(), order.end(), Item(id)) - order.begin(); };
  EXPECT_EQ(at(kButtonB), at(kPlaceholder) + 1);
  EXPECT_EQ(at(kEditA), at(kButtonB) + 1);
  EXPECT_EQ(at(kCheckA), at(kEditA) + 1);

  // Shown: visible and enabled, also the control its template disabled.
  EXPECT_TRUE(ShowPage(*set, 0));
  EXPECT_TRUE(Visible(kEditA));
  EXPECT_TRUE(Item(kCheckA)->IsWindowEnabled());
  EXPECT_FALSE(Visible(kButtonB));
}

TEST_F(PageSetTest, SwitchingHidesAndDisablesAndWhatWasTypedSurvives) {
  ASSERT_EQ(Add("PAGE-A", 0), 1);
  ASSERT_EQ(Add("PAGE-B", 1), 2);
  ASSERT_TRUE(ShowPage(*set, 0));
  Item(kEditA)->SetWindowText("typed");

  ASSERT_TRUE(ShowPage(*set, 1));
  EXPECT_FALSE(Visible(kEditA));
  EXPECT_FALSE(Item(kEditA)->IsWindowEnabled());
  EXPECT_TRUE(Visible(kButtonB));

  // The page already shown: nothing is hidden or shown again.
  Item(kButtonB)->ShowWindow(SW_HIDE);
  EXPECT_TRUE(ShowPage(*set, 1));
  EXPECT_FALSE(Visible(kButtonB));

  ASSERT_TRUE(ShowPage(*set, 0));
  EXPECT_EQ(Item(kEditA)->GetWindowText(), "typed");
}

TEST_F(PageSetTest, ControlsOfAPageAddedWithoutCreationAreMadeWhenFirstShown) {
  ASSERT_EQ(Add("PAGE-B", 4, 0), 1);
  EXPECT_EQ(Item(kButtonB), nullptr);
  ASSERT_TRUE(ShowPage(*set, 4));
  EXPECT_TRUE(Visible(kButtonB));
}

TEST_F(PageSetTest, MissingDamagedAndEmptyTemplatesAreRefused) {
  EXPECT_EQ(Add("NO-SUCH-PAGE", 0), 0);
  EXPECT_EQ(Add("DAMAGED", 0), 0);
  EXPECT_EQ(Add("EMPTY", 0), 0);  // creation asked for at once
  EXPECT_TRUE(set->pages.empty());

  // Without creation at once an empty template is added, but its page cannot be shown.
  ASSERT_EQ(Add("EMPTY", 1, 0), 1);
  EXPECT_FALSE(ShowPage(*set, 1));
  // Nor can a page that is not there; neither keeps a real page from being shown after.
  EXPECT_FALSE(ShowPage(*set, 7));
  ASSERT_EQ(Add("PAGE-B", 2), 2);
  EXPECT_TRUE(ShowPage(*set, 2));
  EXPECT_TRUE(Visible(kButtonB));
}

TEST_F(PageSetTest, FreeingTheSetDestroysEveryControl) {
  ASSERT_EQ(Add("PAGE-A", 0), 1);
  ASSERT_TRUE(ShowPage(*set, 0));
  const std::size_t withPage = host->Children().size();
  FreePageSet(*set);
  EXPECT_EQ(host->Children().size(), withPage - 2);
  EXPECT_EQ(Item(kEditA), nullptr);
  EXPECT_TRUE(set->pages.empty());
  EXPECT_EQ(set->currentPage, -1);
}

}  // namespace
}  // namespace mox
