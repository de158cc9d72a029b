// The button bar: creation, its buttons, the mouse (press, drag, release, bubble help) and
// the drawing of the raised strip and its buttons.
#include "widgets/ButtonBar.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/Application.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowDC.h"
#include "widgets/BubbleHelp.h"

namespace mox {

using namespace platform;

// Buttons are kept in the order of adding, and the mouse handlers and the painter walk them in
// that order. A press sets a button's down state and takes the mouse capture, moves follow it, and
// the release ends it; each change of state is drawn at once through the same routine that a full
// paint uses. Commands go to the parent window as posted messages. Moves over an enabled button
// also drive the shared bubble, which the bar destroys with itself.
ButtonBar* g_buttonBar = nullptr;

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // tolower is undefined for negative values, so a char above 127 has to pass through unsigned
    // char first.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Just the first character counts, and it must be a capital: "Yes" sets the flag, while "y", ""
// and null do not.
bool FlagIsSet(const char* flag) {
  return flag != nullptr && flag[0] == 'Y';
}

// A null name or a resource that is not found leaves the bitmap as it was; DrawButton then does
// without that picture.
void LoadBitmap(Bitmap& bitmap, const char* name) {
  if (name == nullptr) return;
  if (auto dib = ResourceFile::Program().Bitmap(ResourceId(name))) bitmap.LoadFromDib(*dib);
}

Pen* StockPen(int id) {
  return static_cast<Pen*>(GetStockObject(id));
}

}  // namespace

bool BarButton::IsHitBy(POINT point) const {
  return enabled && PtInRect(rect, point);
}

BEGIN_MESSAGE_MAP(ButtonBar, Window)
MapMessage(WM_PAINT, &ButtonBar::OnPaint), MapMessage(WM_MOUSEMOVE, &ButtonBar::OnMouseMove),
    MapMessage(WM_LBUTTONDOWN, &ButtonBar::OnLButtonDown),
    MapMessage(WM_LBUTTONUP, &ButtonBar::OnLButtonUp),
    END_MESSAGE_MAP()

        ButtonBar::ButtonBar(Window* parent, int height) {
  background_ = static_cast<Brush*>(GetStockObject(LTGRAY_BRUSH));
  const std::string className =
      RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, IDC_ARROW, background_);
  const RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), height};
  if (!Create(className.c_str(), "", WS_CHILD | WS_VISIBLE, rect, parent, 0)) {
    MessageBox(nullptr, "Unable to create tool bar", ApplicationName(), MB_OK);
    AfxAbort();
  }
  shadowPen_.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  ShowAccessibleParts(*this, AccessibleRole::ToolBar, "Button bar", *this);
}

std::vector<AccessiblePart> ButtonBar::AccessibleParts() const {
  std::vector<AccessiblePart> parts;
  for (const auto& button : buttons_)
    parts.push_back(
        {AccessibleRole::PushButton, button->bubbleText, button->rect, button->enabled});
  return parts;
}

ButtonBar::~ButtonBar() {
  // The bubble describes this bar's buttons: it goes with them.
  if (g_bubble != nullptr && g_bubble->Owner() == this) {
    // g_bubble is cleared before the bubble goes, so nothing can reach it through the global while
    // its window is being destroyed.
    BubbleWindow* bubble = std::exchange(g_bubble, nullptr);
    // A bubble whose window could not be created gets no PostNcDestroy, which is where it would
    // delete itself.
    if (IsWindow(bubble->Handle()))
      bubble->DestroyWindow();  // deletes itself
    else
      delete bubble;
  }
  if (g_buttonBar == this) g_buttonBar = nullptr;
}

// The bar deletes itself with its window, so it must be allocated with new and not used after
// DestroyWindow.
void ButtonBar::PostNcDestroy() {
  delete this;
}

// The class name "Button", in whatever case, makes a push button, which sends its command on
// release. Another name, or null, makes a toggle: it changes state and sends its command at each
// press, and stays that way after the release.
void ButtonBar::AddButton(const char* className, int command, int x, int y, int width, int height,
                          const char* upBitmapName, const char* downBitmapName, const char* bevel,
                          const char* outline, const char* bubbleText) {
  // Each button has its own allocation because pressed_ and the bubble hold plain pointers to it,
  // which must survive the growth of buttons_.
  auto button = std::make_unique<BarButton>();
  button->command = command;
  LoadBitmap(button->upBitmap, upBitmapName);
  LoadBitmap(button->downBitmap, downBitmapName);
  button->rect = RECT{x, y, x + width, y + height};
  button->push = className != nullptr && EqualsIgnoringCase(className, "Button");
  button->bevel = FlagIsSet(bevel);
  button->outline = FlagIsSet(outline);
  button->bubbleText = bubbleText != nullptr ? bubbleText : "";
  buttons_.push_back(std::move(button));
}

void ButtonBar::DisableAllButtons() {
  SetAllEnabled(false);
}

void ButtonBar::EnableAllButtons() {
  SetAllEnabled(true);
}

void ButtonBar::SetAllEnabled(bool enabled) {
  for (auto& button : buttons_) button->enabled = enabled;
  Invalidate(true);
}

// Draws without waiting for a WM_PAINT, so the button's state has to be changed before the call.
void ButtonBar::RedrawNow(BarButton& button) {
  ClientDC dc(this);
  DrawButton(button, dc);
}

void ButtonBar::PostCommand(const BarButton& button) {
  // Posted, so the command runs after the mouse message that triggered it.
  if (Window* parent = GetParent())
    platform::PostMessage(parent->Handle(), WM_COMMAND, static_cast<WPARAM>(button.command), 0);
}

void ButtonBar::OnLButtonDown(UINT, POINT point) {
  // Forgets the button of the last press; otherwise a drag that starts beside the buttons would
  // move that one.
  pressed_ = nullptr;
  if (g_bubble != nullptr) g_bubble->Hide();
  // With overlapping buttons, only the first one hit in the order of adding is pressed.
  for (auto& button : buttons_) {
    if (!button->IsHitBy(point)) continue;
    pressed_ = button.get();
    button->down = !button->down;
    RedrawNow(*button);
    if (!button->push) PostCommand(*button);
    break;
  }
  // Also a press beside the buttons holds the mouse until the release.
  captured_ = true;
  // Without the capture, a release outside the bar would not arrive here and captured_ would stay
  // set.
  SetCapture();
}

void ButtonBar::OnMouseMove(UINT, POINT point) {
  // pressed_ outlives the release, so captured_ is what tells a drag from a plain move.
  if (captured_ && pressed_ != nullptr && pressed_->push) {
    // A held push button is drawn down while the pointer is inside it; no bubble meanwhile.
    if (pressed_->IsHitBy(point) != pressed_->down) {
      pressed_->down = !pressed_->down;
      RedrawNow(*pressed_);
    }
    return;
  }
  // A move over a gap leaves the bubble showing; its timer hides it once the pointer is off the
  // bar. Repeated moves over one button cost little, as ShowBubble returns early for the button it
  // already shows.
  for (auto& button : buttons_) {
    if (!button->IsHitBy(point)) continue;
    if (g_bubble == nullptr)
      new BubbleWindow(this, nullptr, nullptr, button.get());  // becomes g_bubble
    else
      g_bubble->ShowBubble(button.get());
  }
}

void ButtonBar::OnLButtonUp(UINT, POINT point) {
  for (auto& button : buttons_) {
    if (button->IsHitBy(point) && button->down) {
      if (button->push) {
        button->down = false;
        RedrawNow(*button);
        PostCommand(*button);
      }
    } else if (button->push && button->down) {
      // Reached when a push button is still down but no longer hit, for example because it was
      // disabled while held: it comes up without sending its command.
      button->down = false;
      RedrawNow(*button);
    }
  }
  captured_ = false;
  ReleaseCapture();
}

void ButtonBar::OnPaint() {
  PaintDC dc(this);
  const RECT client = GetClientRect();
  const int r = client.right;
  const int b = client.bottom;
  // The class brush has filled the strip light grey; its top is lit, its bottom shaded.
  Pen* oldPen = dc.SelectObject(StockPen(BLACK_PEN));
  // A polyline leaves out its last point, so ending at r still fills column r - 1. With b = 30,
  // black is row 29 and the shadow row 28.
  dc.Polyline({{0, b - 1}, {r, b - 1}});
  dc.SelectObject(StockPen(WHITE_PEN));
  dc.Polyline({{0, 0}, {r, 0}});
  dc.SelectObject(&shadowPen_);
  dc.Polyline({{0, b - 2}, {r, b - 2}});
  dc.SelectObject(oldPen);
  for (auto& button : buttons_) DrawButton(*button, dc);
}

// The whole rectangle is cleared first, so nothing of the previous state shows through. Without an
// up picture that is all: neither the down picture nor the bevel is drawn.
void ButtonBar::DrawButton(BarButton& button, DeviceContext& dc) {
  Pen* oldPen = dc.SelectObject(StockPen(BLACK_PEN));
  Brush* oldBrush = dc.SelectObject(background_);
  const auto [left, top, right, bottom] = button.rect;
  const int i = button.Inset();
  const int shift = button.down && button.bevel ? 1 : 0;
  // A disabled picture is combined with the light-grey brush, which dims it.
  const DWORD rop = button.enabled ? SRCCOPY : MERGECOPY;

  if (button.outline)
    dc.Rectangle(left, top, right, bottom);
  else
    dc.FillRect(button.rect, background_);

  if (button.upBitmap.IsCreated()) {
    Bitmap& picture =
        button.down && button.downBitmap.IsCreated() ? button.downBitmap : button.upBitmap;
    {
      // The block ends the memory DC, and with it the selection of the picture, before the bevel
      // is drawn.
      auto memory = DeviceContext::CreateCompatibleDC(&dc);
      memory->SelectObject(&picture);
      // Pictures are not scaled: a smaller one leaves background around it, and one larger than
      // the button is cut to the button's size.
      dc.BitBlt(left + i + shift, top + i + shift, std::min(picture.Width(), right - left),
                std::min(picture.Height(), bottom - top), memory.get(), 0, 0, rop);
    }
    if (button.bevel) {
      // Lit at the top and left while up, shaded there while down; the lower-right shadow,
      // two pixels wide, only while up.
      dc.SelectObject(button.down ? &shadowPen_ : StockPen(WHITE_PEN));
      dc.Polyline(
          {{left + i - 1, bottom - i}, {left + i - 1, top + i - 1}, {right - i + 1, top + i - 1}});
      if (!button.down) {
        dc.SelectObject(&shadowPen_);
        // For a button from (10, 4) to (34, 28) with i = 2, this runs down column 32 and back
        // along row 26. Its end point, column 10, is not drawn, so the line stops at column 11,
        // under the white left edge. The second line, one pixel further in, stops at column 12 and
        // leaves that edge white.
        dc.Polyline(
            {{right - i, top + i - 1}, {right - i, bottom - i}, {left + i - 2, bottom - i}});
        dc.Polyline({{right - i - 1, top + i},
                     {right - i - 1, bottom - i - 1},
                     {left + i - 1, bottom - i - 1}});
      }
    }
  }
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

}  // namespace mox
