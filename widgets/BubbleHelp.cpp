// Bubble help: the one bubble window, its placement below a button, its timer and its
// painting (a dark-grey shadow under a yellow rounded body, the text centred on it).
#include "widgets/BubbleHelp.h"

#include <algorithm>

#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/Application.h"
#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowDC.h"
#include "resources/resource.h"
#include "widgets/ButtonBar.h"

namespace mox {

using namespace platform;

BubbleWindow* g_bubble = nullptr;
std::uintptr_t g_bubbleTimerId = 0;
std::string g_bubbleClass;

namespace {

constexpr COLORREF kBodyColour = RGB(255, 255, 128);
constexpr int kCornerWidth = 25;
constexpr int kCornerHeight = 20;
// Below the button's bottom edge, and around the text.
constexpr int kGapBelowButton = 5;
constexpr int kExtraWidth = 20;
constexpr int kExtraHeight = 10;
constexpr int kTextTop = 5;

// The bubble's font: a character height of 8 pixels, which on the classic platform's bitmap
// font is a legible small face; a scalable font at that size has capitals five pixels high.
// So the bubble's text is never smaller than the dialogs' text: the font is grown to the
// dialog font's cell where it would be smaller.
LOGFONT BubbleLogFont() {
  LOGFONT font{};
  font.lfHeight = -8;
  font.lfWeight = FW_THIN;
  font.lfCharSet = ANSI_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
  font.SetFaceName("MS Sans Serif");
  const int dialogCell = BaseUnitsOf(Font(DialogFontRecord("MS Sans Serif", 8))).y;
  if (BaseUnitsOf(Font(font)).y < dialogCell) font.lfHeight = dialogCell;  // a cell height
  return font;
}

}  // namespace

void RegisterBubbleClass() {
  // Save-bits: what the bubble covered comes back by itself when it hides or moves.
  g_bubbleClass = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS, IDC_ARROW,
                                      static_cast<Brush*>(GetStockObject(LTGRAY_BRUSH)));
}

BEGIN_MESSAGE_MAP(BubbleWindow, Window)
MapMessage(WM_PAINT, &BubbleWindow::OnPaint), MapMessage(WM_CLOSE, &BubbleWindow::OnClose),
    MapMessage(WM_SETFOCUS, &BubbleWindow::OnSetFocus),
    END_MESSAGE_MAP()

        BubbleWindow::BubbleWindow(ButtonBar* owner, const char* overrideText,
                                   const char* secondLine, BarButton* button)
    : owner_(owner) {
  bubbleFont_.CreateFontIndirect(BubbleLogFont());
  g_bubble = this;
  // A top-level popup with no parent or owner; without its registered class there is none.
  const bool created =
      FindWindowClass(g_bubbleClass) != nullptr &&
      Create(g_bubbleClass.c_str(), "Bubble", WS_POPUP, RECT{0, 0, 100, 25}, nullptr);
  if (!created) {
    const std::string text = ResourceFile::Program()
                                 .String(IDS_BUBBLE_CLASS_FAILED)
                                 .value_or("Error Creating BubbleHelp Class");
    MessageBox(nullptr, text, std::string("MoxBAR"), MB_OK);
    return;
  }
  ShowBubble(button, overrideText, secondLine);
}

BubbleWindow::~BubbleWindow() {
  if (g_bubble == this) g_bubble = nullptr;
}

void BubbleWindow::PostNcDestroy() {
  // The window's timer ended with it.
  delete this;
}

void BubbleWindow::ShowBubble(BarButton* button, const char* overrideText, const char* secondLine) {
  if (button == currentButton_ || button == nullptr) return;
  // A bubble whose window could not be made has nothing to show.
  if (!IsWindow(Handle()) || owner_ == nullptr) return;
  const bool wasHidden = currentButton_ == nullptr;
  currentButton_ = button;

  {
    ClientDC dc(this);
    Font* oldFont = dc.SelectObject(&bubbleFont_);
    line1_.clear();
    line2_.clear();
    if (overrideText != nullptr) {
      line1_ = overrideText;
      if (secondLine != nullptr) line2_ = secondLine;
    } else {
      line1_ = button->bubbleText;
    }
    const SIZE first = dc.GetTextExtent(line1_);
    const SIZE second = dc.GetTextExtent(line2_);
    textWidth_ = std::max(first.cx, second.cx);
    textHeight_ = line2_.empty() ? first.cy : 2 * first.cy;
    dc.SelectObject(oldFont);
  }

  POINT corner{button->rect.left, button->rect.bottom + kGapBelowButton};
  owner_->ClientToScreen(&corner);  // no adjustment for the screen's edges
  ShowWindow(SW_HIDE);
  Invalidate(true);  // the new text, also where the size stays the same
  SetWindowPos(HWND_TOPMOST, corner.x, corner.y, textWidth_ + kExtraWidth,
               textHeight_ + kExtraHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Moving on from button to button keeps the timer running as it is.
  if (wasHidden) g_bubbleTimerId = SetTimer(kTimerId, kTimerIntervalMs, BubbleTimerProc);
}

void BubbleWindow::Hide() {
  currentButton_ = nullptr;
  if (!IsWindow(Handle())) return;
  ShowWindow(SW_HIDE);
  KillTimer(g_bubbleTimerId);
}

void BubbleTimerProc(HWND, UINT, std::uintptr_t, std::uint32_t) {
  if (g_bubble == nullptr || g_buttonBar == nullptr) return;
  // A bar that is not on the screen (its frame minimised or hidden) has no bubble.
  const Window* frame = g_buttonBar->GetTopLevelParent();
  if (!g_buttonBar->IsWindowVisible() || (frame != nullptr && frame->IsIconic())) {
    g_bubble->Hide();
    return;
  }
  // The whole bar counts, not the button shown: the bubble stays while the pointer is on it.
  POINT pointer{};
  GetCursorPos(&pointer);
  if (!PtInRect(g_buttonBar->GetWindowRect(), pointer)) g_bubble->Hide();
}

void BubbleWindow::OnPaint() {
  if (currentButton_ == nullptr) {
    ValidateRect(nullptr);
    return;
  }
  PaintDC dc(this);
  const RECT client = GetClientRect();
  const int cw = client.right;
  const int ch = client.bottom;
  Brush body(kBodyColour);
  Brush* oldBrush = dc.SelectObject(static_cast<Brush*>(GetStockObject(DKGRAY_BRUSH)));
  Font* oldFont = dc.SelectObject(&bubbleFont_);
  // The default black pen outlines both: the shadow first, two pixels right of and below
  // the body.
  dc.RoundRect(2, 4, cw, ch, kCornerWidth, kCornerHeight);
  dc.SelectObject(&body);
  dc.RoundRect(0, 2, cw - 2, ch - 2, kCornerWidth, kCornerHeight);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  dc.TextOut((cw - 2) / 2, kTextTop, line1_);
  if (!line2_.empty()) dc.TextOut((cw - 2) / 2, 2 + (ch - 4) / 2, line2_);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldFont);
}

void BubbleWindow::OnClose() {
  // A close request for the bubble is one for the program: the main frame is asked too.
  // When the main frame is closing already, that request finds it gone.
  if (Application* app = Application::Current(); app != nullptr && app->GetMainWindow() != nullptr)
    app->GetMainWindow()->PostMessage(WM_CLOSE);
  g_bubble = nullptr;
  Default();  // destroys the window, and with it this object
}

LRESULT BubbleWindow::OnSetFocus(WPARAM previous, LPARAM) {
  // The bubble never keeps the focus: it goes straight back where it came from.
  const HWND from = HandleFromParam(static_cast<std::uintptr_t>(previous));
  if (from != nullptr && from != Handle() && IsWindow(from)) platform::SetFocus(from);
  return 0;
}

}  // namespace mox
