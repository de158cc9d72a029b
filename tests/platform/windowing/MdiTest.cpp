// The MDI frame: its menu bar from a template, the window menu listing the open children,
// the active child, tile and cascade, closing children, and the accelerators that the main
// loop translates but the pump does not.
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/FrameWindow.h"
#include "platform/windowing/MessageQueue.h"

namespace mox::platform::testing {
namespace {

MenuItemTemplate Item(UINT command, const char* text, UINT flags = 0) {
  MenuItemTemplate item;
  item.command = static_cast<std::uint16_t>(command);
  item.text = text;
  item.flags = static_cast<std::uint16_t>(flags);
  return item;
}

MenuItemTemplate Popup(const char* text, std::vector<MenuItemTemplate> children) {
  MenuItemTemplate item;
  item.flags = MF_POPUP;
  item.text = text;
  item.children = std::move(children);
  return item;
}

MenuTemplate TestMenu() {
  return {Popup("&File", {Item(107, "Save Analysis\tCtrl+S"), Item(0, "", MF_SEPARATOR),
                          Item(1002, "E&xit\tCtrl+Q")}),
          Popup("&Options", {Item(2002, "Show &Drive Window\tCtrl+D")}),
          Popup("&Window", {Item(8001, "Tile Windows"), Item(8002, "Cascade Windows"),
                            Item(8003, "Arrange Icons")}),
          Popup("&Help", {Item(102, "&Contents\tF1")})};
}

class TestFrame : public MdiFrameWindow {
 public:
  std::vector<UINT> commands;

 private:
  DECLARE_MESSAGE_MAP()
  void OnSave() { commands.push_back(107); }
  void OnHelp() { commands.push_back(102); }
  void OnShowDrives() { commands.push_back(2002); }
  void OnNumbered(UINT command) { commands.push_back(command); }
};

BEGIN_MESSAGE_MAP(TestFrame, MdiFrameWindow)
MapCommand(107, &TestFrame::OnSave), MapCommand(102, &TestFrame::OnHelp),
    MapCommandRange(0xE110, 0xE113, &TestFrame::OnNumbered),
    END_MESSAGE_MAP()

        class TestChild : public MdiChildWindow {
 public:
  std::vector<UINT> keys;
  // The WM_ACTIVATE states heard and the other window each named.
  std::vector<std::pair<WPARAM, HWND>> activations;
  std::vector<WPARAM> systemCommands;
  ~TestChild() override {
    if (deleted) *deleted = true;
  }
  bool* deleted = nullptr;

 private:
  DECLARE_MESSAGE_MAP()
  LRESULT OnKeyDown(WPARAM vk, LPARAM) {
    keys.push_back(static_cast<UINT>(vk));
    return 0;
  }
  LRESULT OnSystemCommand(WPARAM command, LPARAM) {
    systemCommands.push_back(command);
    return Default();
  }
  LRESULT OnActivate(WPARAM state, LPARAM other) {
    activations.emplace_back(state, HandleFromParam(static_cast<std::intptr_t>(other)));
    return Default();
  }
};

BEGIN_MESSAGE_MAP(TestChild, MdiChildWindow)
MapMessage(WM_KEYDOWN, &TestChild::OnKeyDown), MapMessage(WM_ACTIVATE, &TestChild::OnActivate),
    MapMessage(WM_SYSCOMMAND, &TestChild::OnSystemCommand),
    END_MESSAGE_MAP()

        class MdiTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    frame = new TestFrame;
    menu = TestMenu();
    ASSERT_TRUE(frame->CreateFrame("MoxFrame", "MoxTALLY V2.5",
                                   WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL,
                                   Rect(10, 10, 590, 390), &menu));
    App().SetMainWindow(frame);
    frame->SetAccelerators({{FVIRTKEY | FCONTROL, 'S', 107}, {FVIRTKEY, VK_F1, 102}});
    frame->ShowWindow(SW_SHOW);
    frameHandle = frame->Handle();
  }
  void TearDown() override {
    if (IsWindow(frameHandle)) frame->DestroyWindow();
    GuiTest::TearDown();
  }

  TestChild* NewChild(const char* title, const RECT& rect = MdiChildWindow::DefaultRect()) {
    auto* child = new TestChild;
    EXPECT_TRUE(child->Create(nullptr, title,
                              WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                              rect, frame));
    return child;
  }

  std::vector<std::string> WindowMenuTexts() const {
    Menu* windowMenu = frame->GetMenu()->GetSubMenu(frame->GetMenu()->GetMenuItemCount() - 2);
    std::vector<std::string> texts;
    for (int i = 0; i < windowMenu->GetMenuItemCount(); ++i) {
      texts.push_back(windowMenu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
    }
    return texts;
  }

  MenuTemplate menu;
  TestFrame* frame = nullptr;
  HWND frameHandle = nullptr;
};

// The frame and its children show the program's icon (icon resource 1), not the toolkit's.
TEST_F(MdiTest, FrameAndChildrenShowTheProgramIcon) {
  const std::optional<DibImage> resource = ResourceFile::Program().Icon(ResourceId(1));
  ASSERT_TRUE(resource.has_value());
  const QImage expected = IconImage(*resource);
  TestChild* child = NewChild("Drives");
  for (Window* window : {static_cast<Window*>(frame), static_cast<Window*>(child)}) {
    const QIcon icon = window->FrameWidget()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(expected.size()).toImage().convertToFormat(expected.format());
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(MdiTest, WindowMenuListsTheOpenChildrenAndMarksTheActiveOne) {
  TestChild* drives = NewChild("Drives", Rect(2, 10, 98, 240));
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::string>{"Tile Windows", "Cascade Windows",
                                                         "Arrange Icons", "", "&1 Drives"}));
  TestChild* report = NewChild("Drives");
  report->SetWindowText("Report for : C:\\");
  EXPECT_EQ(WindowMenuTexts().back(), "&2 Report for : C:\\");
  EXPECT_EQ(frame->MDIGetActive(), report);
  Menu* windowMenu = frame->GetMenu()->GetSubMenu(2);
  EXPECT_TRUE(windowMenu->GetMenuState(MDI_FIRST_CHILD_COMMAND + 1, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(windowMenu->GetMenuState(MDI_FIRST_CHILD_COMMAND, MF_BYCOMMAND) & MF_CHECKED);

  // Choosing the entry activates that child.
  ASSERT_TRUE(windowMenu->Choose(MDI_FIRST_CHILD_COMMAND));
  ProcessEvents();
  EXPECT_EQ(frame->MDIGetActive(), drives);
  EXPECT_TRUE(windowMenu->GetMenuState(MDI_FIRST_CHILD_COMMAND, MF_BYCOMMAND) & MF_CHECKED);

  // The child's default procedure destroys it on WM_CLOSE; the object deletes itself.
  bool reportDeleted = false;
  report->deleted = &reportDeleted;
  report->SendMessage(WM_CLOSE);
  EXPECT_TRUE(reportDeleted);
  EXPECT_EQ(WindowMenuTexts().back(), "&1 Drives");
  EXPECT_EQ(frame->GetMdiClient()->MdiChildren(), std::vector<MdiChildWindow*>{drives});
}

// The program's items in a child's system menu come after the toolkit's own and post
// WM_SYSCOMMAND with their command to the child; they are checked and greyed like any item.
TEST_F(MdiTest, SystemMenuItemsPostTheirSystemCommandToTheChild) {
  TestChild* child = NewChild("Changes");
  Menu* menu = child->GetSystemMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuItemCount(), 0);
  const int ownItems = static_cast<int>(menu->NativeMenu()->actions().size());
  ASSERT_TRUE(menu->AppendMenu(MF_SEPARATOR, 0, ""));
  ASSERT_TRUE(menu->AppendMenu(MF_STRING, 0x70, "Subtree &Totals\tCtrl+T"));
  EXPECT_EQ(menu->NativeMenu()->actions().size(), ownItems + 2);
  EXPECT_EQ(child->GetSystemMenu(), menu);
  menu->CheckMenuItem(0x70, MF_CHECKED);
  EXPECT_TRUE(menu->GetMenuState(0x70, MF_BYCOMMAND) & MF_CHECKED);
  ASSERT_TRUE(menu->Choose(0x70));
  ProcessEvents();
  EXPECT_EQ(child->systemCommands, std::vector<WPARAM>{0x70});
  menu->EnableMenuItem(0x70, MF_GRAYED);
  EXPECT_FALSE(menu->Choose(0x70));
}

TEST_F(MdiTest, FrameWindowRectangleReadsBackAsItWasMoved) {
  frame->MoveWindow(15, 25, 500, 300);
  ProcessEvents();
  EXPECT_EQ(frame->GetWindowRect(), (RECT{15, 25, 515, 325}));
  const RECT client = frame->GetClientRect();
  // The client area lies inside the frame, below the menu bar.
  EXPECT_LE(client.right, 500);
  EXPECT_GT(client.right, 480);
  EXPECT_LT(client.bottom, 300);
  frame->MoveWindow(frame->GetWindowRect());
  ProcessEvents();
  EXPECT_EQ(frame->GetWindowRect(), (RECT{15, 25, 515, 325}));
}

TEST_F(MdiTest, DeletingAChildObjectDestroysItsWindowAndItsMenuEntry) {
  TestChild* kept = NewChild("Kept");
  TestChild* deleted = NewChild("Deleted");
  const HWND handle = deleted->Handle();
  delete deleted;
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(frame->GetMdiClient()->MdiChildren(), std::vector<MdiChildWindow*>{kept});
  EXPECT_EQ(WindowMenuTexts().back(), "&1 Kept");
  EXPECT_EQ(frame->MDIGetActive(), kept);
}

TEST_F(MdiTest, ChildRectangleIsTheWindowRectangleInClientCoordinates) {
  TestChild* drives = NewChild("Drives", RECT{2, 10, 100, 250});
  QWidget* sub = drives->FrameWidget();
  EXPECT_EQ(sub->geometry(), QRect(2, 10, 98, 240));
  // Inside a sizing frame of SM_CXFRAME and a caption of SM_CYCAPTION: 4, and 19 with the
  // line under the caption.
  EXPECT_EQ(drives->GetClientRect(), (RECT{0, 0, 98 - 8, 240 - 4 - 19 - 4}));
  POINT origin{0, 0};
  drives->ClientToScreen(&origin);
  EXPECT_EQ(origin.x - drives->GetWindowRect().left, 4);
  EXPECT_EQ(origin.y - drives->GetWindowRect().top, 23);
  EXPECT_EQ(frame->MdiClientHandle(), frame->GetMdiClient()->Handle());
}

// Tile: columns of floor(sqrt(n)) windows, as many as that fills whole, the last column taking
// the rest, the active window first, sharing the area pixel for pixel: up to three windows
// side by side, four in two columns of two, five in two columns of two and three, six in three
// columns of two. A minimised window stays an icon and its row along the bottom stays free.
TEST_F(MdiTest, TileLaysChildrenSideBySideOrInAGrid) {
  frame->GetMdiClient()->MoveWindow(0, 34, 580, 300);
  std::vector<TestChild*> children{NewChild("A"), NewChild("B"), NewChild("C")};
  const RECT client = frame->GetMdiClient()->GetClientRect();
  const int w = client.right, h = client.bottom;

  frame->GetMdiClient()->SendMessage(WM_MDITILE, MDITILE_VERTICAL, 0);
  // The last created is the active one: C, B, A from left to right.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(children[static_cast<std::size_t>(2 - i)]->FrameWidget()->geometry(),
              QRect(i * w / 3, 0, (i + 1) * w / 3 - i * w / 3, h))
        << i;
  }
  frame->GetMdiClient()->SendMessage(WM_MDITILE, MDITILE_HORIZONTAL, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(children[static_cast<std::size_t>(2 - i)]->FrameWidget()->geometry(),
              QRect(0, i * h / 3, w, (i + 1) * h / 3 - i * h / 3))
        << i;
  }

  children.push_back(NewChild("D"));
  children.push_back(NewChild("E"));
  frame->MDITile();
  // Five: two columns, of two (E, D) and three (C, B, A) windows.
  const std::vector<QRect> grid{QRect(0, 0, w / 2, h / 2), QRect(0, h / 2, w / 2, h - h / 2),
                                QRect(w / 2, 0, w - w / 2, h / 3),
                                QRect(w / 2, h / 3, w - w / 2, 2 * h / 3 - h / 3),
                                QRect(w / 2, 2 * h / 3, w - w / 2, h - 2 * h / 3)};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(children[static_cast<std::size_t>(4 - i)]->FrameWidget()->geometry(),
              grid[static_cast<std::size_t>(i)])
        << i;

  children[1]->ShowWindow(SW_MINIMIZE);       // B
  children[3]->ShowWindow(SW_SHOWMAXIMIZED);  // D, now the active one
  ASSERT_TRUE(children[1]->IsIconic());
  frame->MDIIconArrange();
  const QRect icon = children[1]->FrameWidget()->geometry();
  frame->MDITile();
  EXPECT_TRUE(children[1]->IsIconic());
  EXPECT_EQ(children[1]->FrameWidget()->geometry(), icon);
  EXPECT_FALSE(children[3]->IsZoomed());
  // Four: a two by two grid above the icons' row, D first.
  const int height = h - icon.height();
  const std::vector<TestChild*> order{children[3], children[4], children[2], children[0]};
  for (int i = 0; i < 4; ++i) {
    const int column = i / 2, row = i % 2;
    EXPECT_EQ(order[static_cast<std::size_t>(i)]->FrameWidget()->geometry(),
              QRect(column * w / 2, row * height / 2, (column + 1) * w / 2 - column * w / 2,
                    (row + 1) * height / 2 - row * height / 2))
        << i;
  }

  // Six: three columns of two, the new, active one F first.
  children[1]->ShowWindow(SW_RESTORE);
  TestChild* sixth = NewChild("F");
  frame->MDITile();
  std::vector<QRect> cells, placed;
  for (int i = 0; i < 6; ++i) {
    const int column = i / 2, row = i % 2;
    cells.push_back(QRect(column * w / 3, row * h / 2, (column + 1) * w / 3 - column * w / 3,
                          (row + 1) * h / 2 - row * h / 2));
  }
  EXPECT_EQ(sixth->FrameWidget()->geometry(), cells[0]);
  placed.push_back(sixth->FrameWidget()->geometry());
  for (TestChild* child : children) placed.push_back(child->FrameWidget()->geometry());
  auto byPlace = [](const QRect& a, const QRect& b) {
    return std::make_pair(a.left(), a.top()) < std::make_pair(b.left(), b.top());
  };
  std::sort(cells.begin(), cells.end(), byPlace);
  std::sort(placed.begin(), placed.end(), byPlace);
  EXPECT_EQ(placed, cells);
}

// Cascade: from the bottom of the z-order up, each window one caption (and the frame's top)
// lower and to the right, all at the same size: the area less the steps, so the topmost
// window, in front, is as large as the cascade allows. Maximised windows are restored first.
TEST_F(MdiTest, CascadeStepsTheWindowsByACaptionAtAUsableSize) {
  frame->GetMdiClient()->MoveWindow(0, 34, 580, 300);
  std::vector<TestChild*> children{NewChild("A"), NewChild("B"), NewChild("C")};
  const RECT client = frame->GetMdiClient()->GetClientRect();
  const int step = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  children[0]->ShowWindow(SW_SHOWMAXIMIZED);
  children[2]->MDIActivate();
  frame->MDICascade();
  EXPECT_FALSE(children[0]->IsZoomed());
  // The z-order from the bottom: B, A, C (the active one on top).
  const std::vector<TestChild*> order{children[1], children[0], children[2]};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(order[static_cast<std::size_t>(i)]->FrameWidget()->geometry(),
              QRect(i * step, i * step, client.right - 2 * step, client.bottom - 2 * step))
        << i;
  EXPECT_EQ(frame->MDIGetActive(), children[2]);

  // Past a third of the height in steps the cascade starts at the corner again.
  EXPECT_EQ(MdiCascadeRect(580, 300, 0, 9), (RECT{0, 0, 580 - 4 * step, 300 - 4 * step}));
  EXPECT_EQ(MdiCascadeRect(580, 300, 4, 9), (RECT{4 * step, 4 * step, 580, 300}));
  EXPECT_EQ(MdiCascadeRect(580, 300, 5, 9), (RECT{0, 0, 580 - 4 * step, 300 - 4 * step}));
  // A new child without a place of its own takes the next place of the longest cascade.
  TestChild* fourth = NewChild("D");
  const RECT placed = MdiCascadeRect(client.right, client.bottom, 3, 1000);
  EXPECT_EQ(fourth->FrameWidget()->geometry(),
            QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top));
}

TEST_F(MdiTest, ArrangeIconsLinesUpMinimisedChildrenAlongTheBottom) {
  frame->GetMdiClient()->MoveWindow(0, 34, 580, 300);
  TestChild* a = NewChild("A");
  TestChild* b = NewChild("B");
  TestChild* open = NewChild("Open");
  a->ShowWindow(SW_MINIMIZE);
  b->ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(a->IsIconic());
  frame->MDIIconArrange();
  const RECT client = frame->GetMdiClient()->GetClientRect();
  const QRect ra = a->FrameWidget()->geometry(), rb = b->FrameWidget()->geometry();
  EXPECT_EQ(ra.bottom() + 1, client.bottom);
  EXPECT_EQ(rb.bottom() + 1, client.bottom);
  EXPECT_EQ(ra.left(), 0);
  EXPECT_EQ(rb.left(), ra.right() + 1);
  EXPECT_FALSE(open->IsIconic());
}

TEST_F(MdiTest, FrameHearsOfAChangeOfTheApplicationColours) {
  int heard = 0;
  class Listener : public MdiFrameWindow {
   public:
    int* count = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_SYSCOLORCHANGE) ++*count;
      return MdiFrameWindow::WindowProc(message, wParam, lParam);
    }
  };
  auto* listener = new Listener;
  listener->count = &heard;
  ASSERT_TRUE(listener->CreateFrame("F", "L", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    Rect(0, 0, 200, 100), nullptr));
  const QPalette before = QApplication::palette();
  QPalette changed = before;
  changed.setColor(QPalette::Button, QColor(200, 10, 10));
  QApplication::setPalette(changed);
  ProcessEvents();
  QApplication::setPalette(before);
  ProcessEvents();
  EXPECT_GE(heard, 1);
  listener->DestroyWindow();
}

TEST_F(MdiTest, ClientShowsScrollBarsWhenAChildReachesBeyondIt) {
  frame->GetMdiClient()->MoveWindow(0, 34, 400, 250);
  NewChild("Far", Rect(300, 200, 300, 200));
  ProcessEvents();
  auto* area = qobject_cast<QMdiArea*>(frame->GetMdiClient()->ClientWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area->verticalScrollBar()->isVisible());
}

TEST_F(MdiTest, AcceleratorsAreTranslatedByTheMainLoopOnly) {
  TestChild* child = NewChild("Drives");
  ASSERT_TRUE(ShowAndActivate(frame));
  child->SetFocus();
  ASSERT_EQ(Window::GetFocus(), child);

  // The command is posted, and runs when the loop takes it up.
  KeyClick(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(frame->commands.empty());
  ProcessEvents();
  EXPECT_EQ(frame->commands, std::vector<UINT>{107});
  EXPECT_TRUE(child->keys.empty() || child->keys.back() != 'S');  // the key was used up

  // Not in the table: a plain key, although the menu text names it as a shortcut.
  KeyClick(Qt::Key_D, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(frame->commands, std::vector<UINT>{107});
  ASSERT_FALSE(child->keys.empty());
  EXPECT_EQ(child->keys.back(), static_cast<UINT>('D'));

  // A greyed popup greys its commands for the accelerators too.
  frame->GetMenu()->EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED);
  KeyClick(Qt::Key_S, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(frame->commands, std::vector<UINT>{107});
  frame->GetMenu()->EnableMenuItem(0, MF_BYPOSITION | MF_ENABLED);

  // Inside the pump (a scan), the same key reaches the window as a key.
  child->keys.clear();
  QKeyEvent* press =
      new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString("\x13"));
  QCoreApplication::postEvent(QApplication::focusWidget(), press);
  ASSERT_TRUE(WaitUntil([&] {
    PumpMessages();
    return !child->keys.empty();
  }));
  EXPECT_EQ(child->keys.back(), static_cast<UINT>('S'));
  EXPECT_EQ(frame->commands, std::vector<UINT>{107});

  KeyClick(Qt::Key_F1);
  ProcessEvents();
  EXPECT_EQ(frame->commands, (std::vector<UINT>{107, 102}));
}

// Items inserted before a position or a command land there, in the menu and on the screen,
// and a chosen one posts its command, which a range of the message map takes with its id.
TEST_F(MdiTest, InsertedItemsTakeTheirPlaceAndARangeTakesTheirCommands) {
  Menu* file = frame->GetMenu()->GetSubMenu(0);
  ASSERT_TRUE(file->InsertMenu(1002, MF_BYCOMMAND | MF_STRING, 0xE111, "&2 b.txt"));
  ASSERT_TRUE(file->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR, 0, ""));
  ASSERT_TRUE(file->InsertMenu(2, MF_BYPOSITION | MF_STRING, 0xE110, "&1 a.txt"));
  ASSERT_TRUE(file->InsertMenu(6, MF_BYPOSITION | MF_STRING, 0xE113, "&4 end"));
  EXPECT_FALSE(file->InsertMenu(8, MF_BYPOSITION | MF_STRING, 0xE112, "too far"));
  EXPECT_FALSE(file->InsertMenu(4242, MF_BYCOMMAND | MF_STRING, 0xE112, "nowhere"));
  const std::vector<UINT> ids{107, 0, 0xE110, 0, 0xE111, 1002, 0xE113};
  ASSERT_EQ(file->GetMenuItemCount(), static_cast<int>(ids.size()));
  const QList<QAction*> shown = file->NativeMenu()->actions();
  ASSERT_EQ(shown.size(), static_cast<qsizetype>(ids.size()));
  for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
    EXPECT_EQ(file->GetMenuItemID(i), ids[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(shown[i]->isSeparator(), ids[static_cast<std::size_t>(i)] == 0) << i;
  }
  EXPECT_EQ(shown[2]->text().toStdString(), "&1 a.txt");
  EXPECT_EQ(shown[4]->text().toStdString(), "&2 b.txt");
  EXPECT_TRUE(file->Choose(0xE111));
  EXPECT_TRUE(file->Choose(0xE110));
  ProcessEvents();
  EXPECT_EQ(frame->commands, (std::vector<UINT>{0xE111, 0xE110}));
}

// A popup greyed by the program stays grey when the frame is disabled and enabled again, as
// the end of every modal dialog does; only the program enables it again.
TEST_F(MdiTest, AGreyedPopupStaysGreyAcrossTheFramesEnabling) {
  Menu* menu = frame->GetMenu();
  ASSERT_NE(menu, nullptr);
  menu->EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED);
  frame->EnableWindow(false);
  frame->EnableWindow(true);
  EXPECT_TRUE(menu->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_FALSE(menu->IsCommandEnabled(107));
  EXPECT_FALSE(menu->Choose(107));
  menu->EnableMenuItem(0, MF_BYPOSITION | MF_ENABLED);
  EXPECT_FALSE(menu->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(menu->IsCommandEnabled(107));
  // An enabled popup follows the frame's enabling, back and forth.
  frame->EnableWindow(false);
  frame->EnableWindow(true);
  EXPECT_TRUE(menu->IsCommandEnabled(107));
}

TEST_F(MdiTest, ControlF4ClosesTheActiveChildAndControlF6MovesToTheNext) {
  TestChild* first = NewChild("First");
  TestChild* second = NewChild("Second");
  ASSERT_TRUE(ShowAndActivate(frame));
  second->SetFocus();
  EXPECT_EQ(frame->MDIGetActive(), second);
  KeyClick(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(frame->MDIGetActive(), first);
  const HWND firstHandle = first->Handle();
  KeyClick(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_FALSE(IsWindow(firstHandle));
  EXPECT_EQ(frame->MDIGetActive(), second);
}

TEST_F(MdiTest, ClickInAnInactiveChildActivatesItAndGivesItTheFocus) {
  TestChild* first = NewChild("First", Rect(0, 0, 150, 120));
  TestChild* second = NewChild("Second", Rect(200, 0, 150, 120));
  ASSERT_TRUE(ShowAndActivate(frame));
  ASSERT_EQ(frame->MDIGetActive(), second);
  MouseClick(first, POINT{5, 5});
  EXPECT_EQ(frame->MDIGetActive(), first);
  EXPECT_TRUE(WaitUntil([&] { return Window::GetFocus() == first; }));
}

TEST_F(MdiTest, ChildrenHearOfTheirActivationAndDeactivation) {
  TestChild* first = NewChild("First");
  TestChild* second = NewChild("Second");
  ASSERT_EQ(frame->MDIGetActive(), second);
  first->activations.clear();
  second->activations.clear();
  first->MDIActivate();
  ASSERT_EQ(second->activations.size(), 1u);
  EXPECT_EQ(second->activations[0], std::make_pair(WPARAM{WA_INACTIVE}, first->Handle()));
  ASSERT_EQ(first->activations.size(), 1u);
  EXPECT_EQ(first->activations[0], std::make_pair(WPARAM{WA_ACTIVE}, second->Handle()));
}

// A frame that lays out its client area itself, as the program's main frame does: MDI
// client below a 34-pixel bar, a bordered bar of 27 pixels at the bottom.
class LayoutFrame : public MdiFrameWindow {
 public:
  Window* bottomBar = nullptr;
  int sizes = 0;

 private:
  DECLARE_MESSAGE_MAP()
  LRESULT OnSize(WPARAM, LPARAM size) {
    ++sizes;
    const int w = LOWORD(static_cast<WPARAM>(size)), h = HIWORD(static_cast<WPARAM>(size));
    EXPECT_EQ(GetClientRect(), (RECT{0, 0, w, h}));
    if (GetMdiClient()) GetMdiClient()->MoveWindow(0, 34, w, h - 60);
    if (bottomBar && IsWindow(bottomBar->Handle())) bottomBar->MoveWindow(0, h - 26, w, 27);
    return 0;
  }
};

BEGIN_MESSAGE_MAP(LayoutFrame, MdiFrameWindow)
MapMessage(WM_SIZE, &LayoutFrame::OnSize),
    END_MESSAGE_MAP()

        TEST_F(MdiTest, OwnSizeHandlingPlacesTheClientAndABorderedBar) {
  auto* own = new LayoutFrame;
  ASSERT_TRUE(own->CreateFrame("F", "Layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               Rect(10, 10, 590, 390), &menu));
  auto* bar = new FrameWindow;
  ASSERT_TRUE(bar->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                          RECT{CW_USEDEFAULT, 0, 0, 0}, own));
  own->bottomBar = bar;
  own->MoveWindow(10, 10, 600, 420);
  ProcessEvents();
  ASSERT_GT(own->sizes, 0);
  const RECT client = own->GetClientRect();
  RECT mdi = own->GetMdiClient()->GetWindowRect();
  own->ScreenToClient(&mdi);
  EXPECT_EQ(mdi, (RECT{0, 34, client.right, client.bottom - 26}));
  RECT barRect = bar->GetWindowRect();
  own->ScreenToClient(&barRect);
  EXPECT_EQ(barRect, (RECT{0, client.bottom - 26, client.right, client.bottom + 1}));
  EXPECT_EQ(bar->GetClientRect(), (RECT{0, 0, client.right - 2, 25}));
  const HWND barHandle = bar->Handle();
  own->DestroyWindow();  // takes the bar along; both objects delete themselves
  EXPECT_FALSE(IsWindow(barHandle));
}

TEST_F(MdiTest, ClosingTheFrameEndsTheMainLoop) {
  frame->PostMessage(WM_CLOSE);
  EXPECT_EQ(App().RunMessageLoop(), 0);
  EXPECT_FALSE(IsWindow(frameHandle));
}

}  // namespace
}  // namespace mox::platform::testing
