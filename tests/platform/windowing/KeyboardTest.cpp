// The thread keyboard hook: it sees each key before the focused control, with the
// virtual-key code and the key flags, can swallow it, and chains to older hooks; and the
// key state that GetKeyState reports meanwhile. A ready-made Qt widget (an edit) shows that
// keys the hook passes on still reach the control and its own handling.
#include <QLineEdit>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/windowing/KeyboardHook.h"

namespace mox::platform::testing {
namespace {

// Sends key presses through two chained thread keyboard hooks to an edit and checks what each
// stage saw. The fixture installs OldHook and then NewHook, so NewHook runs first, records the
// call and either stops the key or chains to OldHook. A Tab that gets past the hooks is logged by
// the edit in the same list, which shows the order. The hooks are plain functions, so they reach
// the fixture's vectors through globals that SetUp sets and TearDown clears.
struct HookCall {
  int code;
  WPARAM vk;
  LPARAM flags;
  bool controlDown;
  bool shiftDown;
};

std::vector<std::string>* g_order = nullptr;
std::vector<HookCall>* g_hookCalls = nullptr;
HHOOK g_newHook = nullptr;
HHOOK g_oldHook = nullptr;
bool g_swallowTab = false;
int g_oldHookCalls = 0;

LRESULT OldHook(int code, WPARAM wParam, LPARAM lParam) {
  ++g_oldHookCalls;
  return CallNextHookEx(g_oldHook, code, wParam, lParam);
}

// Key state is sampled during the call, so each record holds Control and Shift as GetKeyState
// reports them at that moment. Recording comes before the swallow check, so a swallowed Tab still
// appears in both lists.
LRESULT NewHook(int code, WPARAM wParam, LPARAM lParam) {
  if (g_hookCalls) {
    g_hookCalls->push_back({code, wParam, lParam, (GetKeyState(VK_CONTROL) & KEY_DOWN_MASK) != 0,
                            (GetKeyState(VK_SHIFT) & KEY_DOWN_MASK) != 0});
  }
  if (g_order && wParam == VK_TAB)
    g_order->push_back(KeyReleased(lParam) ? "hook up" : "hook down");
  // Returning nonzero without CallNextHookEx keeps the key from both OldHook and the edit.
  if (g_swallowTab && wParam == VK_TAB) return 1;
  return CallNextHookEx(g_newHook, code, wParam, lParam);
}

// An edit control on a QLineEdit: its key messages are logged, then handled by the widget.
class EditWindow : public Window {
 protected:
  QWidget* CreateNativeWidget(const CreateParams&, QWidget* parentWidget) override {
    return new QLineEdit(parentWidget);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the press is logged, so a Ctrl+Tab press and release give "hook down", "edit down",
    // "hook up".
    if (g_order && message == WM_KEYDOWN && wParam == VK_TAB) g_order->push_back("edit down");
    return Window::WindowProc(message, wParam, lParam);
  }
};

class KeyboardHookTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    g_order = &order;
    g_hookCalls = &hookCalls;
    // Globals outlive a test, so the switch and the counter start afresh here.
    g_swallowTab = false;
    g_oldHookCalls = 0;
    // Installation order matters: the hook installed last is called first, so OldHook is reached
    // only if NewHook chains.
    g_oldHook = SetWindowsHookEx(WH_KEYBOARD, OldHook, nullptr, GetCurrentThreadId());
    g_newHook = SetWindowsHookEx(WH_KEYBOARD, NewHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_newHook, nullptr);
    ASSERT_TRUE(CreateTopLevel(dialog));
    ASSERT_TRUE(CreateChild(edit, dialog, Rect(10, 10, 150, 22), 1030));
    ASSERT_TRUE(ShowAndActivate(&dialog));
    edit.SetFocus();
    ASSERT_EQ(Window::GetFocus(), &edit);
  }
  void TearDown() override {
    // The result is ignored because a test may already have removed this hook itself.
    UnhookWindowsHookEx(g_newHook);
    UnhookWindowsHookEx(g_oldHook);
    g_order = nullptr;
    g_hookCalls = nullptr;
    GuiTest::TearDown();
  }
  // Finds the first Tab press or release, or null. The pointer goes into hookCalls, so it is valid
  // only until another key is recorded or the list is cleared.
  const HookCall* TabCall(bool release) const {
    for (const auto& c : hookCalls) {
      if (c.vk == VK_TAB && KeyReleased(c.flags) == release) return &c;
    }
    return nullptr;
  }
  // The cast relies on CreateNativeWidget having made a QLineEdit.
  QLineEdit* EditWidget() { return static_cast<QLineEdit*>(edit.ClientWidget()); }

  std::vector<std::string> order;
  std::vector<HookCall> hookCalls;
  Window dialog;
  EditWindow edit;
};

TEST_F(KeyboardHookTest, HookSeesControlTabWithItsFlagsBeforeTheFocusedEdit) {
  KeyPress(Qt::Key_Tab, Qt::ControlModifier);
  KeyRelease(Qt::Key_Tab, Qt::ControlModifier);

  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "hook down");
  EXPECT_EQ(order[1], "edit down");
  const HookCall* down = TabCall(false);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->code, HC_ACTION);
  EXPECT_EQ(KeyRepeatCount(down->flags), 1u);
  EXPECT_FALSE(KeyAltDown(down->flags));
  EXPECT_FALSE(KeyWasDown(down->flags));
  EXPECT_FALSE(KeyReleased(down->flags));
  EXPECT_TRUE(down->controlDown);
  EXPECT_FALSE(down->shiftDown);
  const HookCall* up = TabCall(true);
  ASSERT_NE(up, nullptr);
  EXPECT_TRUE(KeyWasDown(up->flags));
  EXPECT_TRUE(KeyReleased(up->flags));
  EXPECT_LT(up->flags, 0);  // bit 31 of the 32-bit flags
  // The older hook was reached through the chain for each key.
  EXPECT_EQ(g_oldHookCalls, static_cast<int>(hookCalls.size()));
}

TEST_F(KeyboardHookTest, FlagsTellShiftAltAndAutoRepeat) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    // The code the hook should receive, which can differ from the Qt key: Key_Backtab must arrive
    // as VK_TAB with Shift down.
    WPARAM vk;
    bool alt, wasDown, shift;
  };
  const Case cases[] = {
      {"ctrl+shift+tab arrives as Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
       false, VK_TAB, false, false, true},
      {"auto-repeated tab", Qt::Key_Tab, Qt::ControlModifier, true, VK_TAB, false, true, false},
      {"alt+L", Qt::Key_L, Qt::AltModifier, false, 'L', true, false, false},
      {"digit", Qt::Key_7, Qt::NoModifier, false, '7', false, false, false},
      {"arrow", Qt::Key_Left, Qt::NoModifier, false, VK_LEFT, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two rows expect VK_TAB, so a call left from the first could otherwise satisfy the second.
    hookCalls.clear();
    KeyPress(c.key, c.modifiers, c.autoRepeat);
    const HookCall* call = nullptr;
    for (const auto& h : hookCalls) {
      if (h.vk == c.vk) call = &h;
    }
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(KeyAltDown(call->flags), c.alt);
    EXPECT_EQ(KeyWasDown(call->flags), c.wasDown);
    EXPECT_FALSE(KeyReleased(call->flags));
    EXPECT_EQ(call->shiftDown, c.shift);
    // Released only after the checks, since recording the release may reallocate hookCalls and
    // leave call dangling. It also lets the next row start with this key up.
    KeyRelease(c.key == Qt::Key_Backtab ? Qt::Key_Backtab : c.key, c.modifiers);
  }
}

TEST_F(KeyboardHookTest, SwallowedKeyNeverReachesTheEditAndPassedKeysDo) {
  g_swallowTab = true;
  KeyPress(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(order, std::vector<std::string>{"hook down"});
  g_swallowTab = false;
  TypeText("ab");
  EXPECT_EQ(EditWidget()->text().toStdString(), "ab");
  // Just one Tab press was swallowed, with no release sent, so OldHook's count is one short of
  // NewHook's.
  EXPECT_EQ(g_oldHookCalls, static_cast<int>(hookCalls.size()) - 1);  // not for the swallowed one
}

TEST_F(KeyboardHookTest, UnhookedHooksAreNoLongerCalled) {
  EXPECT_TRUE(UnhookWindowsHookEx(g_newHook));
  // A second removal of the same handle reports failure.
  EXPECT_FALSE(UnhookWindowsHookEx(g_newHook));
  KeyClick(Qt::Key_A);
  EXPECT_TRUE(hookCalls.empty());
  // With NewHook gone, OldHook still gets the key, so removing one hook leaves the rest of the
  // chain working.
  EXPECT_GT(g_oldHookCalls, 0);
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD + 1, NewHook, nullptr, 0), nullptr);
}

TEST_F(KeyboardHookTest, KeyStateFollowsPressAndRelease) {
  KeyPress(Qt::Key_X);
  EXPECT_TRUE(GetKeyState('X') & KEY_DOWN_MASK);
  // Read while X is down, to show below that the release clears the down bit but leaves the toggle
  // bit alone.
  const short toggled = GetKeyState('X') & KEY_TOGGLED_MASK;
  KeyRelease(Qt::Key_X);
  EXPECT_FALSE(GetKeyState('X') & KEY_DOWN_MASK);
  EXPECT_EQ(GetKeyState('X') & KEY_TOGGLED_MASK, toggled);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & KEY_DOWN_MASK);
}

}  // namespace
}  // namespace mox::platform::testing
