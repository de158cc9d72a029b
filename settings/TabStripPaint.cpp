// The tab strip's painting: the rows of tabs with their labels and the three-dimensional
// frame of the page area, drawn with lines and text straight onto the dialog. Black outer
// edges, a white highlight inside the left and top edges, a grey shadow inside the right
// and bottom edges; the selected tab has a doubled highlight and shadow and stands open
// towards the page. Every paint rebuilds the hit rectangles of the tabs and moves the
// TabTitle over the selected tab's label.
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/windowing/WindowDC.h"
#include "settings/TabDialog.h"
#include "settings/TabTitle.h"

namespace mox {

using namespace platform;

namespace {

constexpr COLORREF kShadowGrey = RGB(140, 140, 140);
// How much further right, and shorter, each row behind the front one stands.
constexpr int kBackRowStep = 8;

// One connected line through the points (the last point itself is not drawn).
void Line(DeviceContext& dc, std::initializer_list<POINT> points) {
  auto it = points.begin();
  dc.MoveTo(it->x, it->y);
  for (++it; it != points.end(); ++it) dc.LineTo(it->x, it->y);
}

Pen* Stock(int id) {
  return static_cast<Pen*>(GetStockObject(id));
}

}  // namespace

// The quantities every part of the paint reads, in dialog client pixels.
struct TabDialog::PaintGeometry {
  int frameLeft;   // FL: x of the page frame's left edge
  int frameRight;  // FR: x of its right edge
  int top;         // the page's top and bottom
  int bottom;
  int textHeight;  // T
  int halfGap;     // P
  int pitch;       // distance between two rows
  int rowShift;
  Pen* grey;

  int LabelTop(int position) const { return top - textHeight - 3 - position * pitch; }
  int RowRight(int position) const { return frameRight + kBackRowStep * position; }
};

LRESULT TabDialog::OnPaint(WPARAM, LPARAM) {
  Pen grey(PS_SOLID, 1, kShadowGrey);
  PaintDC dc(this);
  auto* fontObject = reinterpret_cast<GdiObject*>(SendMessage(WM_GETFONT));
  Font* oldFont = nullptr;
  if (fontObject != nullptr && fontObject->Type() == GdiObjectType::Font)
    oldFont = dc.SelectObject(static_cast<Font*>(fontObject));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_CENTER);

  // Every label has the height of "y".
  const int t = dc.GetTextExtent("y").cy;
  strip_.rowHeight = t + 3;
  strip_.tabRects.clear();
  strip_.drawnTabIndex.clear();
  Pen* oldPen = dc.SelectObject(Stock(BLACK_PEN));

  const int frame = GetSystemMetrics(SM_CXDLGFRAME) + 1;
  const PaintGeometry g{strip_.pageRect.left - frame,
                        strip_.pageRect.right - frame,
                        strip_.pageRect.top,
                        strip_.pageRect.bottom,
                        t,
                        strip_.gapWidth / 2,
                        strip_.rowHeight + 6,
                        strip_.rowShift,
                        &grey};
  const int tabCount = static_cast<int>(tabNames_.size());
  const int perRow = strip_.tabsPerRow;
  const int width = strip_.tabWidth;

  // A row that is not full and stands in front of another row leaves a slot in the row
  // behind it open; the paint closes it once all rows are drawn.
  struct PartialRow {
    int nextLabelTop;
    int right;
  };
  std::optional<PartialRow> partial;
  std::optional<int> openSlotX;
  int rowEndX = 0;

  const int rowCount = std::min<int>(strip_.rowCount, static_cast<int>(strip_.rowStarts.size()));
  for (int d = 0; d < rowCount; ++d) {
    int x = g.rowShift * d + g.halfGap + g.frameLeft;
    const int y = g.LabelTop(d);
    const int first = strip_.rowStarts[d];
    int slot = 1;
    for (int i = first; i < first + perRow && i < tabCount; ++i, ++slot) {
      const std::string& label = tabNames_[i];
      dc.TextOut(x + width / 2, y, label);
      strip_.tabRects.push_back(RECT{x - g.halfGap, y, x + width + g.halfGap, y + t + 3});
      strip_.drawnTabIndex.push_back(i);
      const bool selected = i == currentTab_;
      if (selected) {
        strip_.selectedLabelTop = y;
        strip_.currentTitle = label;
        if (Window* title = Title()) {
          const int left = x - g.halfGap + 3;
          const int right = x + width + g.halfGap - 3;
          title->MoveWindow(left, y - 4, right - left, (y + t + 3) - (y - 4), true);
        }
      }
      const int previousX = x;
      x += width + strip_.gapWidth;
      const bool lastPartial = i == tabCount - 1 && slot != perRow;
      const bool rowEnd = slot == perRow;
      if (perRow - slot == 1 && partial && !openSlotX) openSlotX = x;
      DrawTabOutline(dc, g, previousX - g.halfGap, std::min(x - g.halfGap, g.RowRight(d)), y,
                     selected, lastPartial, rowEnd, d, rowEndX);
      if (rowEnd) rowEndX = x;
    }
    if (d != rowCount - 1 && slot != perRow + 1)
      partial = PartialRow{g.LabelTop(d + 1), g.RowRight(d)};
  }

  DrawPageFrame(dc, g);

  if (partial && openSlotX) {
    const int base = partial->nextLabelTop + t;
    Line(dc, {{*openSlotX - g.halfGap, base + 3}, {partial->right + 8, base + 3}});
    dc.SelectObject(Stock(WHITE_PEN));
    Line(dc, {{*openSlotX - g.halfGap, base + 5}, {partial->right + 7, base + 5}});
  }

  dc.SelectObject(oldPen);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  return 0;
}

// One tab; labelTop is the top of its label. The black pen is selected on entry and exit.
void TabDialog::DrawTabOutline(DeviceContext& dc, const PaintGeometry& g, int l, int r, int y,
                               bool selected, bool lastPartial, bool rowEnd, int position,
                               int rowEndX) const {
  const int t = g.textHeight;
  const int rowRight = g.RowRight(position);
  Pen* black = Stock(BLACK_PEN);
  Pen* white = Stock(WHITE_PEN);

  // The outline: right side, top corners slanted 5 pixels deep, top, left side.
  Line(dc, {{r, y + t + 3}, {r, y}, {r - 5, y - 5}, {l + 5, y - 5}, {l, y}, {l, y + t + 3}});
  dc.SelectObject(g.grey);
  Line(dc, {{r - 1, y + t + 3}, {r - 1, y}, {r - 6, y - 5}});
  if (selected) Line(dc, {{r - 2, y + t + 3}, {r - 2, y}, {r - 7, y - 5}});

  if (lastPartial && position > 0) {
    // The last tab of a partial row behind the front: the row's base line from where the
    // full row in front of it ended.
    dc.SelectObject(black);
    Line(dc, {{rowEndX - 7, y + t + 4}, {rowRight, y + t + 4}});
    dc.SelectObject(white);
    Line(dc, {{rowEndX - 6, y + t + 5}, {rowRight, y + t + 5}});
  } else if (rowEnd) {
    // The last slot of a full row closes the row's base line up to its right end.
    dc.SelectObject(black);
    Line(dc, {{r, y + t + 3}, {rowRight + 1, y + t + 3}});
    dc.SelectObject(white);
    Line(dc, {{r, y + t + 4}, {rowRight, y + t + 4}});
  }

  dc.SelectObject(white);
  Line(dc, {{r - 6, y - 4}, {l + 5, y - 4}, {l + 1, y}, {l + 1, y + t + 4}});
  if (selected) Line(dc, {{r - 6, y - 3}, {l + 5, y - 3}, {l + 2, y}, {l + 2, y + t + 4}});
  dc.SelectObject(black);

  if (selected) {
    // The page's top edge, left and right of the selected tab and open under it.
    const int base = y + t + 3;
    Line(dc, {{l, base}, {g.frameLeft - 1, base}});
    Line(dc, {{r, base}, {rowRight, base}});
    dc.SelectObject(white);
    Line(dc, {{l, base + 1}, {g.frameLeft + 1, base + 1}});
    Line(dc, {{r, base + 1}, {rowRight, base + 1}});
    Line(dc, {{l, base + 2}, {g.frameLeft + 1, base + 2}});
    Line(dc, {{r, base + 2}, {rowRight - 1, base + 2}});
    dc.SelectObject(black);
  }
}

// The page's frame; behind it, for each row further back, the edge of one more page.
void TabDialog::DrawPageFrame(DeviceContext& dc, const PaintGeometry& g) const {
  const int fl = g.frameLeft;
  const int fr = g.frameRight;
  const int top = g.top;
  const int bottom = g.bottom;
  const int rows = strip_.rowCount;

  Line(dc, {{fl, top}, {fl, bottom}, {fr, bottom}, {fr, top}});
  for (int k = 1; k < rows; ++k) {
    const int step = kBackRowStep * k;
    Line(dc, {{fr + step, top + 1 - k * g.pitch},
              {fr + step, bottom - step},
              {fr + step - kBackRowStep, bottom - step}});
  }
  dc.SelectObject(Stock(WHITE_PEN));
  Line(dc, {{fl + 1, top + 1}, {fl + 1, bottom}});
  Line(dc, {{fl + 2, top + 1}, {fl + 2, bottom - 1}});
  dc.SelectObject(g.grey);
  Line(dc, {{fl + 1, bottom - 1}, {fr - 1, bottom - 1}, {fr - 1, top + 1}});
  Line(dc, {{fl + 2, bottom - 2}, {fr - 2, bottom - 2}, {fr - 2, top + 1}});
  for (int k = 1; k < rows; ++k) {
    const int step = kBackRowStep * k;
    Line(dc, {{fr + step - 1, top + 1 - k * g.pitch},
              {fr + step - 1, bottom - step - 1},
              {fr + step - kBackRowStep, bottom - step - 1}});
  }
  dc.SelectObject(Stock(BLACK_PEN));
}

}  // namespace mox
