// What a screen reader finds in the window chrome, asked through the toolkit's accessibility
// as one asks: the button bar is a tool bar whose buttons are push buttons named by their
// bubble texts, at their places, unavailable while disabled; the message bar is a status bar
// whose three panes are texts named by what they show.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include "BarTestSupport.h"
#include "widgets/MessageBar.h"

namespace mox::widgets_test {
namespace {

QAccessibleInterface* InterfaceOf(platform::Window* window) {
  return QAccessible::queryAccessibleInterface(window->ClientWidget());
}

std::string Name(QAccessibleInterface* accessible) {
  return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : "";
}

TEST_F(BarTest, AScreenReaderFindsTheButtonsByTheirBubbleTexts) {
  QAccessibleInterface* accessible = InterfaceOf(bar);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::ToolBar);
  EXPECT_EQ(Name(accessible), "Button bar");
  ASSERT_EQ(accessible->childCount(), static_cast<int>(kProgramButtons.size()));
  for (int i = 0; i < accessible->childCount(); ++i) {
    QAccessibleInterface* button = accessible->child(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(Name(button), kProgramButtons[static_cast<std::size_t>(i)].text);
    EXPECT_EQ(button->parent(), accessible);
    EXPECT_EQ(accessible->indexOfChild(button), i);
    const RECT r = Button(i).rect;
    const QPoint corner = bar->ClientWidget()->mapToGlobal(QPoint(r.left, r.top));
    EXPECT_EQ(button->rect(), QRect(corner, QSize(r.right - r.left, r.bottom - r.top)));
    EXPECT_EQ(accessible->childAt(corner.x() + 2, corner.y() + 2), button);
    EXPECT_FALSE(button->state().disabled);
  }
  bar->DisableAllButtons();
  EXPECT_TRUE(accessible->child(0)->state().disabled);
  bar->EnableAllButtons();
  EXPECT_FALSE(accessible->child(0)->state().disabled);
}

class MessageBarAccessibilityTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(parent.Create("BarParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              RECT{40, 40, 740, 340}, nullptr));
    bar = new MessageBar(&parent);
    bar->MoveWindow(0, 100, 640, 27, true);
    ProcessEvents();
  }
  void TearDown() override {
    parent.DestroyWindow();
    GuiTest::TearDown();
  }
  platform::Window parent;
  MessageBar* bar = nullptr;
};

TEST_F(MessageBarAccessibilityTest, AScreenReaderReadsThePanesAsTheyAreNow) {
  bar->SetPaneText(1, "Finished.");
  bar->SetPaneText(2, "File Count : 3");
  bar->SetPaneText(3, "2.7 s");
  QAccessibleInterface* accessible = InterfaceOf(bar);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::StatusBar);
  EXPECT_EQ(Name(accessible), "Message bar");
  ASSERT_EQ(accessible->childCount(), 3);
  const char* texts[] = {"Finished.", "File Count : 3", "2.7 s"};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* pane = accessible->child(i);
    EXPECT_EQ(pane->role(), QAccessible::StaticText);
    EXPECT_EQ(Name(pane), texts[i]);
    const RECT r = MessageBar::PaneRepaintRect(i, bar->GetClientRect().bottom);
    EXPECT_EQ(pane->rect().topLeft(), bar->ClientWidget()->mapToGlobal(QPoint(r.left, r.top)));
  }

  // What a pane shows now is what it is read as.
  bar->SetPaneText(1, "/home/ann/");
  EXPECT_EQ(Name(accessible->child(0)), "/home/ann/");
}

}  // namespace
}  // namespace mox::widgets_test
