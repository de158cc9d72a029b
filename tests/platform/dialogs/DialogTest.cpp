// Dialogs from templates: dialog 113 places its controls where its dialog units and font
// put them; Enter presses the default (or the focused) push button and Escape cancels; a
// script answers a modal dialog by working its controls; tab order and item helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GuiTestHarness.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/resources/ResourceFile.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/MessageQueue.h"

namespace mox::platform {
namespace {

class DialogTest : public testing::GuiTest {};

// The base units of 8-point "MS Sans Serif", measured here from the font itself.
DialogBaseUnits ExpectedUnitsOfDialogFont() {
  LOGFONT record;
  record.lfHeight = -static_cast<int>(std::lround(8 * 96 / 72.0));
  record.lfWeight = FW_NORMAL;
  record.SetFaceName("MS Sans Serif");
  Font font(record);
  QImage image(4, 4, QImage::Format_RGB32);
  DeviceContext dc(&image);
  dc.SelectObject(&font);
  const double average =
      dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx / 52.0;
  return DialogBaseUnits{static_cast<int>(std::lround(average)), dc.GetTextMetrics().tmHeight};
}

RECT ExpectedPixels(int x, int y, int cx, int cy, DialogBaseUnits units) {
  auto scale = [](int value, int unit, int per) {
    return static_cast<int>(std::lround(double(value) * unit / per));
  };
  const int left = scale(x, units.x, 4);
  const int top = scale(y, units.y, 8);
  return RECT{left, top, left + scale(cx, units.x, 4), top + scale(cy, units.y, 8)};
}

RECT RectInDialog(const Dialog& dialog, Window* control) {
  RECT rect = control->GetWindowRect();
  dialog.ScreenToClient(&rect);
  return rect;
}

// Records what the dialog's OK and Cancel handling saw.
class RecordingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  int oks = 0;
  int cancels = 0;
  std::string okText;

 protected:
  void OnOK() override {
    ++oks;
    okText = GetDlgItemText(1030, 200);
    Dialog::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    Dialog::OnCancel();
  }
};

TEST_F(DialogTest, Dialog113PlacesItsControlsByItsFontsDialogUnits) {
  const DialogBaseUnits units = ExpectedUnitsOfDialogFont();
  ASSERT_GT(units.x, 0);
  ASSERT_GT(units.y, 0);
  Dialog dialog(113);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.BaseUnits(), units);
  EXPECT_EQ(dialog.GetWindowText(), "MoxTALLY");
  const RECT client = dialog.GetClientRect();
  EXPECT_EQ(client.right, ExpectedPixels(0, 0, 185, 83, units).right);
  EXPECT_EQ(client.bottom, ExpectedPixels(0, 0, 185, 83, units).bottom);

  struct Expected {
    int id;
    const char* className;
    RECT dialogUnits;  // x, y, cx, cy
  };
  const Expected expected[] = {
      {0xFFFF, "BUTTON", {8, 15, 169, 36}},
      {1030, "COMBOBOX", {16, 33, 154, 90}},
      {IDOK, "BUTTON", {103, 60, 34, 14}},
      {IDCANCEL, "BUTTON", {142, 60, 34, 14}},
  };
  const std::vector<Window*> controls = dialog.Children();
  ASSERT_EQ(controls.size(), 4u);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    EXPECT_EQ(controls[i]->GetDlgCtrlID() & 0xFFFF, e.id);
    EXPECT_EQ(controls[i]->GetClassName(), e.className);
    const RECT placed = RectInDialog(dialog, controls[i]);
    const RECT expectedRect = ExpectedPixels(e.dialogUnits.left, e.dialogUnits.top,
                                             e.dialogUnits.right, e.dialogUnits.bottom, units);
    if (e.id == 1030) {
      // A combo box's template height holds its list: the box is one field high.
      EXPECT_EQ((RECT{placed.left, placed.top, placed.right, 0}),
                (RECT{expectedRect.left, expectedRect.top, expectedRect.right, 0}));
      EXPECT_GE(placed.bottom - placed.top, ExpectedPixels(0, 0, 0, 12, units).bottom);
      EXPECT_LT(placed.bottom, expectedRect.bottom);
    } else {
      EXPECT_EQ(placed, expectedRect);
    }
  }
  EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetWindowText(), "OK");
  EXPECT_EQ(dialog.GetDefID(), IDOK);
  // MapDialogRect converts each value on its own, as the page machinery reads it.
  RECT mapped{8, 15, 169, 36};
  dialog.MapDialogRect(&mapped);
  const RECT group = ExpectedPixels(8, 15, 169, 36, units);
  EXPECT_EQ(mapped,
            (RECT{group.left, group.top, group.right - group.left, group.bottom - group.top}));
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  struct Case {
    int focusId;
    Qt::Key key;
    int result;
  };
  const Case cases[] = {
      {1030, Qt::Key_Return, IDOK},
      {1030, Qt::Key_Enter, IDOK},
      {1030, Qt::Key_Escape, IDCANCEL},
      {IDCANCEL, Qt::Key_Return, IDCANCEL},  // the focused push button is pressed
      {IDOK, Qt::Key_Escape, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusId);
    RecordingDialog dialog(113);
    ScopedModalScript script([&](const ModalRequest& request) {
      EXPECT_EQ(request.kind, ModalKind::Dialog);
      EXPECT_EQ(request.dialog, &dialog);
      EXPECT_TRUE(ShowAndActivate(&dialog));
      dialog.GetDlgItem(c.focusId)->SetFocus();
      KeyClick(c.key);
      EXPECT_TRUE(dialog.HasEnded());
      return ModalAnswer(-7);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.oks, c.result == IDOK ? 1 : 0);
    EXPECT_EQ(dialog.cancels, c.result == IDCANCEL ? 1 : 0);
    EXPECT_EQ(dialog.Handle(), nullptr);
  }
}

TEST_F(DialogTest, AScriptTypesIntoTheDialogAndPressesOk) {
  RecordingDialog dialog(113);
  ScopedModalScript script([&](const ModalRequest&) {
    EXPECT_TRUE(ShowAndActivate(&dialog));
    EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(1030));  // OnInitDialog's focus rule
    TypeText("/usr/share");
    KeyClick(Qt::Key_Return);
    return ModalAnswer(IDCANCEL);  // not used: the dialog has ended itself
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.okText, "/usr/share");
}

TEST_F(DialogTest, AModalDialogDisablesItsOwnerButNotItself) {
  Window owner;
  ASSERT_TRUE(
      owner.Create("", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 400, 300}, nullptr));
  RecordingDialog dialog(113, &owner);
  POINT dialogOrigin{-1, -1};
  ScopedModalScript script([&](const ModalRequest& request) {
    EXPECT_EQ(request.owner, &owner);
    const RECT placed = dialog.GetWindowRect();  // the dialog's frame, decoration included
    dialogOrigin = POINT{placed.left, placed.top};
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_TRUE(dialog.IsWindowEnabled());
    EXPECT_TRUE(ShowAndActivate(&dialog));
    dialog.GetDlgItem(1030)->SetFocus();
    TypeText("x");
    KeyClick(Qt::Key_Return);
    return ModalAnswer(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.okText, "x");
  EXPECT_TRUE(owner.IsWindowEnabled());
  // The template's position (0, 0) counts from the owner's client area.
  POINT ownerOrigin{0, 0};
  owner.ClientToScreen(&ownerOrigin);
  EXPECT_EQ(dialogOrigin, ownerOrigin);
}

// The focus its initialisation gave a control stays with it while the owner is disabled,
// also when the control is not the first one of the dialog.
class CancelFocusDialog : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  bool OnInitDialog() override {
    GetDlgItem(IDCANCEL)->SetFocus();
    return false;
  }
};

TEST_F(DialogTest, AModalDialogKeepsTheFocusItsInitialisationGaveOverADisabledOwner) {
  Window owner;
  ASSERT_TRUE(
      owner.Create("", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 400, 300}, nullptr));
  CancelFocusDialog dialog(113, &owner);
  bool ran = false;
  ScopedModalScript script([&](const ModalRequest&) {
    ran = true;
    EXPECT_TRUE(ShowAndActivate(&dialog));
    EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(IDCANCEL));
    return ModalAnswer(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_TRUE(ran);
}

// A window that runs an action when a message posted to it comes up.
class ActionWindow : public Window {
 public:
  static constexpr UINT kAction = WM_USER + 5;
  std::function<void()> action;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kAction && action) {
      action();
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

// The real modal loop ends when the owner is destroyed while it runs (the dialog goes with
// it), and when a quit request comes: each time as cancelled, and nothing of the dead owner
// is touched.
TEST_F(DialogTest, TheModalRunEndsWhenItsOwnerGoesOrAQuitComes) {
  for (const bool ownerGoes : {true, false}) {
    auto* owner = new Window;
    ASSERT_TRUE(owner->Create("", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 400, 300},
                              nullptr));
    const HWND ownerHandle = owner->Handle();
    ActionWindow actions;
    ASSERT_TRUE(actions.Create("", "", 0, RECT{0, 0, 10, 10}, nullptr));
    actions.action = [&] {
      if (ownerGoes)
        DestroyWindow(ownerHandle);
      else
        PostQuitMessage(0);
    };
    RecordingDialog dialog(113, owner);
    ScopedModalScript script([&](const ModalRequest& request) {
      actions.PostMessage(ActionWindow::kAction);
      return request.runReal();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << ownerGoes;
    EXPECT_EQ(dialog.oks + dialog.cancels, 0);
    EXPECT_EQ(dialog.Handle(), nullptr);
    EXPECT_EQ(IsWindow(ownerHandle), !ownerGoes);
    if (ownerGoes) {
      ProcessEvents();
      delete owner;  // a plain window does not delete itself
    } else {
      EXPECT_TRUE(owner->IsWindowEnabled());
      delete owner;
      DiscardPostedMessages();
    }
  }
}

TEST_F(DialogTest, UnscriptedModalDialogOnTheHeadlessPlatformEndsCancelled) {
  RecordingDialog dialog(113);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.oks + dialog.cancels, 0);
}

TEST_F(DialogTest, InitialFocusAndTabOrderFollowTheTabStops) {
  Dialog dialog(113);
  ASSERT_TRUE(dialog.Create());
  Window* edit = dialog.GetDlgItem(1030);
  Window* ok = dialog.GetDlgItem(IDOK);
  Window* cancel = dialog.GetDlgItem(IDCANCEL);
  EXPECT_EQ(dialog.GetNextDlgTabItem(nullptr), edit);
  EXPECT_EQ(dialog.GetNextDlgTabItem(edit), ok);
  EXPECT_EQ(dialog.GetNextDlgTabItem(ok), cancel);
  EXPECT_EQ(dialog.GetNextDlgTabItem(cancel), edit);
  EXPECT_EQ(dialog.GetNextDlgTabItem(edit, true), cancel);
  ASSERT_TRUE(ShowAndActivate(&dialog));
  edit->SetFocus();
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(Window::GetFocus(), ok);
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(Window::GetFocus(), cancel);
  KeyClick(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Window::GetFocus(), ok);
  ok->EnableWindow(false);
  EXPECT_EQ(dialog.GetNextDlgTabItem(edit), cancel);
}

TEST_F(DialogTest, ItemTextIsCutToTheBufferAndRawTemplatesBuildTheSameDialog) {
  std::optional<std::span<const std::uint8_t>> raw =
      ResourceFile::Program().Raw(ResourceType::Dialog, ResourceId(113));
  ASSERT_TRUE(raw);
  std::optional<DialogTemplate> parsed = Dialog::TemplateFromRaw(*raw);
  ASSERT_TRUE(parsed);
  Dialog dialog(*parsed);
  ASSERT_TRUE(dialog.Create());
  ASSERT_EQ(dialog.Children().size(), 4u);
  dialog.SetDlgItemText(1030, "MASKS-LONGER");
  EXPECT_EQ(dialog.GetDlgItemText(1030), "MASKS-LONGER");
  EXPECT_EQ(dialog.GetDlgItemText(1030, 9), "MASKS-LO");
  // A cut never splits a UTF-8 character: the buffer ends before it, through
  // GetDlgItemText and WM_GETTEXT alike.
  struct Cut {
    std::string text;
    std::size_t buffer;
    std::string kept;
  };
  const Cut cuts[] = {
      {"ab\xC3\xA9", 4, "ab"},                       // é would need the fourth byte
      {"ab\xC3\xA9", 5, "ab\xC3\xA9"},               // fits with its terminator
      {"a\xE2\x82\xAC", 3, "a"},                     // € cut after its first byte
      {"a\xE2\x82\xAC", 4, "a"},                     // and after its second
      {"\xF0\x9F\x93\x81z", 5, "\xF0\x9F\x93\x81"},  // a four-byte character whole
      {"\xF0\x9F\x93\x81z", 4, ""},
  };
  for (const Cut& cut : cuts) {
    dialog.SetDlgItemText(1030, cut.text);
    EXPECT_EQ(dialog.GetDlgItemText(1030, cut.buffer), cut.kept) << cut.text << " " << cut.buffer;
    std::string buffer(cut.buffer, 'x');
    const LRESULT copied = dialog.SendDlgItemMessage(1030, WM_GETTEXT, cut.buffer,
                                                     reinterpret_cast<LPARAM>(buffer.data()));
    EXPECT_EQ(std::string(buffer.c_str()), cut.kept);
    EXPECT_EQ(copied, static_cast<LRESULT>(cut.kept.size()));
  }
  // The dialog font is what WM_GETFONT answers, for the dialog and its controls.
  const LRESULT font = dialog.SendMessage(WM_GETFONT);
  EXPECT_NE(font, 0);
  EXPECT_EQ(dialog.GetDlgItem(1030)->SendMessage(WM_GETFONT), font);
  int visited = 0;
  EnumChildWindows(&dialog, [&](Window*) { return ++visited < 100; });
  EXPECT_EQ(visited, 4);
}

TEST_F(DialogTest, AltAndAMarkedLetterGoesToItsControl) {
  Dialog dialog(113);
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  dialog.GetDlgItem(IDOK)->SetFocus();
  // The group box "&Type the path you'd like to examine" leads to the edit inside it.
  KeyClick(Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(1030));
  EXPECT_FALSE(dialog.HandleMnemonic('Q'));
}

// Keys pressed in a plain child window of a dialog (not one of the standard controls) reach
// the dialog's keyboard handling all the same.
TEST_F(DialogTest, NavigationKeysAndMnemonicsFromAPlainChildWindowReachTheDialog) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int focusAfter;  // control id, 0 when the dialog ends
    int oks, cancels;
  };
  const Case cases[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 1030, 0, 0},
      {"Enter", Qt::Key_Return, Qt::NoModifier, 0, 1, 0},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, 0, 0, 1},
      {"Alt+T", Qt::Key_T, Qt::AltModifier, 1030, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDialog dialog(113);
    ASSERT_TRUE(dialog.Create());
    Window plain;
    ASSERT_TRUE(plain.Create("PlainChild", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                             RECT{2, 2, 20, 12}, &dialog, 4242));
    ASSERT_TRUE(ShowAndActivate(&dialog));
    plain.SetFocus();
    ASSERT_EQ(Window::GetFocus(), &plain);
    KeyClick(c.key, c.modifiers);
    if (c.focusAfter != 0) {
      EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(c.focusAfter));
    }
    EXPECT_EQ(dialog.oks, c.oks);
    EXPECT_EQ(dialog.cancels, c.cancels);
  }
}

// The print run's modeless dialog: its procedure takes every command and never closes it.
class AbortDialog : public Dialog {
 public:
  using Dialog::Dialog;
  std::vector<int> commands;
  bool OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return true;
  }
};

TEST_F(DialogTest, ModelessDialogTakesQueuedKeysThroughIsDialogMessage) {
  Window frame;
  ASSERT_TRUE(
      frame.Create("", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr));
  AbortDialog dialog(ResourceId("ABORT_PRINT"));
  ASSERT_TRUE(dialog.Create(&frame));
  // The print run disables the frame; the dialog it owns stays usable, unless disabled itself.
  frame.EnableWindow(false);
  EXPECT_TRUE(dialog.IsWindowEnabled());
  dialog.EnableWindow(false);
  EXPECT_FALSE(dialog.IsWindowEnabled());
  dialog.EnableWindow(true);
  frame.EnableWindow(true);
  EXPECT_TRUE(dialog.IsWindowVisible());  // WS_VISIBLE in its template
  Window* cancel = dialog.GetDlgItem(IDOK);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->GetWindowText(), "Cancel");
  EXPECT_TRUE(dialog.IsDialogMessage({cancel->Handle(), WM_KEYDOWN, VK_RETURN, 0}));
  EXPECT_TRUE(dialog.IsDialogMessage({dialog.Handle(), WM_KEYDOWN, VK_ESCAPE, 0}));
  Dialog other(113);
  ASSERT_TRUE(other.Create());
  EXPECT_FALSE(dialog.IsDialogMessage({other.Handle(), WM_KEYDOWN, VK_RETURN, 0}));
  EXPECT_EQ(dialog.commands, (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_FALSE(dialog.HasEnded());
}

}  // namespace
}  // namespace mox::platform
