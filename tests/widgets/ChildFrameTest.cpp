// The child-window frame: every part of it, pixel by pixel, for the classic metrics; a one-
// pixel border without fill; a narrow window; and over a real MDI child, where each of the
// five messages draws it after the default handling and answers 1.

#include "GuiTestHarness.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/windowing/FrameWindow.h"
#include "platform/windowing/WindowDC.h"
#include "platform/windowing/WindowWidget.h"
#include "widgets/ChildFrame.h"

namespace mox::widgets_test {
namespace {

using platform::COLORREF;
using platform::RECT;
using platform::RGB;

constexpr COLORREF kDark = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLight = RGB(192, 192, 192);
constexpr COLORREF kUntouched = RGB(255, 0, 255);
constexpr ChildFrameMetrics kClassic{4, 4, 18, 18};

struct Pixel {
  int x, y;
  COLORREF colour;
};

// The frame of a 98 by 240 window (R 97, B 239) with the classic metrics.
const std::vector<Pixel> kClassicFrame = {
    // The dark outer edge, all round.
    {0, 0, kDark},
    {50, 0, kDark},
    {97, 0, kDark},
    {97, 120, kDark},
    {97, 239, kDark},
    {50, 239, kDark},
    {0, 239, kDark},
    {0, 120, kDark},
    // The white highlight inside it, along the top and the left only.
    {1, 1, kWhite},
    {50, 1, kWhite},
    {96, 1, kWhite},
    {1, 120, kWhite},
    {1, 238, kWhite},
    // The light-grey border.
    {2, 2, kLight},
    {3, 120, kLight},
    {96, 120, kLight},
    {94, 120, kLight},
    {50, 238, kLight},
    {50, 236, kLight},
    {2, 30, kLight},
    // The caption strip's box: dark at its left and top, white at its bottom and right.
    {3, 3, kDark},
    {3, 12, kDark},
    {3, 22, kDark},
    {50, 3, kDark},
    {94, 3, kDark},
    {4, 22, kWhite},
    {50, 22, kWhite},
    {94, 22, kWhite},
    {94, 12, kWhite},
    {94, 4, kWhite},
    {95, 12, kLight},
    // Two-pixel notches: top left at columns 21 and 22, top right at 74 and 75, left at
    // rows 21 and 22.
    {22, 1, kDark},
    {22, 3, kDark},
    {21, 1, kDark},
    {21, 3, kDark},
    {23, 1, kWhite},
    {20, 1, kWhite},
    {75, 1, kDark},
    {74, 3, kDark},
    {76, 1, kWhite},
    {73, 1, kWhite},
    {1, 22, kDark},
    {3, 21, kDark},
    {2, 22, kDark},
    {1, 23, kWhite},
    {1, 20, kWhite},
    // Nothing inside the border and under the caption strip.
    {50, 120, kUntouched},
    {4, 23, kUntouched},
    {50, 12, kUntouched},
    {93, 235, kUntouched},
};

std::unique_ptr<platform::DeviceContext> Canvas(platform::Bitmap& bitmap, int width, int height) {
  bitmap.CreateBitmap(width, height);
  auto dc = platform::DeviceContext::CreateCompatibleDC(nullptr);
  dc->SelectObject(&bitmap);
  platform::Brush magenta(kUntouched);
  dc->FillRect(RECT{0, 0, width, height}, &magenta);
  return dc;
}

// Drawing into a bitmap needs the toolkit's application (fonts) only.
class ChildFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::EnsureQtApplication(); }
};

TEST_F(ChildFrameTest, DrawsEdgesBorderCaptionBoxAndNotches) {
  platform::Bitmap bitmap;
  auto dc = Canvas(bitmap, 98, 240);
  PaintChildFrame(*dc, 98, 240, kClassic);
  for (const Pixel& p : kClassicFrame)
    EXPECT_EQ(dc->GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(ChildFrameTest, AOnePixelBorderGetsNoFillButItsLines) {
  platform::Bitmap bitmap;
  auto dc = Canvas(bitmap, 60, 50);
  PaintChildFrame(*dc, 60, 50, ChildFrameMetrics{1, 4, 18, 18});
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_NE(dc->GetPixel(x, y), kLight) << x << "," << y;
  EXPECT_EQ(dc->GetPixel(59, 49), kDark);
  EXPECT_EQ(dc->GetPixel(30, 3), kDark);    // the caption box's top
  EXPECT_EQ(dc->GetPixel(30, 22), kWhite);  // and bottom
  EXPECT_EQ(dc->GetPixel(19, 2), kDark);    // a notch
}

TEST_F(ChildFrameTest, ANarrowWindowDrawsTheRightNotchesLeftOfTheLeftOnes) {
  platform::Bitmap bitmap;
  auto dc = Canvas(bitmap, 30, 60);
  PaintChildFrame(*dc, 30, 60, kClassic);
  // R is 29: the right-hand notches fall at columns 7 and 6, the left-hand at 22 and 21.
  for (int x : {6, 7, 21, 22}) EXPECT_EQ(dc->GetPixel(x, 2), kDark) << x;
  EXPECT_EQ(dc->GetPixel(10, 2), kLight);
}

// An MDI child that routes the five messages to the frame, as the drive and report windows do.
class FramedChild : public platform::MdiChildWindow {
 private:
  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnFrame(platform::WPARAM, platform::LPARAM) { return DrawChildFrame(*this); }
};

BEGIN_MESSAGE_MAP(FramedChild, MdiChildWindow)
MapMessage(platform::WM_PAINT, &FramedChild::OnFrame),
    MapMessage(platform::WM_NCPAINT, &FramedChild::OnFrame),
    MapMessage(platform::WM_SETFOCUS, &FramedChild::OnFrame),
    MapMessage(platform::WM_KILLFOCUS, &FramedChild::OnFrame),
    MapMessage(platform::WM_ACTIVATE, &FramedChild::OnFrame),
    END_MESSAGE_MAP()

        class ChildFrameWindowTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    frame = new platform::MdiFrameWindow;
    ASSERT_TRUE(frame->CreateFrame("F", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{0, 0, 400, 300}, nullptr));
    child = new FramedChild;
    ASSERT_TRUE(child->Create(nullptr, "Drives", 0x50CC0000, RECT{2, 10, 100, 250}, frame));
  }
  void TearDown() override {
    frame->DestroyWindow();
    GuiTest::TearDown();
  }
  void ExpectFrame(const QImage& image) {
    ASSERT_EQ(image.width(), 98);
    ASSERT_EQ(image.height(), 240);
    for (const Pixel& p : kClassicFrame) {
      if (p.colour == kUntouched) continue;  // the platform's client and caption show there
      EXPECT_EQ(PixelAt(image, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
  }
  // Paints over the frame's corner through a window DC, as something else might.
  void Smudge() {
    platform::WindowDC dc(child);
    platform::Brush red(RGB(255, 0, 0));
    dc.FillRect(RECT{0, 0, 3, 3}, &red);
  }
  // What window DCs have drawn over the frame, without a paint of the frame in between.
  COLORREF OverFrame(int x, int y) {
    auto* surface = dynamic_cast<platform::NonClientSurface*>(child->FrameWidget());
    return surface != nullptr ? PixelAt(surface->NonClientImage(), x, y) : platform::CLR_INVALID;
  }

  platform::MdiFrameWindow* frame = nullptr;
  FramedChild* child = nullptr;
};

TEST_F(ChildFrameWindowTest, ShowsOverTheToolkitsFrameWithTheCaptionBoxBelowTheCaption) {
  ExpectFrame(GrabWindow(child));
  // The client area starts below the caption box's white bottom line.
  const RECT client = child->GetClientRect();
  platform::POINT origin{0, 0};
  child->ClientToScreen(&origin);
  const RECT window = child->GetWindowRect();
  EXPECT_EQ(origin.x - window.left, 4);
  EXPECT_EQ(origin.y - window.top, 23);
  EXPECT_EQ(client.right, 90);
}

TEST_F(ChildFrameWindowTest, EachOfTheFiveMessagesRedrawsItAndAnswersOne) {
  GrabWindow(child);
  for (platform::UINT message : {platform::WM_PAINT, platform::WM_NCPAINT, platform::WM_SETFOCUS,
                                 platform::WM_KILLFOCUS, platform::WM_ACTIVATE}) {
    Smudge();
    ASSERT_EQ(OverFrame(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(child->SendMessage(message, 0, 0), 1) << message;
    EXPECT_EQ(OverFrame(0, 0), kDark) << message;
    EXPECT_EQ(OverFrame(1, 1), kWhite) << message;
    EXPECT_EQ(OverFrame(2, 2), kLight) << message;
  }
}

}  // namespace
}  // namespace mox::widgets_test
