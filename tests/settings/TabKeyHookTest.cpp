// The tab-key hook, key by key through Qt's real event path, in a tabbed dialog with the
// preferences' tabs and pages: Ctrl+Tab and Ctrl+Shift+Tab anywhere in it, arrows and first
// letters only while the TabTitle has the focus; auto-repeats, Alt, Enter and Escape passed
// on; nothing while another window is active, the toolkit's own included, or once the hook
// is removed.
#include <gtest/gtest.h>

#include "TabDialogTestSupport.h"
#include "platform/dialogs/Controls.h"
#include "platform/resources/WinStyles.h"
#include "settings/TabKeyHook.h"

namespace mox {
namespace {

using namespace platform;

// Keys that the tab-key hook passes on reach this hook, installed before it.
std::vector<int> g_passedOn;
// Bit 31 of a keyboard hook's flags is set when the key goes up, so only presses are recorded.
// Returning 0 lets the key continue to its window.
LRESULT RecordPassedOn(int, WPARAM virtualKey, LPARAM flags) {
  if (!(flags & (LPARAM{1} << 31))) g_passedOn.push_back(static_cast<int>(virtualKey));
  return 0;
}

// Translates the Qt key a test sends into the virtual key the hooks see. Qt reports Shift+Tab as a
// key of its own, Key_Backtab, but both forms are VK_TAB to a hook. Letters map by offset: Key_M
// is 12 after Key_A, which gives 'M'.
int VirtualKeyOf(Qt::Key key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      // 0 matches no recorded key, so an unmapped key would look swallowed; a new case with
      // another key needs an entry above.
      return 0;
  }
}

class TabKeyHookTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    g_passedOn.clear();
    // The hook installed last is called first, so this order puts the recorder behind the tab-key
    // hook. Swapped, it would see the swallowed keys too.
    recorder = SetWindowsHookEx(WH_KEYBOARD, &RecordPassedOn, nullptr, GetCurrentThreadId());
    InstallTabKeyHook();
    dialog = std::make_unique<settings_test::RecordingTabDialog>();
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(ShowAndActivate(dialog.get()));
    ASSERT_EQ(Window::GetFocus(), dialog->Title());
  }
  // Undoes SetUp in reverse: the dialog goes while both hooks are still in place, then the newer
  // hook, then the recorder.
  void TearDown() override {
    dialog.reset();
    RemoveTabKeyHook();
    UnhookWindowsHookEx(recorder);
    GuiTest::TearDown();
  }
  // Selects the page before setting the focus, since controls of unselected pages are hidden.
  // IDC_FONT_NAME is looked for on tab 2 and any other id on tab 3, so only controls of those two
  // pages will do. A failed ASSERT here leaves this helper, not the calling test.
  void FocusControl(int id) {
    dialog->SelectTab(id == IDC_FONT_NAME ? 2 : 3);
    dialog->GetDlgItem(id)->SetFocus();
    ASSERT_EQ(Window::GetFocus(), dialog->GetDlgItem(id));
  }

  std::unique_ptr<settings_test::RecordingTabDialog> dialog;
  HHOOK recorder = nullptr;
};

TEST_F(TabKeyHookTest, KeysOfTheTabStripWhileTheTitleHasTheFocus) {
  struct Case {
    const char* what;
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int to;
    bool swallowed;
  };
  // An unchanged tab does not tell whether the key was taken: G on General and X on Sort both stay
  // put, but only G is swallowed. Hence the separate column.
  const Case cases[] = {
      {"Ctrl+Tab", 0, Qt::Key_Tab, Qt::ControlModifier, 1, true},
      {"Ctrl+Tab wraps", 3, Qt::Key_Tab, Qt::ControlModifier, 0, true},
      {"Ctrl+Shift+Tab", 2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, true},
      {"Ctrl+Shift+Tab wraps", 0, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3,
       true},
      {"Right", 1, Qt::Key_Right, Qt::NoModifier, 2, true},
      {"Down", 3, Qt::Key_Down, Qt::NoModifier, 0, true},
      {"Left", 0, Qt::Key_Left, Qt::NoModifier, 3, true},
      {"Up", 2, Qt::Key_Up, Qt::NoModifier, 1, true},
      {"m", 0, Qt::Key_M, Qt::NoModifier, 3, true},
      {"Shift+M", 1, Qt::Key_M, Qt::ShiftModifier, 3, true},
      {"f", 3, Qt::Key_F, Qt::NoModifier, 2, true},
      {"g on General: no other label, swallowed", 0, Qt::Key_G, Qt::NoModifier, 0, true},
      {"x: no label", 1, Qt::Key_X, Qt::NoModifier, 1, false},
      {"Ctrl+M", 0, Qt::Key_M, Qt::ControlModifier, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from its own tab, so the result of the previous one does not carry over.
    dialog->SelectTab(c.from);
    ASSERT_EQ(Window::GetFocus(), dialog->Title());
    g_passedOn.clear();
    KeyClick(c.key, c.modifiers);
    EXPECT_EQ(dialog->CurrentTab(), c.to);
    // Searches for this one key instead of expecting an empty list, so other recorded keys do not
    // disturb the result. For Ctrl+M, 'M' is found, the comparison yields false and that equals
    // swallowed.
    EXPECT_EQ(
        std::find(g_passedOn.begin(), g_passedOn.end(), VirtualKeyOf(c.key)) == g_passedOn.end(),
        c.swallowed);
    EXPECT_EQ(Window::GetFocus(), dialog->Title());
  }
}

TEST_F(TabKeyHookTest, AnAutoRepeatedCtrlTabMovesOneTabOnly) {
  KeyPress(Qt::Key_Tab, Qt::ControlModifier);
  // The third argument marks the press as an auto-repeat. If repeats counted, the three presses
  // would end on tab 3 instead of tab 1.
  KeyPress(Qt::Key_Tab, Qt::ControlModifier, true);
  KeyPress(Qt::Key_Tab, Qt::ControlModifier, true);
  KeyRelease(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog->CurrentTab(), 1);
}

TEST_F(TabKeyHookTest, CtrlTabWorksFromAPageControlAndTheArrowsStayWithTheEdit) {
  FocusControl(IDC_MASK1);
  TypeText(".log");
  auto* edit = dynamic_cast<EditControl*>(dialog->GetDlgItem(IDC_MASK1));
  ASSERT_NE(edit, nullptr);
  // The caret stands at 4 behind ".log"; two steps left put it at 2, which is why the "m" typed
  // below lands between "l" and "o".
  KeyClick(Qt::Key_Left);
  KeyClick(Qt::Key_Left);
  EXPECT_EQ(dialog->CurrentTab(), 3);
  EXPECT_EQ(LOWORD(edit->SendMessage(EM_GETSEL)), 2u);  // the caret, no selection
  TypeText("m");  // a letter in an edit is text, not a tab
  EXPECT_EQ(edit->GetWindowText(), ".lmog");
  EXPECT_EQ(dialog->CurrentTab(), 3);

  // From tab 3, the last one, this wraps to tab 0, and the focus leaves the edit for the title.
  KeyClick(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog->CurrentTab(), 0);
  EXPECT_EQ(Window::GetFocus(), dialog->Title());
}

TEST_F(TabKeyHookTest, AltEnterAndEscapeReachTheDialog) {
  dialog->SelectTab(3);
  KeyClick(Qt::Key_1, Qt::AltModifier);  // "Mask &1"
  EXPECT_EQ(Window::GetFocus(), dialog->GetDlgItem(IDC_MASK1));
  EXPECT_EQ(dialog->CurrentTab(), 3);

  // Alt+1 left the focus in the mask edit. It goes back to the title so that Enter is tried where
  // the hook also handles plain keys.
  dialog->Title()->SetFocus();
  KeyClick(Qt::Key_Return);
  EXPECT_TRUE(dialog->HasEnded());
  EXPECT_EQ(dialog->Result(), IDOK);

  // Enter has ended the first dialog, so Escape needs a fresh one.
  settings_test::RecordingTabDialog second;
  ASSERT_TRUE(second.Create());
  ASSERT_TRUE(ShowAndActivate(&second));
  ASSERT_EQ(Window::GetFocus(), second.Title());
  KeyClick(Qt::Key_Escape);
  EXPECT_EQ(second.Result(), IDCANCEL);
}

TEST_F(TabKeyHookTest, NothingIsInterceptedWhileAnotherWindowIsActiveOrOnceRemoved) {
  // A window of the program's own.
  Window other;
  ASSERT_TRUE(other.Create("", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 10, 600, 200},
                           nullptr));
  ASSERT_TRUE(ShowAndActivate(&other));
  KeyClick(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog->CurrentTab(), 0);

  // A window of the toolkit's own, as the font chooser is.
  {
    testing::ScopedToolkitWindow toolkit("Select Font");
    // Activation arrives through the event loop, so it is waited for. GetActiveWindow then returns
    // null, unlike in the first half, where one of the program's own windows is active.
    ASSERT_TRUE(WaitUntil([&] { return toolkit.IsActive(); }));
    ASSERT_EQ(Window::GetActiveWindow(), nullptr);
    KeyClick(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog->CurrentTab(), 0);
  }

  // Shows that the hook was still working and only the inactive dialog kept it quiet.
  ASSERT_TRUE(ShowAndActivate(dialog.get()));
  KeyClick(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog->CurrentTab(), 1);
  // TearDown calls this again, so removing a hook that is already gone has to be tolerated.
  RemoveTabKeyHook();
  KeyClick(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog->CurrentTab(), 1);
}

}  // namespace
}  // namespace mox
