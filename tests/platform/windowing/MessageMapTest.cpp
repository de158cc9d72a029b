// Message maps: a message, a command and a notification reach their handlers; a derived
// class's entry wins over its base's, the base's entries still apply, and what no map
// names falls to the default procedure. Default() runs the default for the current message.
#include <QWidget>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/dialogs/ControlMessages.h"

namespace mox::platform::testing {
namespace {

// Sends messages to a window whose message map chains to its base's, and checks which handler
// logged itself, what SendMessage returned and whether the default procedure was entered.
// BaseMapped owns both logs, so handlers of either class append to one calls list, and its
// DefWindowProc override notes what falls through. MessageMapTest creates the window and then
// empties the logs, because creation sends messages of its own. The table test empties them again
// before each row, so one row's traffic can't satisfy the next.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kBaseOnly = WM_USER + 2;
constexpr UINT kUnmapped = WM_USER + 3;
constexpr UINT kCommandOpen = 104;
constexpr UINT kListId = 100;

class BaseMapped : public Window {
 public:
  std::vector<std::string> calls;
  std::vector<UINT> defaulted;

 protected:
  // Records the message before forwarding it, so messages that the default procedure sends in turn
  // are listed after the one that caused them.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    defaulted.push_back(message);
    return Window::DefWindowProc(message, wParam, lParam);
  }

 private:
  DECLARE_MESSAGE_MAP()
  LRESULT OnPing(WPARAM, LPARAM) {
    calls.push_back("base ping");
    return 1;
  }
  LRESULT OnBaseOnly(WPARAM wParam, LPARAM lParam) {
    calls.push_back("base only");
    // Adds both parameters so that a lost or swapped-out one shows in the result: wParam 2 and
    // lParam 3 must give 5.
    return static_cast<LRESULT>(wParam) + lParam;
  }
  void OnOpen() { calls.push_back("base open"); }
};

BEGIN_MESSAGE_MAP(BaseMapped, Window)
MapMessage(kPing, &BaseMapped::OnPing), MapMessage(kBaseOnly, &BaseMapped::OnBaseOnly),
    MapCommand(kCommandOpen, &BaseMapped::OnOpen),
    END_MESSAGE_MAP()

        class DerivedMapped : public BaseMapped {
 private:
  DECLARE_MESSAGE_MAP()
  LRESULT OnPing(WPARAM, LPARAM) {
    calls.push_back("derived ping");
    // Differs from the base handler's 1, so the result alone tells which of the two ran.
    return 42;
  }
  void OnListDoubleClick() { calls.push_back("list double click"); }
  // Takes unpacked arguments instead of raw parameters: wParam arrives as flags and lParam as a
  // signed point, so MAKELPARAM(7, 9) is logged as 7,9.
  void OnMouse(UINT flags, POINT point) {
    calls.push_back("mouse " + std::to_string(flags) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
  }
  void OnCloseThenDefault() {
    calls.push_back("close");
    Default();  // the default procedure destroys the window
  }
};

BEGIN_MESSAGE_MAP(DerivedMapped, BaseMapped)
MapMessage(kPing, &DerivedMapped::OnPing),
    MapNotify(LBN_DBLCLK, kListId, &DerivedMapped::OnListDoubleClick),
    MapMessage(WM_LBUTTONDOWN, &DerivedMapped::OnMouse),
    MapMessage(WM_CLOSE, &DerivedMapped::OnCloseThenDefault),
    END_MESSAGE_MAP()

        class MessageMapTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(CreateTopLevel(window));
    window.calls.clear();
    window.defaulted.clear();
  }
  DerivedMapped window;
};

// One row of the routing table. An empty calls list with defaulted set means that no handler ran
// and the default procedure took the message.
struct DispatchCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::vector<std::string> calls;
  LRESULT result;
  bool defaulted;
};

// The WM_COMMAND rows differ in their words: the low word of wParam is the command or control id,
// the high word the source or notification code. A matching id is not enough, as the two rows that
// fall to the default show.
TEST_F(MessageMapTest, RoutesEachKindOfEntryToItsHandler) {
  const DispatchCase cases[] = {
      {"derived entry wins", kPing, 0, 0, {"derived ping"}, 42, false},
      {"base entry applies", kBaseOnly, 2, 3, {"base only"}, 5, false},
      {"menu command",
       WM_COMMAND,
       MAKEWPARAM(kCommandOpen, CMD_FROM_MENU),
       0,
       {"base open"},
       0,
       false},
      {"accelerator command",
       WM_COMMAND,
       MAKEWPARAM(kCommandOpen, CMD_FROM_ACCELERATOR),
       0,
       {"base open"},
       0,
       false},
      {"notification",
       WM_COMMAND,
       MAKEWPARAM(kListId, LBN_DBLCLK),
       1,
       {"list double click"},
       0,
       false},
      {"other notification of the same control",
       WM_COMMAND,
       MAKEWPARAM(kListId, LBN_SELCHANGE),
       1,
       {},
       0,
       true},
      {"notification code is not a command",
       WM_COMMAND,
       MAKEWPARAM(kCommandOpen, LBN_DBLCLK),
       1,
       {},
       0,
       true},
      {"mouse cracker", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9), {"mouse 1 7,9"}, 0, false},
      {"unmapped message", kUnmapped, 0, 0, {}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.calls.clear();
    window.defaulted.clear();
    EXPECT_EQ(window.SendMessage(c.message, c.wParam, c.lParam), c.result);
    EXPECT_EQ(window.calls, c.calls);
    EXPECT_EQ(!window.defaulted.empty(), c.defaulted);
  }
}

TEST_F(MessageMapTest, DefaultRunsTheDefaultProcedureOfTheCurrentMessage) {
  // Copied first, because the window is destroyed during the WM_CLOSE below.
  HWND handle = window.Handle();
  window.SendMessage(WM_CLOSE);
  EXPECT_EQ(window.calls, std::vector<std::string>{"close"});
  // The default destroys the window, whose destruction messages come to default too.
  EXPECT_EQ(window.defaulted, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(MessageMapTest, TextTravelsAsMessages) {
  window.SetWindowText("Report for : C:\\");
  EXPECT_EQ(window.GetWindowText(), "Report for : C:\\");
  // The escaped backslash is one character, which makes 16.
  EXPECT_EQ(window.GetWindowTextLength(), 16);
  EXPECT_EQ(window.FrameWidget()->windowTitle().toStdString(), "Report for : C:\\");
}

}  // namespace
}  // namespace mox::platform::testing
