// The tab strip's focus carrier: creation, focus handling and the focus mark.
#include "settings/TabTitle.h"

#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowDC.h"
#include "settings/TabDialog.h"

namespace mox {

using namespace platform;

namespace {

// The focus messages end in SetFocused, which records the state, tells the owner dialog and
// invalidates the control, so that the next WM_PAINT draws the frame in the matching grey. A left
// click only asks for the focus; the new colour then follows from WM_SETFOCUS. Painting reads the
// title and the label's position from the owner's strip each time, so the owner must outlive the
// control's window.
std::string& TitleClassName() {
  static std::string name;
  return name;
}

constexpr COLORREF kFocusedMark = RGB(128, 128, 128);
constexpr COLORREF kUnfocusedMark = RGB(192, 192, 192);

}  // namespace

const std::string& RegisterTabTitleClass() {
  std::string& name = TitleClassName();
  // An empty name means not yet registered, so later calls return the name already held.
  if (name.empty()) name = RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, 0, nullptr, 0);
  return name;
}

// clang-format off
BEGIN_MESSAGE_MAP(TabTitle, Window)
  MapMessage(WM_PAINT, &TabTitle::OnPaint),
  MapMessage(WM_KILLFOCUS, &TabTitle::OnKillFocus),
  MapMessage(WM_SETFOCUS, &TabTitle::OnSetFocus),
  MapMessage(WM_LBUTTONDOWN, &TabTitle::OnLButtonDown),
END_MESSAGE_MAP()
    // clang-format on

    TabTitle* TabTitle::Create(TabDialog* owner, const RECT& rect) {
  auto* title = new TabTitle(owner);
  // A dialog made before start-up registered the class still gets one.
  const std::string& className = RegisterTabTitleClass();
  // The qualified name reaches the base class's window creation, which the static Create hides.
  if (!title->Window::Create(className.c_str(), "TITLE", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect,
                             owner, 0)) {
    delete title;
    return nullptr;
  }
  return title;
}

void TabTitle::PostNcDestroy() {
  // The object must therefore come from new, and no pointer to it may be used once its window is
  // gone.
  delete this;
}

void TabTitle::SetFocused(bool focused) {
  focused_ = focused;
  owner_->SetTitleHasFocus(focused);
  Invalidate(true);
}

LRESULT TabTitle::OnSetFocus(WPARAM, LPARAM) {
  SetFocused(true);
  return 0;
}

LRESULT TabTitle::OnKillFocus(WPARAM, LPARAM) {
  SetFocused(false);
  return 0;
}

void TabTitle::OnLButtonDown(UINT, POINT) {
  SetFocus();
}

LRESULT TabTitle::OnPaint(WPARAM, LPARAM) {
  const std::string text = owner_->Strip().currentTitle;
  // The label's top, from the dialog's client coordinates to this control's.
  POINT labelTop{0, owner_->Strip().selectedLabelTop};
  owner_->ClientToScreen(&labelTop);
  ScreenToClient(&labelTop);
  // A label 30 pixels down the dialog, with this client area starting at 28, gives y0 = 2.
  const int y0 = labelTop.y;

  PaintDC dc(this);
  auto* font = reinterpret_cast<GdiObject*>(owner_->SendMessage(WM_GETFONT));
  Font* oldFont = nullptr;
  // Without a font object from the dialog, the DC keeps its own font and oldFont stays null.
  if (font != nullptr && font->Type() == GdiObjectType::Font)
    oldFont = dc.SelectObject(static_cast<Font*>(font));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_CENTER);
  const SIZE extent = dc.GetTextExtent(text);
  const int mid = GetClientRect().right / 2;
  Brush mark(focused_ ? kFocusedMark : kUnfocusedMark);
  // With mid 50, y0 2 and a 40 by 13 text, the rectangle is 26 to 74 across and 1 to 18 down.
  dc.FrameRect(RECT{mid - extent.cx / 2 - 4, y0 - 1, mid + extent.cx / 2 + 4, y0 + extent.cy + 3},
               &mark);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  return 0;
}

}  // namespace mox
