// Dialog3D: with the 3D-controls library active, the dialog background, static texts and
// buttons get the button-text colour on the button-face colour and edits keep the default
// colours; the initialisation subclasses the dialog and leaves the focus to the first
// control; changing the caption, activating and frame painting border the dialog in 3D.
// With the library inactive the dialog answers like a plain one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GuiTestHarness.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/WinStyles.h"
#include "settings/Dialog3D.h"

namespace mox {
namespace {

// The platform's vocabulary (messages, colours, rectangles) reads as in the program.
using namespace platform;

using platform::Ctl3d;
using platform::DeviceContext;
using platform::Dialog;
using platform::DialogItemTemplate;
using platform::DialogTemplate;
using platform::Window;

constexpr int kStaticId = 10;
constexpr int kEditId = 11;
constexpr int kCheckId = 12;

DialogItemTemplate Item(const char* className, int id, const char* text, std::uint32_t style,
                        std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
  DialogItemTemplate item;
  item.className = className;
  item.id = static_cast<std::uint16_t>(id);
  item.text = text;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// A small dialog with one control of each kind the colour rules tell apart. Without the
// edit's tab stop the first tab stop is the check box, which comes after the edit.
DialogTemplate TestTemplate(bool editIsTabStop = true) {
  DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  t.x = 10;
  t.y = 10;
  t.cx = 160;
  t.cy = 80;
  t.caption = "Test";
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  t.items = {
      Item("STATIC", kStaticId, "Label text", SS_LEFT, 8, 8, 60, 10),
      Item("EDIT", kEditId, "", WS_BORDER | (editIsTabStop ? WS_TABSTOP : 0) | ES_AUTOHSCROLL, 8,
           24, 80, 12),
      Item("BUTTON", kCheckId, "Check", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 44, 60, 12),
      Item("BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 60, 50, 14),
  };
  return t;
}

// A derived dialog with initialisation of its own that ends in the base's, as
// FileTypeReportDialog and PathDialog do.
class FilledDialog : public Dialog3D {
 public:
  FilledDialog() : Dialog3D(TestTemplate(false)) {}

 protected:
  bool OnInitDialog() override {
    SetDlgItemText(kEditId, "filled");
    baseAnswer = Dialog3D::OnInitDialog();
    return baseAnswer;
  }

 public:
  // What the base's initialisation answered: true lets the dialog manager set the focus.
  bool baseAnswer = false;
};

class Dialog3DTest : public platform::testing::GuiTest {
 protected:
  void TearDown() override {
    Ctl3d::Unregister(nullptr);
    platform::ResetSysColors();
    GuiTest::TearDown();
  }

  static void SetSysColor(int index, COLORREF color) { platform::SetSysColors(1, &index, &color); }
  static COLORREF Face() { return platform::GetSysColor(COLOR_BTNFACE); }

  static RECT ControlRect(Dialog& dialog, int id) {
    RECT rect = dialog.GetDlgItem(id)->GetWindowRect();
    dialog.ScreenToClient(&rect);
    return rect;
  }

  // A point inside the control near one of its ends, away from its border (and from the
  // text of a left-aligned control), in the dialog's client coordinates.
  enum class Side { Left, Right };
  static POINT InsideNear(Dialog& dialog, int id, Side side) {
    const RECT rect = ControlRect(dialog, id);
    return POINT{side == Side::Left ? rect.left + 4 : rect.right - 4, (rect.top + rect.bottom) / 2};
  }

  // Pixels of the control's area that are clearly blue (its text drawn in blue).
  static int BluishPixels(const QImage& image, Dialog& dialog, int id) {
    const RECT rect = ControlRect(dialog, id);
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        const COLORREF c = PixelAt(image, x, y);
        if (GetBValue(c) > GetRValue(c) + 96 && GetBValue(c) > GetGValue(c) + 96) ++count;
      }
    }
    return count;
  }

  // The 3D border: light on the top left, dark shadow on the bottom right of the window.
  static bool HasRaisedBorder(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    return PixelAt(image, 1, 1) == GetSysColor(COLOR_BTNHIGHLIGHT) &&
           PixelAt(image, w - 1, h - 1) == GetSysColor(COLOR_3DDKSHADOW) &&
           PixelAt(image, w - 2, h - 2) == GetSysColor(COLOR_BTNSHADOW);
  }
};

// What the dialog answers to a control-colour message for one of its controls: the brush,
// and the colours it left in the context.
struct ColourAnswer {
  platform::Brush* brush;
  COLORREF text;
  COLORREF background;
};

ColourAnswer AskColour(Dialog& dialog, platform::UINT message, Window* control) {
  std::unique_ptr<DeviceContext> dc = DeviceContext::CreateCompatibleDC(nullptr);
  dc->SetTextColor(RGB(1, 2, 3));
  dc->SetBkColor(RGB(4, 5, 6));
  const platform::LRESULT answer =
      dialog.SendMessage(message, reinterpret_cast<platform::WPARAM>(dc.get()),
                         platform::HandleToLParam(control->Handle()));
  return {reinterpret_cast<platform::Brush*>(answer), dc->GetTextColor(), dc->GetBkColor()};
}

TEST_F(Dialog3DTest, ControlColourAnswersFaceForDialogStaticsAndButtonsNothingForEdits) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  Dialog3D dialog(TestTemplate());
  ASSERT_TRUE(dialog.Create());
  struct Case {
    platform::UINT message;
    int controlId;  // 0: the dialog itself
    bool face;
  };
  const Case cases[] = {
      {WM_CTLCOLORDLG, 0, true},           {WM_CTLCOLORSTATIC, kStaticId, true},
      {WM_CTLCOLORSTATIC, kCheckId, true}, {WM_CTLCOLORBTN, IDOK, true},
      {WM_CTLCOLOREDIT, kEditId, false},   {WM_CTLCOLORLISTBOX, kEditId, false},
      {WM_CTLCOLORMSGBOX, 0, false},       {WM_CTLCOLORSCROLLBAR, kEditId, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "message " << c.message << " control " << c.controlId);
    Window* control = c.controlId ? dialog.GetDlgItem(c.controlId) : &dialog;
    ASSERT_NE(control, nullptr);
    const ColourAnswer answer = AskColour(dialog, c.message, control);
    if (c.face) {
      EXPECT_EQ(answer.brush, platform::GetSysColorBrush(COLOR_BTNFACE));
      EXPECT_EQ(answer.text, platform::GetSysColor(COLOR_BTNTEXT));
      EXPECT_EQ(answer.background, Face());
    } else {
      EXPECT_EQ(answer.brush, nullptr);
      EXPECT_EQ(answer.text, RGB(1, 2, 3));
      EXPECT_EQ(answer.background, RGB(4, 5, 6));
    }
  }
}

TEST_F(Dialog3DTest, WithTheLibraryInactiveEveryAnswerIsThePlatformDefault) {
  ASSERT_FALSE(Ctl3d::IsActive());
  Dialog3D dialog(TestTemplate());
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(Ctl3d::IsSubclassed(&dialog));
  for (platform::UINT message :
       {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT}) {
    SCOPED_TRACE(message);
    const ColourAnswer answer = AskColour(dialog, message, dialog.GetDlgItem(kStaticId));
    EXPECT_EQ(answer.brush, nullptr);
    EXPECT_EQ(answer.text, RGB(1, 2, 3));
  }
  // It still works as a dialog: OK ends it.
  dialog.GetDlgItem(IDOK)->NotifyParent(BN_CLICKED);
  EXPECT_TRUE(dialog.HasEnded());
  EXPECT_EQ(dialog.Result(), IDOK);
}

// Pixels: with a button face and a button-text colour of their own, the 3D dialog paints
// its face, statics and buttons in that face and its static text in that text colour, and
// its edit white; a plain dialog's static text keeps the window-text colour.
TEST_F(Dialog3DTest, ControlsShowTheFaceAndTextColoursAndTheEditItsOwnWhite) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  const COLORREF teal = RGB(0, 128, 128);
  const COLORREF blue = RGB(0, 0, 255);
  SetSysColor(COLOR_BTNFACE, teal);
  SetSysColor(COLOR_BTNTEXT, blue);

  Dialog3D dialog(TestTemplate());
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  const QImage image = GrabClient(&dialog);
  EXPECT_EQ(PixelAt(image, 3, 3), teal);  // the dialog's face
  for (int id : {kStaticId, kCheckId}) {
    SCOPED_TRACE(id);
    const POINT at = InsideNear(dialog, id, Side::Right);
    EXPECT_EQ(PixelAt(image, at.x, at.y), teal);
  }
  const POINT inButton = InsideNear(dialog, IDOK, Side::Left);
  EXPECT_EQ(PixelAt(image, inButton.x, inButton.y), teal);
  const POINT inEdit = InsideNear(dialog, kEditId, Side::Right);
  EXPECT_EQ(PixelAt(image, inEdit.x, inEdit.y), GetSysColor(COLOR_WINDOW));
  EXPECT_GT(BluishPixels(image, dialog, kStaticId), 0);

  Dialog plain(TestTemplate());
  ASSERT_TRUE(plain.Create());
  ASSERT_TRUE(ShowAndActivate(&plain));
  EXPECT_EQ(BluishPixels(GrabClient(&plain), plain, kStaticId), 0);
}

TEST_F(Dialog3DTest, InitialisationSubclassesAndGivesTheFocusToTheFirstControl) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  FilledDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  EXPECT_TRUE(Ctl3d::IsSubclassed(&dialog));
  EXPECT_EQ(dialog.GetDlgItemText(kEditId), "filled");
  EXPECT_TRUE(dialog.baseAnswer);
  // The first tab stop, not merely the first control that can take the focus.
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(kCheckId));
}

TEST_F(Dialog3DTest, ChangingTheCaptionRepaintsTheThreeDFrame) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  Dialog3D dialog(TestTemplate());
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  // A full repaint of the face covers the border the activation drew.
  dialog.Invalidate();
  dialog.UpdateWindow();
  ASSERT_FALSE(HasRaisedBorder(GrabWindow(&dialog)));

  dialog.SetWindowText("Renamed");
  EXPECT_EQ(dialog.GetWindowText(), "Renamed");
  EXPECT_TRUE(HasRaisedBorder(GrabWindow(&dialog)));
}

TEST_F(Dialog3DTest, FramePaintAndActivationBorderTheDialogOnlyWhileTheLibraryIsActive) {
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    if (active) {
      ASSERT_TRUE(Ctl3d::Register(nullptr));
    }
    Dialog3D dialog(TestTemplate());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(&dialog));
    dialog.Invalidate();
    dialog.UpdateWindow();
    dialog.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(HasRaisedBorder(GrabWindow(&dialog)), active);

    dialog.Invalidate();
    dialog.UpdateWindow();
    dialog.SendMessage(WM_NCACTIVATE, 1, 0);
    EXPECT_EQ(HasRaisedBorder(GrabWindow(&dialog)), active);
  }
}

}  // namespace
}  // namespace mox
