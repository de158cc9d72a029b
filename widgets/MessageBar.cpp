// The message bar: pane texts, their repaint rectangles and the raised strip with three
// sunken panes, drawn with the classic line rules of the device context.
#include "widgets/MessageBar.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowDC.h"
#include "resources/resource.h"

namespace mox {

using namespace platform;

namespace {

// Left and right frame edges and text origin of each pane, in client pixels. The panes do
// not move or shrink with the bar.
struct PaneGeometry {
  int left;
  int right;
  int textX;
};
constexpr std::array<PaneGeometry, MessageBar::kPaneCount> kPanes{{
    {10, 300, 12},
    {310, 460, 312},
    {470, 580, 472},
}};
constexpr int kPaneTop = 3;
constexpr int kTextY = 5;

void Line(DeviceContext& dc, std::initializer_list<POINT> points) {
  auto it = points.begin();
  dc.MoveTo(it->x, it->y);
  for (++it; it != points.end(); ++it) dc.LineTo(it->x, it->y);
}

bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

BEGIN_MESSAGE_MAP(MessageBar, FrameWindow)
MapMessage(WM_PAINT, &MessageBar::OnPaint), MapMessage(WM_CLOSE, &MessageBar::OnClose),
    END_MESSAGE_MAP()

        MessageBar::MessageBar(Window* parent) {
  auto* background = static_cast<Brush*>(GetStockObject(LTGRAY_BRUSH));
  const std::string className = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, IDC_ARROW, background);
  if (!Create(className.c_str(), "", WS_CHILD | WS_VISIBLE | WS_BORDER,
              RECT{CW_USEDEFAULT, 0, 0, 0}, parent)) {
    const std::string text =
        ResourceFile::Program().String(IDS_MESSAGE_BAR_FAILED).value_or("MSG Bar Creation failed.");
    MessageBox(nullptr, text, std::string("MoxTALLY"), MB_OK);
  }
  barFont_.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, "arial");
  ShowAccessibleParts(*this, AccessibleRole::StatusBar, "Message bar", *this);
}

std::vector<AccessiblePart> MessageBar::AccessibleParts() const {
  std::vector<AccessiblePart> parts;
  const int bottom = IsWindow(Handle()) ? GetClientRect().bottom : 0;
  for (int i = 0; i < kPaneCount; ++i)
    parts.push_back({AccessibleRole::StaticText, panes_[static_cast<std::size_t>(i)],
                     PaneRepaintRect(i, bottom), true});
  return parts;
}

MessageBar::~MessageBar() = default;

int MessageBar::PaneIndex(int pane) {
  return pane == 1 ? 0 : pane == 2 ? 1 : 2;
}

std::string MessageBar::FitPaneText(std::string_view text) {
  if (text.size() <= kPaneTextMax) return std::string(text);
  // A UTF-8 sequence has at most three continuation bytes; stray ones beyond that are
  // kept as they are (the display shows them as replacement characters).
  std::size_t start = text.size() - kPaneTextMax;
  for (int skipped = 0; skipped < 3 && IsUtf8Continuation(text[start]); ++skipped) ++start;
  return std::string(text.substr(start));
}

RECT MessageBar::PaneRepaintRect(int paneIndex, int clientBottom) {
  const PaneGeometry& pane = kPanes[static_cast<std::size_t>(paneIndex)];
  // Down to the pane's light bottom edge (b - 6), so the descenders of a text, which reach
  // the row above it, are repainted with the rest.
  return RECT{pane.left + 1, kTextY, pane.right - 2, clientBottom - 6};
}

void MessageBar::SetPaneText(int pane, std::string_view text) {
  const int index = PaneIndex(pane);
  panes_[static_cast<std::size_t>(index)] = FitPaneText(text);
  if (!IsWindow(Handle())) return;
  const RECT repaint = PaneRepaintRect(index, GetClientRect().bottom);
  InvalidateRect(&repaint, true);
}

const std::string& MessageBar::PaneText(int pane) const {
  return panes_[static_cast<std::size_t>(PaneIndex(pane))];
}

void MessageBar::OnPaint() {
  PaintDC dc(this);
  const RECT client = GetClientRect();
  const int b = client.bottom;
  const int r = client.right;

  Font* oldFont = dc.SelectObject(&barFont_);
  dc.SetBkColor(RGB(192, 192, 192));
  // Texts first, each clipped to the part of its pane that SetPaneText repaints: a long
  // text stops at its pane's edge, and nothing of it survives the next text.
  for (std::size_t i = 0; i < kPanes.size(); ++i) {
    const RECT clip = PaneRepaintRect(static_cast<int>(i), b);
    dc.ExtTextOut(kPanes[i].textX, kTextY, ETO_CLIPPED, &clip, panes_[i]);
  }

  Pen* oldPen = dc.SelectObject(static_cast<Pen*>(GetStockObject(BLACK_PEN)));
  Line(dc, {{0, b - 1}, {r, b - 1}});
  for (const PaneGeometry& pane : kPanes)
    Line(dc, {{pane.left, b - 5}, {pane.left, kPaneTop}, {pane.right, kPaneTop}});

  dc.SelectObject(static_cast<Pen*>(GetStockObject(WHITE_PEN)));
  Line(dc, {{0, 0}, {r, 0}});
  for (const PaneGeometry& pane : kPanes)
    Line(dc, {{pane.left, b - 6}, {pane.right, b - 6}, {pane.right, kPaneTop}});

  // The shadow follows the system colour as it is at each paint.
  Pen shadowPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  dc.SelectObject(&shadowPen);
  Line(dc, {{0, b - 2}, {r, b - 2}});
  for (const PaneGeometry& pane : kPanes)
    Line(dc, {{pane.left, b - 6}, {pane.left, kPaneTop + 1}, {pane.right, kPaneTop + 1}});

  dc.SelectObject(oldPen);
  dc.SelectObject(oldFont);
}

void MessageBar::OnClose() {
  // The bar never closes on its own; it goes with the main frame.
}

}  // namespace mox
