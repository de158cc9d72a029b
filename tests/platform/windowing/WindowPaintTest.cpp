// Painting: a WM_PAINT handler's drawing shows in the grabbed window, the class background
// erases first, invalidation repaints only what it names, a client DC draws at once outside
// painting, and a window DC of an MDI child draws over its frame.
#include <QMdiSubWindow>

#include "GuiTestHarness.h"
#include "WindowingTestWindows.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/GdiObject.h"
#include "platform/graphics/Pen.h"
#include "platform/windowing/FrameWindow.h"
#include "platform/windowing/WindowClass.h"
#include "platform/windowing/WindowDC.h"

namespace mox::platform::testing {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class LinePainter : public Window {
 public:
  int paints = 0;
  RECT lastPaintRect{};

 private:
  DECLARE_MESSAGE_MAP()
  void OnPaint() {
    ++paints;
    PaintDC dc(this);
    lastPaintRect = dc.PaintRect();
    Pen red(PS_SOLID, 1, kRed);
    Pen* old = dc.SelectObject(&red);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    dc.SelectObject(old);
  }
};

BEGIN_MESSAGE_MAP(LinePainter, Window)
MapMessage(WM_PAINT, &LinePainter::OnPaint), END_MESSAGE_MAP()

                                                 class PaintTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    greyClass = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                                    static_cast<Brush*>(GetStockObject(LTGRAY_BRUSH)));
    ASSERT_TRUE(CreateTopLevel(top, Rect(0, 0, 200, 100)));
  }
  std::string greyClass;
  Window top;
};

TEST_F(PaintTest, PaintHandlerDrawingShowsInTheGrabbedImageOverTheClassBackground) {
  LinePainter painter;
  ASSERT_TRUE(
      painter.Create(greyClass.c_str(), "", WS_CHILD | WS_VISIBLE, Rect(10, 10, 40, 20), &top));
  const QImage image = GrabClient(&painter);
  ASSERT_EQ(image.width(), 40);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(image, x, 0), kRed) << x;
  EXPECT_EQ(PixelAt(image, 5, 0), kGrey);
  EXPECT_EQ(PixelAt(image, 39, 19), kGrey);
  EXPECT_EQ(painter.paints, 1);

  // Showing again without invalidation paints nothing anew.
  GrabClient(&painter);
  EXPECT_EQ(painter.paints, 1);
  const RECT part{20, 5, 30, 15};
  painter.InvalidateRect(&part, true);
  RECT pending{};
  EXPECT_TRUE(painter.GetUpdateRect(&pending));
  EXPECT_EQ(pending, part);
  painter.UpdateWindow();
  EXPECT_EQ(painter.paints, 2);
  EXPECT_EQ(painter.lastPaintRect, part);
  EXPECT_FALSE(painter.GetUpdateRect(nullptr));
}

// Fills its client area blue; the parent of the see-through window below.
class BluePainter : public Window {
 private:
  DECLARE_MESSAGE_MAP()
  void OnPaint() {
    PaintDC dc(this);
    Brush blue(kBlue);
    dc.FillRect(GetClientRect(), &blue);
  }
};
BEGIN_MESSAGE_MAP(BluePainter, Window)
MapMessage(WM_PAINT, &BluePainter::OnPaint), END_MESSAGE_MAP()

    // A window whose class has no background brush is not filled: erasing it does nothing, and
    // its parent's painting shows through wherever it has not drawn itself, also once moved.
    TEST_F(PaintTest, AWindowWhoseClassHasNoBackgroundShowsItsParentThrough) {
  BluePainter parent;
  ASSERT_TRUE(
      parent.Create(greyClass.c_str(), "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 100, 60), &top));
  const std::string bare = RegisterWindowClass(CS_HREDRAW | CS_VREDRAW);
  LinePainter child;
  ASSERT_TRUE(child.Create(bare.c_str(), "", WS_CHILD | WS_VISIBLE, Rect(10, 10, 40, 20), &parent));
  QImage image = GrabClient(&parent);
  for (int x = 10; x < 15; ++x) EXPECT_EQ(PixelAt(image, x, 10), kRed) << x;  // the child's line
  EXPECT_EQ(PixelAt(image, 20, 20), kBlue);                                   // the parent beneath
  EXPECT_EQ(PixelAt(image, 49, 29), kBlue);

  child.Invalidate(true);
  child.UpdateWindow();
  image = GrabClient(&parent);
  EXPECT_EQ(child.paints, 2);
  EXPECT_EQ(PixelAt(image, 20, 20), kBlue);
  EXPECT_EQ(PixelAt(image, 49, 29), kBlue);

  // Moved without changing its size, it paints afresh at its new place, and nothing it drew
  // at the old one stays.
  child.MoveWindow(15, 15, 40, 20, true);
  image = GrabClient(&parent);
  EXPECT_EQ(child.paints, 3);
  for (int x = 15; x < 20; ++x) EXPECT_EQ(PixelAt(image, x, 15), kRed) << x;
  EXPECT_EQ(PixelAt(image, 10, 10), kBlue);
  EXPECT_EQ(PixelAt(image, 15, 16), kBlue);
}

TEST_F(PaintTest, ClientDcDrawsAtOnceAndTheDrawingStays) {
  Window canvas;
  ASSERT_TRUE(
      canvas.Create(greyClass.c_str(), "", WS_CHILD | WS_VISIBLE, Rect(0, 0, 30, 30), &top));
  GrabClient(&canvas);  // first paint: the background
  {
    ClientDC dc(&canvas);
    Brush red(kRed);
    dc.FillRect(RECT{2, 2, 4, 4}, &red);
  }
  const QImage image = GrabClient(&canvas);
  EXPECT_EQ(PixelAt(image, 2, 2), kRed);
  EXPECT_EQ(PixelAt(image, 3, 3), kRed);
  EXPECT_EQ(PixelAt(image, 4, 4), kGrey);
}

class FramePainter : public MdiChildWindow {
 private:
  DECLARE_MESSAGE_MAP()
  LRESULT OnNcPaint(WPARAM, LPARAM) {
    Default();
    WindowDC dc(this);
    Pen red(PS_SOLID, 1, kRed);
    Pen* old = dc.SelectObject(&red);
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    dc.SelectObject(old);
    return 1;
  }
};

BEGIN_MESSAGE_MAP(FramePainter, MdiChildWindow)
MapMessage(WM_NCPAINT, &FramePainter::OnNcPaint),
    END_MESSAGE_MAP()

        TEST_F(PaintTest, WindowDcOfAnMdiChildPaintsOverItsFrame) {
  auto* frame = new MdiFrameWindow;
  ASSERT_TRUE(frame->CreateFrame("F", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 Rect(0, 0, 400, 300), nullptr));
  auto* child = new FramePainter;
  ASSERT_TRUE(child->Create(nullptr, "Drives", WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                            RECT{2, 10, 100, 250}, frame));
  const QImage image = GrabWindow(child);
  ASSERT_EQ(image.width(), 98);
  EXPECT_EQ(PixelAt(image, 0, 0), kRed);
  EXPECT_EQ(PixelAt(image, 2, 0), kRed);
  EXPECT_NE(PixelAt(image, 3, 0), kRed);

  // Outside any paint (a focus or activation handler), the drawing shows as well.
  {
    WindowDC dc(child);
    Brush red(kRed);
    dc.FillRect(RECT{0, 10, 2, 12}, &red);
  }
  const QImage after = GrabWindow(child);
  EXPECT_EQ(PixelAt(after, 1, 11), kRed);
  EXPECT_EQ(PixelAt(after, 0, 0), kRed);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace mox::platform::testing
