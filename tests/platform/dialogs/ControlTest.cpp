// Controls from class names and styles: edits apply ES_UPPERCASE, ES_READONLY, the width
// rule without ES_AUTOHSCROLL and the text limit to what is typed; buttons check as their
// kinds do and tell the dialog with WM_COMMAND; statics keep their text and show icons.
#include <gtest/gtest.h>

#include <QLabel>
#include <utility>
#include <vector>

#include "GuiTestHarness.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/resources/WinStyles.h"

namespace mox::platform {
namespace {

DialogItemTemplate Item(const char* className, int id, std::uint32_t style, int x, int y, int cx,
                        int cy, const char* text = "") {
  DialogItemTemplate item;
  item.className = className;
  item.id = static_cast<std::uint16_t>(id);
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = static_cast<std::int16_t>(x);
  item.y = static_cast<std::int16_t>(y);
  item.cx = static_cast<std::int16_t>(cx);
  item.cy = static_cast<std::int16_t>(cy);
  item.text = text;
  return item;
}

DialogTemplate ControlsTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 240;
  t.cy = 160;
  t.caption = "Controls";
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  t.items = {
      Item("EDIT", 100, WS_BORDER | WS_TABSTOP | ES_UPPERCASE | ES_AUTOHSCROLL, 5, 5, 100, 12),
      Item("EDIT", 101, WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 5, 20, 100, 12),
      Item("EDIT", 102, WS_BORDER | WS_TABSTOP, 5, 35, 30, 12),
      Item("EDIT", 103, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 50, 100, 12),
      Item("BUTTON", 200, BS_AUTOCHECKBOX | WS_TABSTOP, 120, 5, 80, 12, "Auto"),
      Item("BUTTON", 201, BS_CHECKBOX | WS_TABSTOP, 120, 20, 80, 12, "Manual"),
      Item("BUTTON", 300, BS_AUTORADIOBUTTON | WS_GROUP, 120, 35, 80, 12, "&Alpha"),
      Item("BUTTON", 301, BS_AUTORADIOBUTTON, 120, 50, 80, 12, "&Size"),
      Item("BUTTON", 302, BS_AUTORADIOBUTTON | WS_GROUP, 120, 65, 80, 12, "Other group"),
      Item("STATIC", 400, SS_CENTER, 5, 80, 60, 10, "&Name"),
      Item("STATIC", 401, SS_ICON, 70, 80, 18, 20),
      Item("BUTTON", 500, BS_PUSHBUTTON | WS_TABSTOP, 120, 90, 50, 14, "Push"),
  };
  t.items[10].textOrdinal = 1;
  return t;
}

class CommandRecordingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  std::vector<std::pair<int, int>> commands;  // (id, notification code)

  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return Dialog::OnCommand(wParam, lParam);
  }
  bool Saw(int id, int code) const {
    return std::find(commands.begin(), commands.end(), std::make_pair(id, code)) != commands.end();
  }
};

class ControlTest : public testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dialog_ = std::make_unique<CommandRecordingDialog>(ControlsTemplate());
    ASSERT_TRUE(dialog_->Create());
    ASSERT_TRUE(ShowAndActivate(dialog_.get()));
  }
  void TearDown() override {
    dialog_.reset();
    GuiTest::TearDown();
  }
  QWidget* Widget(int id) { return dialog_->GetDlgItem(id)->ClientWidget(); }
  void TypeInto(int id, const std::string& text) {
    dialog_->GetDlgItem(id)->SetFocus();
    TypeText(text);
  }
  void Click(int id) {
    const RECT client = dialog_->GetDlgItem(id)->GetClientRect();
    MouseClick(dialog_->GetDlgItem(id), POINT{client.right / 2, client.bottom / 2});
  }

  std::unique_ptr<CommandRecordingDialog> dialog_;
};

TEST_F(ControlTest, EditsApplyTheirStylesToTypedText) {
  dialog_->SendDlgItemMessage(103, EM_LIMITTEXT, 5);
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {100, "c:\\dos mask", "C:\\DOS MASK"},
      {101, "abc", ""},
      {103, "abcdefgh", "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TypeInto(c.id, c.typed);
    EXPECT_EQ(dialog_->GetDlgItemText(c.id), c.shown);
  }
  EXPECT_TRUE(dialog_->Saw(100, EN_CHANGE));
  EXPECT_FALSE(dialog_->Saw(101, EN_CHANGE));
}

TEST_F(ControlTest, AnEditWithoutAutoScrollTakesOnlyWhatFitsItsWidth) {
  const std::string longText(60, 'W');
  TypeInto(102, longText);
  const std::string kept = dialog_->GetDlgItemText(102);
  EXPECT_FALSE(kept.empty());
  EXPECT_LT(kept.size(), longText.size());
  // The same text set by the program is kept whole.
  dialog_->SetDlgItemText(102, longText);
  EXPECT_EQ(dialog_->GetDlgItemText(102), longText);
}

TEST_F(ControlTest, ButtonsCheckByTheirKindAndNotifyTheDialog) {
  Click(200);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(200), BST_CHECKED);
  EXPECT_TRUE(dialog_->Saw(200, BN_CLICKED));

  Click(201);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(201), BST_UNCHECKED);  // not automatic
  EXPECT_TRUE(dialog_->Saw(201, BN_CLICKED));
  dialog_->CheckDlgButton(201, BST_CHECKED);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(201), BST_CHECKED);

  dialog_->CheckDlgButton(302, BST_CHECKED);
  Click(300);
  Click(301);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(300), BST_UNCHECKED);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(301), BST_CHECKED);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(302), BST_CHECKED);  // another group

  dialog_->CheckRadioButton(300, 301, 300);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(300), BST_CHECKED);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(301), BST_UNCHECKED);

  dialog_->commands.clear();
  dialog_->SendDlgItemMessage(500, BM_CLICK);
  EXPECT_TRUE(dialog_->Saw(500, BN_CLICKED));
  dialog_->GetDlgItem(500)->EnableWindow(false);
  dialog_->commands.clear();
  dialog_->SendDlgItemMessage(500, BM_CLICK);
  EXPECT_FALSE(dialog_->Saw(500, BN_CLICKED));
}

TEST_F(ControlTest, StaticsKeepTheirTextAndShowTheIconResource) {
  EXPECT_EQ(dialog_->GetDlgItemText(400), "&Name");
  auto* label = qobject_cast<QLabel*>(Widget(400));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  // The marked letter is underlined: the lowest row with ink holds ink under the "N" only.
  const QImage shown = label->grab().toImage();
  int lowest = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (qGray(shown.pixel(x, y)) < 100) lowest = y;
  ASSERT_GE(lowest, 0);
  std::vector<int> inkColumns, underColumns;
  for (int x = 0; x < shown.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < lowest; ++y) ink = ink || qGray(shown.pixel(x, y)) < 100;
    if (ink) inkColumns.push_back(x);
    if (qGray(shown.pixel(x, lowest)) < 100) underColumns.push_back(x);
  }
  ASSERT_FALSE(inkColumns.empty());
  ASSERT_FALSE(underColumns.empty());
  const int textWidth = inkColumns.back() - inkColumns.front();
  EXPECT_GE(underColumns.front(), inkColumns.front() - 1);
  EXPECT_LE(underColumns.back(), inkColumns.front() + textWidth / 3);  // "N" of "Name"
  EXPECT_GE(underColumns.back() - underColumns.front(), 3);
  auto* icon = dynamic_cast<StaticControl*>(dialog_->GetDlgItem(401));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->IconOrdinal(), std::optional<std::uint16_t>(1));
  RECT rect = icon->GetWindowRect();
  EXPECT_EQ(rect.right - rect.left, 32);
}

TEST_F(ControlTest, MarkedLettersReachTheirControls) {
  // A static's letter gives the focus to the next tab stop after it.
  dialog_->GetDlgItem(100)->SetFocus();
  KeyClick(Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(Window::GetFocus(), dialog_->GetDlgItem(500));
  // A radio button's letter clicks it.
  KeyClick(Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(WaitUntil([&] { return dialog_->IsDlgButtonChecked(301) == BST_CHECKED; }));
  EXPECT_TRUE(dialog_->Saw(301, BN_CLICKED));
}

// The dialog manager's keys and clicks: Alt with a letter no control has types nothing, a
// click on the dialog's face leaves the focus where it was, and the arrows move through the
// radio buttons of a group (choosing each one reached) while an edit keeps them for itself.
TEST_F(ControlTest, AltLettersClicksOnTheFaceAndArrowsWorkAsTheDialogManagerDoes) {
  TypeInto(103, "ab");
  KeyClick(Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(dialog_->GetDlgItemText(103), "ab");
  const RECT face = dialog_->GetClientRect();
  MouseClick(dialog_.get(), POINT{face.right - 4, face.bottom - 4});
  EXPECT_EQ(Window::GetFocus(), dialog_->GetDlgItem(103));
  KeyClick(Qt::Key_Left);
  EXPECT_EQ(Window::GetFocus(), dialog_->GetDlgItem(103));

  KeyClick(Qt::Key_A, Qt::AltModifier);  // "&Alpha": focused and chosen
  ASSERT_EQ(Window::GetFocus(), dialog_->GetDlgItem(300));
  const struct {
    Qt::Key key;
    int focused;
  } steps[] = {{Qt::Key_Down, 301}, {Qt::Key_Down, 300}, {Qt::Key_Up, 301}, {Qt::Key_Left, 300}};
  for (const auto& step : steps) {
    KeyClick(step.key);
    EXPECT_EQ(Window::GetFocus(), dialog_->GetDlgItem(step.focused)) << step.focused;
    EXPECT_EQ(dialog_->IsDlgButtonChecked(step.focused), BST_CHECKED) << step.focused;
    EXPECT_EQ(dialog_->IsDlgButtonChecked(step.focused == 300 ? 301 : 300), BST_UNCHECKED);
  }
  EXPECT_EQ(dialog_->IsDlgButtonChecked(302), BST_UNCHECKED);  // another group
}

// A drop-down combo box: its strings to choose from (Down and Up in the field, or CB_SETCURSEL),
// a chosen string in the field byte for byte, typing that replaces it, and the dialog's Enter
// and Tab still the dialog's.
TEST_F(ControlTest, AComboBoxOffersItsStringsInItsField) {
  Window* made = CreateControlWindow(
      0, "COMBOBOX", "",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
      RECT{200, 120, 380, 220}, dialog_.get(), 600);
  auto* combo = dynamic_cast<ComboBoxControl*>(made);
  ASSERT_NE(combo, nullptr);
  const std::string latin1 = "/caf\xE9/";
  for (const std::string& s : {std::string("/srv/"), latin1})
    EXPECT_GE(
        dialog_->SendDlgItemMessage(600, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())), 0);
  EXPECT_EQ(dialog_->SendDlgItemMessage(600, CB_GETCOUNT), 2);
  EXPECT_EQ(dialog_->SendDlgItemMessage(600, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(dialog_->GetDlgItemText(600), "");
  // One field high, whatever its template height.
  const RECT box = made->GetWindowRect();
  EXPECT_LT(box.bottom - box.top, 60);

  made->SetFocus();
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(dialog_->GetDlgItemText(600), "/srv/");
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(dialog_->GetDlgItemText(600), latin1);  // the bytes, not what the field shows
  EXPECT_EQ(dialog_->SendDlgItemMessage(600, CB_GETCURSEL), 1);
  EXPECT_TRUE(dialog_->Saw(600, CBN_SELCHANGE));
  KeyClick(Qt::Key_Up);
  EXPECT_EQ(dialog_->GetDlgItemText(600), "/srv/");
  TypeText("x");  // the chosen text is selected: typing replaces it
  EXPECT_EQ(dialog_->GetDlgItemText(600), "x");
  EXPECT_EQ(dialog_->SendDlgItemMessage(600, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Window::GetFocus(), made);
  KeyClick(Qt::Key_Return);  // the dialog's Enter: its default button
  EXPECT_TRUE(dialog_->Saw(IDOK, BN_CLICKED));
  KeyClick(Qt::Key_Tab);  // the dialog's key, not the field's
  EXPECT_NE(Window::GetFocus(), made);
}

TEST_F(ControlTest, FactoryKnowsThePredefinedClassesOnly) {
  Window* made = CreateControlWindow(0, "button", "Made", WS_CHILD | BS_PUSHBUTTON,
                                     RECT{1, 2, 41, 22}, dialog_.get(), 900);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(dialog_->GetDlgItem(900), made);
  EXPECT_EQ(made->GetWindowText(), "Made");
  EXPECT_EQ(CreateControlWindow(0, "NoSuchClass", "", WS_CHILD, RECT{}, dialog_.get(), 901),
            nullptr);
}

}  // namespace
}  // namespace mox::platform
