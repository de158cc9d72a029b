// The 3D-controls stand-in: colours only after registration, only for the dialog
// background, static texts, buttons and combo boxes; the old-style answer never has a brush;
// on a dialog, edits keep their own colours and the frame painter borders a visible
// modal-frame dialog only while the library is active.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>

#include "GuiTestHarness.h"

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"

namespace mox::platform {
namespace {

// Draws into a small image in memory and passes null for windows and instances, so these tests
// need no dialog on screen.
class Ctl3dTest : public ::testing::Test {
 protected:
  // Registration is static state that outlives a test. Without this, the test that expects an
  // inactive library could fail after one that registered it.
  void TearDown() override { Ctl3d::Unregister(nullptr); }

  QImage image_{8, 8, QImage::Format_RGB32};
};

TEST_F(Ctl3dTest, InactiveLibraryGivesNoBrushAndLeavesTheContextAlone) {
  DeviceContext dc(&image_);
  // Two distinct marker colours, neither a system colour under test, so a changed or swapped text
  // or background colour shows up below.
  dc.SetTextColor(RGB(1, 2, 3));
  dc.SetBkColor(RGB(4, 5, 6));
  EXPECT_FALSE(Ctl3d::IsActive());
  EXPECT_EQ(Ctl3d::ControlColor(WM_CTLCOLORDLG, dc, nullptr), nullptr);
  EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBkColor(), RGB(4, 5, 6));
  EXPECT_FALSE(Ctl3d::AutoSubclass(nullptr));
  EXPECT_FALSE(Ctl3d::SubclassDialog(nullptr, CTL3D_ALL));
}

TEST_F(Ctl3dTest, ActiveLibraryColoursFaceKindsAndNothingElse) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  struct Case {
    UINT message;
    bool coloured;
  };
  const Case cases[] = {
      {WM_CTLCOLORDLG, true},        {WM_CTLCOLORSTATIC, true},   {WM_CTLCOLORBTN, true},
      {WM_CTLCOLOREDIT, false},      {WM_CTLCOLORLISTBOX, false}, {WM_CTLCOLORMSGBOX, false},
      {WM_CTLCOLORSCROLLBAR, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh context for each case keeps colours set by an earlier message from satisfying or
    // spoiling the checks of the next.
    DeviceContext dc(&image_);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkColor(RGB(4, 5, 6));
    Brush* brush = Ctl3d::ControlColor(c.message, dc, nullptr);
    if (c.coloured) {
      ASSERT_NE(brush, nullptr);
      EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
      // The fixed grey holds only while the system colours are at their defaults, so a test that
      // changes them has to put them back.
      EXPECT_EQ(brush->Color(), RGB(192, 192, 192));
      EXPECT_EQ(dc.GetTextColor(), GetSysColor(COLOR_BTNTEXT));
      EXPECT_EQ(dc.GetBkColor(), GetSysColor(COLOR_BTNFACE));
    } else {
      EXPECT_EQ(brush, nullptr);
      EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
      EXPECT_EQ(dc.GetBkColor(), RGB(4, 5, 6));
    }
    EXPECT_EQ(Ctl3d::OldStyleColor(dc, nullptr, CTLCOLOR_STATIC), nullptr);
  }
  // A combo box's list takes the face colours too; its field is an edit, and keeps the edit
  // colours; a plain list box takes none.
  EXPECT_TRUE(Ctl3d::GivesFaceColours(WM_CTLCOLORLISTBOX, "COMBOBOX"));
  EXPECT_FALSE(Ctl3d::GivesFaceColours(WM_CTLCOLOREDIT, "COMBOBOX"));
  EXPECT_FALSE(Ctl3d::GivesFaceColours(WM_CTLCOLORLISTBOX, "LISTBOX"));
  EXPECT_FALSE(Ctl3d::GivesFaceColours(WM_CTLCOLOREDIT, "EDIT"));
}

TEST_F(Ctl3dTest, ColoursFollowASystemColourChangeAndUnregisterDeactivates) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  ASSERT_TRUE(Ctl3d::AutoSubclass(nullptr));
  EXPECT_TRUE(Ctl3d::IsAutoSubclassing());
  const int index = COLOR_BTNFACE;
  const COLORREF teal = RGB(0, 128, 128);
  // Takes parallel arrays of indexes and colours; with a count of 1, the addresses of two single
  // variables serve.
  SetSysColors(1, &index, &teal);
  EXPECT_TRUE(Ctl3d::ColorChange());
  DeviceContext dc(&image_);
  Brush* brush = Ctl3d::ControlColor(WM_CTLCOLORSTATIC, dc, nullptr);
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // pass teal on to later tests. The context keeps the background it was already given, so it can
  // still be compared with teal.
  ResetSysColors();
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(dc.GetBkColor(), teal);

  EXPECT_TRUE(Ctl3d::Unregister(nullptr));
  EXPECT_FALSE(Ctl3d::IsActive());
  EXPECT_FALSE(Ctl3d::IsAutoSubclassing());
  EXPECT_EQ(Ctl3d::ControlColor(WM_CTLCOLORSTATIC, dc, nullptr), nullptr);
}

}  // namespace
}  // namespace mox::platform

// ---- on a dialog ----

namespace mox::platform {
namespace {

// A dialog that hands its colour messages to the library, as the 3D dialog base does.
class ThreeDDialog : public Dialog {
 public:
  using Dialog::Dialog;

  // The range test relies on the colour messages having consecutive values from WM_CTLCOLORMSGBOX
  // to WM_CTLCOLORSTATIC. wParam carries a DeviceContext pointer and lParam the control's handle.
  // A null brush is returned as 0 and does not fall through to the base class.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
      return reinterpret_cast<LRESULT>(
          Ctl3d::ControlColor(message, *reinterpret_cast<DeviceContext*>(wParam),
                              Window::FromHandle(HandleFromParam(lParam))));
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }

 protected:
  // Runs during creation, so the library must be registered before Create for the subclassing to
  // succeed. The result is stored, not asserted, because one test expects false here.
  bool OnInitDialog() override {
    subclassed = Ctl3d::SubclassDialog(this, CTL3D_ALL);
    return Dialog::OnInitDialog();
  }

 public:
  bool subclassed = false;
};

class Ctl3dDialogTest : public testing::GuiTest {
 protected:
  void TearDown() override {
    Ctl3d::Unregister(nullptr);
    GuiTest::TearDown();
  }
  static COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
};

TEST_F(Ctl3dDialogTest, FaceForTheDialogStaticsAndButtonsDefaultColoursForEdits) {
  ASSERT_TRUE(Ctl3d::Register(nullptr));
  ThreeDDialog dialog(113);
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(ShowAndActivate(&dialog));
  EXPECT_TRUE(dialog.subclassed);
  EXPECT_TRUE(Ctl3d::IsSubclassed(&dialog));

  const QImage image = GrabClient(&dialog);
  EXPECT_EQ(PixelAt(image, 2, 2), Face());
  Window* edit = dialog.GetDlgItem(1030);
  RECT rect = edit->GetWindowRect();
  // The grabbed image covers the client area only, so the screen rectangle has to be shifted to
  // client coordinates before it can index pixels.
  dialog.ScreenToClient(&rect);
  EXPECT_EQ(PixelAt(image, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2),
            GetSysColor(COLOR_WINDOW));
  // Reads the palette instead of a pixel, since a caption or bevel could cover any point sampled.
  auto colourOf = [](Window* control) {
    const QColor c = control->ClientWidget()->palette().color(QPalette::Window);
    return RGB(c.red(), c.green(), c.blue());
  };
  EXPECT_EQ(colourOf(dialog.GetDlgItem(IDOK)), Face());
  EXPECT_EQ(colourOf(dialog.Children().front()), Face());  // the group box
  EXPECT_FALSE(edit->ClientWidget()->autoFillBackground());
}

TEST_F(Ctl3dDialogTest, FramePainterBordersAVisibleModalFrameDialogOnlyWhileActive) {
  // Inactive has to come first: nothing unregisters between the passes, so a registration made in
  // the first would carry into the second.
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    if (active) {
      ASSERT_TRUE(Ctl3d::Register(nullptr));
    }
    ThreeDDialog dialog(113);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(&dialog));
    EXPECT_EQ(dialog.subclassed, active);
    // The answer is 0 in both passes, so only the pixels tell whether a border was drawn.
    EXPECT_EQ(Ctl3d::PaintDialogFrame(&dialog, WM_NCPAINT, 1, 0), 0);
    const QImage image = GrabWindow(&dialog);
    const int w = image.width();
    const int h = image.height();
    if (active) {
      EXPECT_EQ(PixelAt(image, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
      // The lower right edge is two pixels deep: in an image 300 by 150, (299, 149) is the dark
      // outer line and (298, 148) the lighter inner one.
      EXPECT_EQ(PixelAt(image, w - 1, h - 1), GetSysColor(COLOR_3DDKSHADOW));
      EXPECT_EQ(PixelAt(image, w - 2, h - 2), GetSysColor(COLOR_BTNSHADOW));
    } else {
      EXPECT_EQ(PixelAt(image, 1, 1), Face());
      EXPECT_EQ(PixelAt(image, w - 2, h - 2), Face());
    }
  }
}

}  // namespace
}  // namespace mox::platform
