// Dialog3D: initialisation and message table of the 3D-look dialog base.
#include "settings/Dialog3D.h"

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/graphics/DeviceContext.h"

namespace mox {

using platform::Ctl3d;
using platform::DeviceContext;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::Window;
using platform::WPARAM;

namespace {

// The control-colour messages carry the control's device context in wParam and the
// control's handle in lParam.
DeviceContext* ContextOf(WPARAM wParam) {
  return reinterpret_cast<DeviceContext*>(wParam);
}

Window* ControlOf(LPARAM lParam) {
  return Window::FromHandle(platform::HandleFromParam(lParam));
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Dialog3D, platform::Dialog)
  // The old-style colour call: the framework makes it for every control-colour message
  // that has no entry of its own below, which leaves only the edit controls' message.
  MapMessage(platform::WM_CTLCOLOREDIT, &Dialog3D::OnOldStyleControlColor),
  MapMessage(platform::WM_SETTEXT, &Dialog3D::OnFramePaint<platform::WM_SETTEXT>),
  MapMessage(platform::WM_NCACTIVATE, &Dialog3D::OnFramePaint<platform::WM_NCACTIVATE>),
  MapMessage(platform::WM_NCPAINT, &Dialog3D::OnFramePaint<platform::WM_NCPAINT>),
  MapMessage(platform::WM_CTLCOLORBTN, &Dialog3D::OnControlColor<platform::WM_CTLCOLORBTN>),
  MapMessage(platform::WM_CTLCOLORDLG, &Dialog3D::OnControlColor<platform::WM_CTLCOLORDLG>),
  MapMessage(platform::WM_CTLCOLORLISTBOX,
             &Dialog3D::OnControlColor<platform::WM_CTLCOLORLISTBOX>),
  MapMessage(platform::WM_CTLCOLORMSGBOX, &Dialog3D::OnControlColor<platform::WM_CTLCOLORMSGBOX>),
  MapMessage(platform::WM_CTLCOLORSCROLLBAR,
             &Dialog3D::OnControlColor<platform::WM_CTLCOLORSCROLLBAR>),
  MapMessage(platform::WM_CTLCOLORSTATIC, &Dialog3D::OnControlColor<platform::WM_CTLCOLORSTATIC>),
END_MESSAGE_MAP();
// clang-format on

bool Dialog3D::OnInitDialog() {
  Ctl3d::SubclassDialog(this, platform::CTL3D_ALL);
  // True: the dialog manager gives the focus to the first control.
  return true;
}

LRESULT Dialog3D::OnOldStyleControlColor(WPARAM wParam, LPARAM lParam) {
  // The framework's default colour handling runs first; its brush is not used.
  Default();
  DeviceContext* dc = ContextOf(wParam);
  if (!dc) return 0;
  const unsigned kind =
      static_cast<unsigned>(platform::WM_CTLCOLOREDIT - platform::WM_CTLCOLORMSGBOX);
  return reinterpret_cast<LRESULT>(Ctl3d::OldStyleColor(*dc, ControlOf(lParam), kind));
}

template <UINT message>
LRESULT Dialog3D::OnControlColor(WPARAM wParam, LPARAM lParam) {
  DeviceContext* dc = ContextOf(wParam);
  if (!dc) return 0;
  return reinterpret_cast<LRESULT>(Ctl3d::ControlColor(message, *dc, ControlOf(lParam)));
}

template <UINT message>
LRESULT Dialog3D::OnFramePaint(WPARAM wParam, LPARAM lParam) {
  // The painter runs the default handling of the message itself; its answer is the
  // message's result.
  return Ctl3d::PaintDialogFrame(this, message, wParam, lParam);
}

}  // namespace mox
