// The 3D-controls stand-in: activation state, the colour answers and the frame painter.
#include "platform/dialogs/Ctl3d.h"

#include <QVariant>
#include <QWidget>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/WinStyles.h"

namespace mox::platform {

namespace {

// One instance serves the whole program. The default values are the unregistered state, which
// Unregister restores by assigning a fresh object.
struct LibraryState {
  bool active = false;
  bool autoSubclass = false;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

// The mark is a dynamic property of the dialog's own widget, so it goes when the widget does and
// no list of dialogs has to be kept.
constexpr char kSubclassedProperty[] = "moxtallyCtl3dSubclassed";

// The right end is exclusive: left 0 and right 10 fill the pixels 0 to 9.
void HorizontalLine(DeviceContext& dc, int left, int right, int y, int colorIndex) {
  dc.FillRect(RECT{left, y, right, y + 1}, GetSysColorBrush(colorIndex));
}

void VerticalLine(DeviceContext& dc, int x, int top, int bottom, int colorIndex) {
  dc.FillRect(RECT{x, top, x + 1, bottom}, GetSysColorBrush(colorIndex));
}

// Two raised rings at the window's edge: light and highlight on the top and left, dark
// shadow and shadow on the bottom and right.
void PaintRaisedBorder(DeviceContext& dc, SIZE size) {
  const int w = size.cx;
  const int h = size.cy;
  // Two rings take two pixels on each side, so a smaller window has no room for them.
  if (w < 4 || h < 4) return;
  // The light lines stop one pixel short, which leaves the top right and bottom left corners to
  // the dark ones. With w = 100 the top line covers x 0 to 98 and the right line x 99; the inner
  // ring repeats this with 1 to 97 and 98.
  HorizontalLine(dc, 0, w - 1, 0, COLOR_3DLIGHT);
  VerticalLine(dc, 0, 0, h - 1, COLOR_3DLIGHT);
  HorizontalLine(dc, 0, w, h - 1, COLOR_3DDKSHADOW);
  VerticalLine(dc, w - 1, 0, h, COLOR_3DDKSHADOW);
  HorizontalLine(dc, 1, w - 2, 1, COLOR_BTNHIGHLIGHT);
  VerticalLine(dc, 1, 1, h - 2, COLOR_BTNHIGHLIGHT);
  HorizontalLine(dc, 1, w - 1, h - 2, COLOR_BTNSHADOW);
  VerticalLine(dc, w - 2, 1, h - 1, COLOR_BTNSHADOW);
}

}  // namespace

bool Ctl3d::Register(const void*) {
  State().active = true;
  return true;
}

// Needs an earlier Register. Dialog::Build asks for the flag while it builds, so dialogs already
// built are not touched.
bool Ctl3d::AutoSubclass(const void*) {
  if (!State().active) return false;
  State().autoSubclass = true;
  return true;
}

bool Ctl3d::ColorChange() {
  return State().active;
}

bool Ctl3d::SubclassDialog(Window* dialog, unsigned) {
  if (!State().active) return false;
  QWidget* widget = OwnerWidget(dialog);
  if (!widget) return false;
  widget->setProperty(kSubclassedProperty, true);
  // The dialog face is painted in the button-face colour, whatever palette it inherited.
  QPalette palette = widget->palette();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  palette.setColor(QPalette::Window, QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
  widget->setPalette(palette);
  // Makes Qt fill the widget with the palette's Window colour, set above, before it paints.
  widget->setAutoFillBackground(true);
  return true;
}

bool Ctl3d::GivesFaceColours(UINT message, const std::string& controlClass) {
  switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return true;
    case WM_CTLCOLORLISTBOX:
      // A combo box colours its list through this message; its field is an edit, and keeps
      // the edit colours as every edit does.
      return controlClass == "COMBOBOX" || controlClass == "COMBOLBOX";
    default:
      return false;
  }
}

// On null the device context keeps the colours it had.
Brush* Ctl3d::ControlColor(UINT message, DeviceContext& dc, Window* control) {
  if (!State().active || !GivesFaceColours(message, ClassNameOf(control))) return nullptr;
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

Brush* Ctl3d::OldStyleColor(DeviceContext&, Window*, unsigned) {
  return nullptr;
}

LRESULT Ctl3d::PaintDialogFrame(Window* dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The default handling comes first, so that the border lies on top of whatever it draws; its
  // result is the answer in every case.
  const LRESULT result = DefaultHandling(dialog, message, wParam, lParam);
  if (State().active && IsVisible(dialog) && (StyleOf(dialog) & DS_MODALFRAME)) {
    if (std::unique_ptr<DeviceContext> dc = WholeWindowDC(dialog)) {
      PaintRaisedBorder(*dc, WindowSizeOf(dialog));
    }
  }
  return result;
}

bool Ctl3d::Unregister(const void*) {
  // Read before the reset, so a second call in a row returns false.
  const bool wasActive = State().active;
  State() = LibraryState{};
  return wasActive;
}

bool Ctl3d::IsActive() {
  return State().active;
}

bool Ctl3d::IsAutoSubclassing() {
  return State().active && State().autoSubclass;
}

bool Ctl3d::IsSubclassed(const Window* dialog) {
  QWidget* widget = OwnerWidget(const_cast<Window*>(dialog));
  // A property never set reads as an invalid QVariant, which converts to false.
  return widget && widget->property(kSubclassedProperty).toBool();
}

}  // namespace mox::platform
