// Window lifetime: creation messages, the order of destruction, the hook after destruction
// in which an object deletes itself, dead handles, geometry in pixels, and the z-order.
#include <QWidget>

#include <set>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/windowing/WindowClass.h"

namespace mox::platform::testing {
namespace {

// Creates, shows, moves and destroys windows and checks which messages they get, in what order,
// and what state is left behind. TracedWindow appends its events to a list that a test installs
// through g_events, so one comparison covers the order of destruction across a parent and its
// child. Other tests ask the windows for their handles, rectangles, visibility and sibling order.
// Where a screen position depends on the frame around a client area, the expected value is built
// from ClientToScreen or the system metrics and not written as a fixed number.
class LifetimeTest : public GuiTest {};

// Points at the running test's list, or is null when nothing is traced; TracedWindow checks it
// before each write.
std::vector<std::string>* g_events = nullptr;

// Records creation, destruction and deletion under its name. With deleteSelf set, the object must
// come from new and must not be touched once its window has been destroyed.
class TracedWindow : public Window {
 public:
  explicit TracedWindow(std::string name, bool deleteSelf = false)
      : name_(std::move(name)), deleteSelf_(deleteSelf) {}
  ~TracedWindow() override {
    if (g_events) g_events->push_back(name_ + " deleted");
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (g_events && message == WM_CREATE) g_events->push_back(name_ + " create");
    if (g_events && message == WM_DESTROY) g_events->push_back(name_ + " destroy");
    if (g_events && message == WM_NCDESTROY) {
      // IsWindow is asked while the message is being handled, to show that the handle still works
      // during WM_NCDESTROY and dies only later.
      g_events->push_back(name_ + " ncdestroy alive=" + (IsWindow(Handle()) ? "yes" : "no"));
    }
    return Window::WindowProc(message, wParam, lParam);
  }

 protected:
  void PostNcDestroy() override {
    if (g_events) g_events->push_back(name_ + " postncdestroy");
    // Must stay last, since no member may be used after it; the destructor then adds the final
    // "deleted" entry.
    if (deleteSelf_) delete this;
  }

 private:
  std::string name_;
  bool deleteSelf_;
};

TEST_F(LifetimeTest, WindowDeletesItselfAfterDestructionAndItsHandleDies) {
  std::vector<std::string> events;
  g_events = &events;
  auto* parent = new TracedWindow("parent", true);
  ASSERT_TRUE(CreateTopLevel(*parent));
  auto* child = new TracedWindow("child", true);
  ASSERT_TRUE(CreateChild(*child, *parent, Rect(0, 0, 50, 20), 5));
  // Copied out beforehand because both objects are gone after DestroyWindow, and the closing
  // checks need the handles.
  const HWND parentHandle = parent->Handle();
  const HWND childHandle = child->Handle();
  EXPECT_TRUE(IsWindow(parentHandle));
  EXPECT_EQ(Window::FromHandle(childHandle), child);
  EXPECT_EQ(parent->GetDlgItem(5), child);

  parent->DestroyWindow();  // deletes both objects
  // events is a local vector, so the global must let go of it before the test returns.
  g_events = nullptr;

  // WM_DESTROY goes from the parent down, WM_NCDESTROY from the child up: the child is finished
  // and deleted before the parent gets its own WM_NCDESTROY.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "parent create", "child create", "parent destroy", "child destroy",
                        "child ncdestroy alive=yes", "child postncdestroy", "child deleted",
                        "parent ncdestroy alive=yes", "parent postncdestroy", "parent deleted"}));
  EXPECT_FALSE(IsWindow(parentHandle));
  EXPECT_FALSE(IsWindow(childHandle));
  EXPECT_EQ(Window::FromHandle(parentHandle), nullptr);
  EXPECT_EQ(SendMessage(childHandle, WM_USER, 0, 0), 0);
}

TEST_F(LifetimeTest, HandlesAreUniqueInTheirLow16BitsAndNeverReused) {
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<HWND> dead;
  for (int i = 0; i < 20; ++i) {
    auto w = std::make_unique<Window>();
    ASSERT_TRUE(CreateTopLevel(*w));
    // Windows 0, 2 and so on up to 18 are destroyed at once, so later windows are created while
    // dead handles already exist. Ten stay alive for the comparison.
    if (i % 2 == 0) {
      dead.push_back(w->Handle());
      w->DestroyWindow();
    }
    // Destroyed windows are kept too; their handle is null, by which the next loop skips them.
    windows.push_back(std::move(w));
  }
  std::set<std::uintptr_t> low;
  for (auto& w : windows) {
    if (w->Handle() != nullptr) {
      // insert gives false in second for a value already present, so living handles such as
      // 0x10005 and 0x20005, which share the low word 5, would fail here.
      EXPECT_TRUE(low.insert(HandleValue(w->Handle()) & 0xFFFF).second);
    }
  }
  // Had a later window been given one of these handles, IsWindow would return true.
  for (HWND h : dead) EXPECT_FALSE(IsWindow(h));
}

TEST_F(LifetimeTest, CreateFailsWhenWmCreateReturnsMinusOne) {
  class Refusing : public Window {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // A result of -1 from WM_CREATE vetoes the creation: Create returns false and the handle is
      // null afterwards.
      return message == WM_CREATE ? -1 : Window::WindowProc(message, wParam, lParam);
    }
  } refusing;
  EXPECT_FALSE(CreateTopLevel(refusing));
  EXPECT_EQ(refusing.Handle(), nullptr);
}

// A change of visibility is announced with WM_SHOWWINDOW before it happens (1 to show, 0 to
// hide); a ShowWindow that changes nothing sends nothing.
TEST_F(LifetimeTest, ShowingAndHidingSendWmShowWindowFirst) {
  Window parent;
  ASSERT_TRUE(CreateTopLevel(parent));
  class Child : public LoggingWindow {
   public:
    std::vector<bool> visibleWhenTold;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_SHOWWINDOW) visibleWhenTold.push_back(IsWindowVisible());
      return LoggingWindow::WindowProc(message, wParam, lParam);
    }
  } child;
  ASSERT_TRUE(child.Create("", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &parent));
  parent.ShowWindow(SW_SHOW);
  child.log.clear();
  child.visibleWhenTold.clear();
  child.ShowWindow(SW_SHOW);
  EXPECT_EQ(child.Count(WM_SHOWWINDOW), 0);
  // Of these three calls, hide, hide and show, the second changes nothing. That leaves wParam 0
  // and then 1, with the window still visible when told to hide and still hidden when told to
  // show.
  child.ShowWindow(SW_HIDE);
  child.ShowWindow(SW_HIDE);
  child.ShowWindow(SW_SHOWNA);
  std::vector<WPARAM> told;
  for (const LoggedMessage& m : child.log)
    if (m.message == WM_SHOWWINDOW) told.push_back(m.wParam);
  EXPECT_EQ(told, (std::vector<WPARAM>{0, 1}));
  EXPECT_EQ(child.visibleWhenTold, (std::vector<bool>{true, false}));
  EXPECT_TRUE(child.IsWindowVisible());
}

TEST_F(LifetimeTest, RectanglesAreInPixelsAndABorderTakesOnePixelEachSide) {
  Window top;
  ASSERT_TRUE(CreateTopLevel(top, Rect(30, 40, 300, 200)));
  Window plain, bordered;
  ASSERT_TRUE(CreateChild(plain, top, Rect(10, 20, 100, 50)));
  ASSERT_TRUE(CreateChild(bordered, top, Rect(0, 100, 120, 27), 0, WS_BORDER));

  EXPECT_EQ(plain.GetClientRect(), (RECT{0, 0, 100, 50}));
  // CreateChild takes the outer rectangle: 120 by 27 less one pixel on each side leaves 118 by 25.
  EXPECT_EQ(bordered.GetClientRect(), (RECT{0, 0, 118, 25}));
  RECT plainOnScreen = plain.GetWindowRect();
  // The frame and caption of top push its client area away from (30, 40), so the origin is asked
  // for and the children's positions are added to it.
  POINT origin{0, 0};
  top.ClientToScreen(&origin);
  EXPECT_EQ(plainOnScreen, (RECT{origin.x + 10, origin.y + 20, origin.x + 110, origin.y + 70}));
  POINT p{5, 6};
  plain.ClientToScreen(&p);
  // plain lies at (10, 20) in top, so its own (5, 6) is (15, 26) from top's client origin.
  EXPECT_EQ(p, (POINT{origin.x + 15, origin.y + 26}));
  plain.ScreenToClient(&p);
  EXPECT_EQ(p, (POINT{5, 6}));

  plain.MoveWindow(1, 2, 30, 40);
  EXPECT_EQ(plain.GetClientRect(), (RECT{0, 0, 30, 40}));
  EXPECT_TRUE(plain.IsWindowVisible());
  plain.ShowWindow(SW_HIDE);
  EXPECT_FALSE(plain.IsWindowVisible());
  // EnableWindow returns whether the window was disabled before the call: false here, and true
  // when it is enabled again below.
  EXPECT_FALSE(plain.EnableWindow(false));
  EXPECT_FALSE(plain.IsWindowEnabled());
  EXPECT_TRUE(plain.EnableWindow(true));
}

// A top-level window's rectangle is its client area grown by the frame and caption of its
// style, from the system metrics alone: the same before and after showing, and a rectangle
// read back and given to MoveWindow places the window where it was.
TEST_F(LifetimeTest, TopLevelRectangleIsTheClientAreaGrownByTheFrameOfItsStyle) {
  // One window style and the frame expected for it: side pixels on each of the four edges and
  // caption pixels more at the top alone.
  struct Case {
    const char* what;
    std::uint32_t style;
    int side;
    int caption;
  };
  const int frame = GetSystemMetrics(SM_CXFRAME), dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
  const int border = GetSystemMetrics(SM_CXBORDER), caption = GetSystemMetrics(SM_CYCAPTION);
  const Case cases[] = {
      {"sizing frame and caption", WS_OVERLAPPEDWINDOW, frame, caption},
      {"dialog: caption, no sizing frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, dialogFrame,
       caption},
      {"bordered popup", WS_POPUP | WS_BORDER, border, 0},
      {"bare popup", WS_POPUP, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT wanted = Rect(70, 90, 320, 210);
    Window window;
    ASSERT_TRUE(window.Create("TestWindow", "Test", c.style, wanted, nullptr));
    EXPECT_EQ(window.GetWindowRect(), wanted);
    // The side counts twice in each direction, the caption once. With a side of 4 and a caption of
    // 20, the client area would be 312 by 182 and start at (74, 114).
    EXPECT_EQ(window.GetClientRect(), (RECT{0, 0, 320 - 2 * c.side, 210 - 2 * c.side - c.caption}));
    POINT origin{0, 0};
    window.ClientToScreen(&origin);
    EXPECT_EQ(origin, (POINT{70 + c.side, 90 + c.side + c.caption}));

    window.ShowWindow(SW_SHOWNA);
    ProcessEvents();
    EXPECT_EQ(window.GetWindowRect(), wanted);
    // Repeating the round trip makes drift visible: an error of one pixel each time would add up
    // to three.
    for (int cycle = 0; cycle < 3; ++cycle) window.MoveWindow(window.GetWindowRect());
    EXPECT_EQ(window.GetWindowRect(), wanted);
  }
}

TEST_F(LifetimeTest, MapWindowPointsConvertsBetweenClientAreasAndTheScreen) {
  Window top;
  ASSERT_TRUE(CreateTopLevel(top, Rect(30, 40, 300, 200)));
  Window left, right;
  ASSERT_TRUE(CreateChild(left, top, Rect(10, 20, 50, 50)));
  ASSERT_TRUE(CreateChild(right, top, Rect(100, 5, 50, 50)));
  POINT origin{0, 0};
  top.ClientToScreen(&origin);

  POINT points[2] = {{0, 0}, {3, 4}};
  // The result packs the shift from left to right: x is 10 - 100 = -90 in the low word, y is 20 -
  // 5 = 15 in the high word. Masking turns -90 into 0xFFA6, so its sign bits do not spill into y.
  EXPECT_EQ(MapWindowPoints(left.Handle(), right.Handle(), points, 2),
            int(MAKELONG(static_cast<unsigned>(-90) & 0xFFFF, 15)));
  EXPECT_EQ(points[0], (POINT{-90, 15}));
  EXPECT_EQ(points[1], (POINT{-87, 19}));

  RECT rect{0, 0, 5, 6};
  // A null handle stands for the screen, as source or destination, and both corners of the
  // rectangle are mapped.
  MapWindowPoints(left.Handle(), nullptr, &rect);
  EXPECT_EQ(rect, (RECT{origin.x + 10, origin.y + 20, origin.x + 15, origin.y + 26}));
  MapWindowPoints(nullptr, top.Handle(), &rect);
  EXPECT_EQ(rect, (RECT{10, 20, 15, 26}));
}

TEST_F(LifetimeTest, NewChildrenGoBelowTheirSiblingsAndSetWindowPosReorders) {
  Window top, first, second, third;
  ASSERT_TRUE(CreateTopLevel(top));
  ASSERT_TRUE(CreateChild(first, top, Rect(0, 0, 10, 10), 1));
  ASSERT_TRUE(CreateChild(second, top, Rect(0, 0, 10, 10), 2));
  ASSERT_TRUE(CreateChild(third, top, Rect(0, 0, 10, 10), 3));
  // Children lists siblings from the top of the z-order down; GW_CHILD and GW_HWNDNEXT walk the
  // same order.
  EXPECT_EQ(top.Children(), (std::vector<Window*>{&first, &second, &third}));
  EXPECT_EQ(top.GetWindow(GW_CHILD), &first);
  EXPECT_EQ(first.GetWindow(GW_HWNDNEXT), &second);

  // Directly below the first: the placeholder-after-title move of the tabbed dialog.
  third.SetWindowPos(first.Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(top.Children(), (std::vector<Window*>{&first, &third, &second}));
  // HWND_TOP puts it ahead of its siblings, and the two flags make the four zeros count for
  // nothing.
  second.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(top.Children(), (std::vector<Window*>{&second, &first, &third}));
  // The widget stacking agrees: the top of the z-order is drawn last.
  EXPECT_EQ(top.ClientWidget()->childAt(5, 5), second.FrameWidget());
}

TEST_F(LifetimeTest, RegisteredClassesGetGeneratedNamesAndKeepTheirAttributes) {
  const std::string name = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS, IDC_ARROW);
  EXPECT_FALSE(name.empty());
  // Equal attributes give back the same name, while leaving out a single style bit gives another.
  EXPECT_EQ(RegisterWindowClass(CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS, IDC_ARROW), name);
  EXPECT_NE(RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, IDC_ARROW), name);
  const WindowClassInfo* info = FindWindowClass(name);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classStyle, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS));
  Window w;
  ASSERT_TRUE(w.Create(name.c_str(), "Bubble", WS_POPUP, Rect(0, 0, 100, 25), nullptr));
  // Pointers are compared, so the window must refer to the very entry that FindWindowClass returns
  // and not to a copy.
  EXPECT_EQ(w.WindowClass(), info);
  EXPECT_EQ(w.GetClassName(), name);
}

}  // namespace
}  // namespace mox::platform::testing
