// Command 104 (Ctrl+E, "&Preferences...", the bar's first button): the preferences dialog over
// the main frame with the focus on its tab strip; Escape drops a change; new report windows
// take the font and sort order confirmed there while open ones keep theirs; the tab-key hook
// lives from start-up to exit.
#include "AppTestSupport.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "platform/dialogs/Controls.h"
#include "resources/resource.h"
#include "settings/PreferencesDialog.h"
#include "settings/TabTitle.h"
#include "widgets/ButtonBar.h"

namespace mox::app_test {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;
using platform::ScopedModalScript;

class PreferencesCommandTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
    ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  }
  static void Click(platform::Dialog* dialog, int id) {
    dynamic_cast<platform::ButtonControl*>(dialog->GetDlgItem(id))->Click();
  }
};

TEST_F(PreferencesCommandTest, CtrlEOpensThePreferencesOverTheFrameAndEscapeDropsAChange) {
  g_settings.SetMaskText(1, ".tmp");
  int runs = 0;
  ScopedModalScript preferences([&](const ModalRequest& request) {
    ++runs;
    EXPECT_EQ(request.kind, ModalKind::Dialog);
    EXPECT_EQ(request.caption, "MoxTALLY Preferences");
    EXPECT_EQ(request.owner, g_mainFrame);
    auto* dialog = static_cast<PreferencesDialog*>(request.dialog);
    EXPECT_TRUE(ShowAndActivate(dialog));
    EXPECT_EQ(platform::Window::GetFocus(), dialog->Title());
    KeyClick(Qt::Key_M);
    KeyClick(Qt::Key_2, Qt::AltModifier);
    TypeText("x");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_MASK2), ".tmpx");
    KeyClick(Qt::Key_Escape);
    EXPECT_TRUE(dialog->HasEnded());
    return ModalAnswer(IDOK);  // not used: the dialog has ended itself
  });
  KeyClick(Qt::Key_E, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(g_settings.MaskText(1), ".tmp");
  // The menu item's command runs it too, and so does the first button of the bar.
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_OPTIONS_PREFERENCES, 0);
  EXPECT_EQ(runs, 2);
  ASSERT_NE(g_buttonBar, nullptr);
  const BarButton* preferencesButton = nullptr;  // the leftmost, added fourth
  for (const auto& button : g_buttonBar->Buttons())
    if (button->command == ID_OPTIONS_PREFERENCES) preferencesButton = button.get();
  ASSERT_NE(preferencesButton, nullptr);
  const platform::RECT& r = preferencesButton->rect;
  MouseClick(g_buttonBar, platform::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  ProcessEvents();
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreferencesCommandTest, NewReportWindowsTakeTheNewFontAndSortOrderOpenOnesKeepTheirs) {
  auto* before = new ReportWindow(g_settings, g_mainFrame);
  ProcessEvents();
  ScopedModalScript preferences([&](const ModalRequest& request) {
    if (request.kind == ModalKind::ChooseFont) {
      request.font->SetFaceName("Liberation Serif");
      return ModalAnswer(IDOK);
    }
    Click(request.dialog, IDC_SORT_BY_SIZE);
    Click(request.dialog, IDC_CHOOSE_FONT);
    Click(request.dialog, IDOK);
    return ModalAnswer(IDOK);
  });
  g_mainFrame->SendMessage(platform::WM_COMMAND, ID_OPTIONS_PREFERENCES, 0);
  auto* after = new ReportWindow(g_settings, g_mainFrame);
  ProcessEvents();
  EXPECT_EQ(after->GetReport().Mode(), DisplayMode::BySize);
  EXPECT_EQ(after->reportFont.GetLogFont().FaceName(), "Liberation Serif");
  EXPECT_EQ(before->GetReport().Mode(), DisplayMode::ByPath);
  EXPECT_EQ(before->reportFont.GetLogFont().FaceName(), "Courier New");
}

// The child that was active before the dialog is active again after it, with the focus back
// in its list: the report commands that follow act on it.
TEST_F(PreferencesCommandTest, TheActiveChildIsActiveAgainAfterTheDialog) {
  auto* report = new ReportWindow(g_settings, g_mainFrame);
  ProcessEvents();
  g_mainFrame->MDIActivate(report);
  report->reportList->SetFocus();
  ProcessEvents();
  ASSERT_EQ(g_mainFrame->MDIGetActive(), report);
  ScopedModalScript preferences([&](const ModalRequest& request) {
    EXPECT_TRUE(ShowAndActivate(request.dialog));
    KeyClick(Qt::Key_Escape);
    return ModalAnswer(IDOK);
  });
  KeyClick(Qt::Key_E, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_TRUE(WaitUntil([&] { return platform::Window::GetFocus() == report->reportList; }));
  EXPECT_EQ(g_mainFrame->MDIGetActive(), report);
  EXPECT_EQ(g_mainFrame->ActiveReportWindow(), report);
}

// Start-up installs the tab-key hook and exit removes it: Ctrl+Tab switches the tabs of a
// tabbed dialog only in between.
TEST_F(PreferencesCommandTest, TheTabKeyHookLivesFromStartUpToExit) {
  auto ctrlTabMoves = [this] {
    Settings settings = DefaultSettings();
    PreferencesDialog dialog(nullptr, settings, nullptr);
    EXPECT_TRUE(dialog.Create());
    EXPECT_TRUE(ShowAndActivate(&dialog));
    KeyClick(Qt::Key_Tab, Qt::ControlModifier);
    return dialog.CurrentTab() == 1;
  };
  EXPECT_TRUE(ctrlTabMoves());
  StopApp();
  EXPECT_FALSE(ctrlTabMoves());
}

}  // namespace
}  // namespace mox::app_test
