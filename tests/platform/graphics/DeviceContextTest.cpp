// Device-context drawing rules, pixel by pixel on an image: lines without their end point,
// rectangle, frame and fill extents, bitmap copies with SRCCOPY and MERGECOPY, and object
// selection with stock objects.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GdiObject.h"
#include "platform/graphics/Pen.h"

namespace mox::platform {
namespace {

// Draws through DeviceContext on small images and memory bitmaps, then compares single pixels, or
// the list of non-white ones, with coordinates worked out by hand. Where a test reads the QImage
// afterwards, the context lives in an inner block, so it has finished with the image by then. The
// remaining tests question a live context about its pixels, selected objects and text
// measurements. Copies run from a memory context with a bitmap selected to the context over the
// image.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it must be filled before anything is drawn or compared.
  image.fill(Qt::white);
  return image;
}

// Goes channel by channel because QRgb holds red in its high colour byte and COLORREF in its
// lowest; copying the number would swap red and blue. Alpha is dropped.
COLORREF At(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The pixels of the image that are not white, as (x, y) pairs in row order.
std::vector<POINT> InkedPixels(const QImage& image) {
  std::vector<POINT> inked;
  // Rows form the outer loop, so (4, 1) comes before (1, 2), and expected lists must follow that
  // order whatever the drawing direction.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (At(image, x, y) != kWhite) inked.push_back(POINT{x, y});
    }
  }
  return inked;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct LineCase {
  const char* name;
  POINT from;
  POINT to;
  std::vector<POINT> expected;  // in row order
};

class LineEndPointTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEndPointTest, ColoursEveryPixelButTheEndPoint) {
  const LineCase& c = GetParam();
  QImage image = WhiteImage(12, 12);
  {
    DeviceContext dc(&image);
    dc.MoveTo(c.from.x, c.from.y);
    dc.LineTo(c.to.x, c.to.y);
    // The position moves to the end point even though that pixel stays uncoloured.
    EXPECT_EQ(dc.GetCurrentPosition(), c.to);
  }
  EXPECT_EQ(InkedPixels(image), c.expected);
}

// Backward cases leave out the pixel they run to, not the leftmost or topmost by habit: from (5,
// 2) to (1, 2) colours x = 5 down to 2, listed as 2 to 5. A line of no length colours nothing, as
// its only pixel is its end point.
INSTANTIATE_TEST_SUITE_P(
    DeviceContext, LineEndPointTest,
    ::testing::Values(
        LineCase{"Horizontal", {0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        LineCase{"HorizontalBackwards", {5, 2}, {1, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        LineCase{"Vertical", {3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
        LineCase{"VerticalUpwards", {3, 4}, {3, 1}, {{3, 2}, {3, 3}, {3, 4}}},
        LineCase{"Diagonal", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        LineCase{"DiagonalBackwards", {6, 1}, {1, 6}, {{6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}}},
        LineCase{"ZeroLength", {2, 2}, {2, 2}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceContextLines, ConnectedLinesMeetWithoutGapsOrDoubleEnds) {
  QImage image = WhiteImage(8, 8);
  {
    DeviceContext dc(&image);
    dc.MoveTo(1, 5);
    dc.LineTo(1, 1);
    dc.LineTo(5, 1);
  }
  // (1, 5) is drawn as the start, (1, 1) by the second line, (5, 1) by nobody.
  EXPECT_EQ(InkedPixels(image),
            (std::vector<POINT>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
}

TEST(DeviceContextLines, PolylineDrawsLikeLineToAndLeavesTheCurrentPosition) {
  QImage image = WhiteImage(8, 8);
  {
    DeviceContext dc(&image);
    // A position away from the shape, so a polyline that started from it or moved it would be
    // noticed.
    dc.MoveTo(6, 6);
    dc.Polyline({{1, 5}, {1, 1}, {5, 1}});
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{6, 6}));
  }
  EXPECT_EQ(InkedPixels(image),
            (std::vector<POINT>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
}

TEST(DeviceContextLines, NullPenDrawsNothingAndPenColourIsUsed) {
  QImage image = WhiteImage(8, 4);
  Pen red(PS_SOLID, 1, RGB(255, 0, 0));
  {
    DeviceContext dc(&image);
    // Hides the first line only; the red pen replaces it before the second.
    dc.SelectObject(GetStockObject(NULL_PEN));
    dc.MoveTo(0, 0);
    dc.LineTo(7, 0);
    dc.SelectObject(&red);
    dc.MoveTo(0, 2);
    // From x = 0 to 3 colours 0, 1 and 2, which is why (3, 2) is expected white.
    dc.LineTo(3, 2);
  }
  EXPECT_EQ(At(image, 0, 0), kWhite);
  EXPECT_EQ(At(image, 0, 2), RGB(255, 0, 0));
  EXPECT_EQ(At(image, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(At(image, 3, 2), kWhite);
}

TEST(DeviceContextShapes, RectangleOutlinesWithPenAndFillsInsideExclusiveOfRightAndBottom) {
  QImage image = WhiteImage(10, 10);
  Brush grey(RGB(128, 128, 128));
  {
    DeviceContext dc(&image);
    // Only the brush is changed, so the outline comes from the default black pen.
    dc.SelectObject(&grey);
    dc.Rectangle(1, 2, 6, 6);
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Right 6 and bottom 6 are exclusive, leaving columns 1 to 5 and rows 2 to 5. The whole
      // image is compared, so stray pixels outside fail as well.
      const bool inside = x >= 1 && x <= 5 && y >= 2 && y <= 5;
      const bool edge = inside && (x == 1 || x == 5 || y == 2 || y == 5);
      const COLORREF expected = edge ? kBlack : inside ? RGB(128, 128, 128) : kWhite;
      EXPECT_EQ(At(image, x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST(DeviceContextShapes, RectangleWithNullPenFillsOnePixelLess) {
  QImage image = WhiteImage(8, 8);
  {
    DeviceContext dc(&image);
    dc.SelectObject(GetStockObject(NULL_PEN));
    dc.SelectObject(GetStockObject(BLACK_BRUSH));
    // With a visible pen this would cover columns 1 to 4 and rows 1 to 3. The null pen costs the
    // last column and row, leaving 3 * 2 = 6 pixels.
    dc.Rectangle(1, 1, 5, 4);
  }
  const auto inked = InkedPixels(image);
  ASSERT_EQ(inked.size(), 6u);  // columns 1..3, rows 1..2
  EXPECT_EQ(inked.front(), (POINT{1, 1}));
  EXPECT_EQ(inked.back(), (POINT{3, 2}));
}

TEST(DeviceContextShapes, FrameRectAndFillRectCoverLeftTopInclusiveRightBottomExclusive) {
  QImage image = WhiteImage(10, 10);
  Brush blue(RGB(0, 0, 255));
  Brush green(RGB(0, 255, 0));
  {
    DeviceContext dc(&image);
    // The frame is one pixel thick and takes its colour from the brush, not the pen. Columns 1 to
    // 4 and rows 1 to 3 leave (2, 2) and (3, 2) open.
    dc.FrameRect(RECT{1, 1, 5, 4}, &blue);
    dc.FillRect(RECT{6, 6, 8, 9}, &green);
    // A null brush is refused, and the loop below finds (0, 0) still white.
    EXPECT_FALSE(dc.FillRect(RECT{0, 0, 2, 2}, nullptr));
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool frameArea = x >= 1 && x <= 4 && y >= 1 && y <= 3;
      const bool frame = frameArea && (x == 1 || x == 4 || y == 1 || y == 3);
      const bool fill = x >= 6 && x <= 7 && y >= 6 && y <= 8;
      const COLORREF expected = frame ? RGB(0, 0, 255) : fill ? RGB(0, 255, 0) : kWhite;
      EXPECT_EQ(At(image, x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST(DeviceContextShapes, RoundRectStaysInsideItsRectangleWithOutlineAndFill) {
  QImage image = WhiteImage(40, 30);
  Brush yellow(RGB(255, 255, 128));
  {
    DeviceContext dc(&image);
    dc.SelectObject(&yellow);
    // Exclusive edges 32 and 23 make column 31 and row 22 the last ones touched. The final two
    // arguments are the width and height of the corner ellipse.
    dc.RoundRect(2, 3, 32, 23, 25, 20);
  }
  // The start values lie outside the 40 by 30 image, so the first inked pixel replaces them, and a
  // blank image fails the checks.
  int minX = 99, minY = 99, maxX = -1, maxY = -1;
  for (const POINT& p : InkedPixels(image)) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_EQ(minX, 2);
  EXPECT_EQ(minY, 3);
  EXPECT_EQ(maxX, 31);
  EXPECT_EQ(maxY, 22);
  EXPECT_EQ(At(image, 17, 13), RGB(255, 255, 128));  // filled middle
  EXPECT_EQ(At(image, 2, 3), kWhite);                // rounded corner left open
  EXPECT_EQ(At(image, 17, 3), kBlack);               // outline on the top edge
}

// A 3 by 2 picture of distinct colours.
Bitmap MakePicture() {
  DibImage dib;
  dib.width = 3;
  dib.height = 2;
  dib.bitsPerPixel = 24;
  // Opaque 0xAARRGGBB values, top row first: red, green, blue, then white, grey and a mixed colour
  // whose three channels differ, which exposes a swapped channel.
  dib.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF808080, 0xFF123456};
  return Bitmap(dib);
}

TEST(DeviceContextBitBlt, SrcCopyCopiesPixelsAndLeavesAreaOutsideTheSourceUnchanged) {
  Bitmap picture = MakePicture();
  ASSERT_TRUE(picture.IsCreated());
  EXPECT_EQ(picture.GetSize(), (SIZE{3, 2}));
  QImage image = WhiteImage(8, 6);
  // The picture contains a white pixel, so a white background could not show whether that one was
  // copied.
  image.fill(QColor(10, 20, 30));
  {
    DeviceContext dc(&image);
    auto memory = DeviceContext::CreateCompatibleDC(&dc);
    // The bitmap that was selected before is kept, so that the picture can be taken out of the
    // memory context again.
    Bitmap* initial = memory->SelectObject(&picture);
    ASSERT_NE(initial, nullptr);
    // A cell larger than the picture, as the report list copies its folder pictures.
    EXPECT_TRUE(dc.BitBlt(2, 1, 5, 4, memory.get(), 0, 0, SRCCOPY));
    EXPECT_EQ(memory->SelectObject(initial), &picture);
  }
  // Picture pixel (x, y) lands at (x + 2, y + 1).
  EXPECT_EQ(At(image, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(At(image, 3, 1), RGB(0, 255, 0));
  EXPECT_EQ(At(image, 4, 1), RGB(0, 0, 255));
  EXPECT_EQ(At(image, 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(At(image, 3, 2), RGB(128, 128, 128));
  EXPECT_EQ(At(image, 4, 2), RGB(0x12, 0x34, 0x56));
  // Columns 2 to 6 and rows 1 to 4 were asked for, but the source ends after 3 columns and 2 rows.
  // (5, 1) and (2, 3) are inside the cell yet beyond the source; (1, 1) is left of the cell.
  EXPECT_EQ(At(image, 5, 1), RGB(10, 20, 30));
  EXPECT_EQ(At(image, 2, 3), RGB(10, 20, 30));
  EXPECT_EQ(At(image, 1, 1), RGB(10, 20, 30));
}

TEST(DeviceContextBitBlt, MergeCopyAndsTheSourceWithTheSelectedBrush) {
  Bitmap picture = MakePicture();
  QImage image = WhiteImage(4, 3);
  {
    DeviceContext dc(&image);
    // The brush is selected in the destination context, since that is the one whose brush the
    // operation uses.
    dc.SelectObject(GetStockObject(LTGRAY_BRUSH));
    auto memory = DeviceContext::CreateCompatibleDC(&dc);
    memory->SelectObject(&picture);
    EXPECT_TRUE(dc.BitBlt(0, 0, 3, 2, memory.get(), 0, 0, MERGECOPY));
  }
  // Light grey is 192, or 0xC0, in each channel: 0xFF & 0xC0 = 0xC0, and 0 stays 0.
  EXPECT_EQ(At(image, 0, 0), RGB(0xC0, 0, 0));
  EXPECT_EQ(At(image, 1, 0), RGB(0, 0xC0, 0));
  EXPECT_EQ(At(image, 2, 0), RGB(0, 0, 0xC0));
  EXPECT_EQ(At(image, 0, 1), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(At(image, 1, 1), RGB(0x80, 0x80, 0x80));
  // Works out as 0, 0 and 0x40, because only 0x56 shares a bit with 0xC0.
  EXPECT_EQ(At(image, 2, 1), RGB(0x12 & 0xC0, 0x34 & 0xC0, 0x56 & 0xC0));
  EXPECT_EQ(At(image, 3, 0), kWhite);
}

TEST(DeviceContextBitBlt, DrawingIntoAMemoryBitmapAndOperationsThatReadTheDestination) {
  Bitmap offscreen;
  QImage image = WhiteImage(4, 4);
  DeviceContext screen(&image);
  ASSERT_TRUE(offscreen.CreateCompatibleBitmap(screen, 4, 4));
  auto memory = DeviceContext::CreateCompatibleDC(&screen);
  memory->SelectObject(&offscreen);
  // GetStockObject returns the base type, so the cast is valid only because this id names a brush.
  memory->FillRect(RECT{0, 0, 2, 4}, static_cast<Brush*>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(memory->GetPixel(0, 0), kBlack);
  // Column 3 was not filled, so it shows that the new bitmap starts out white.
  EXPECT_EQ(memory->GetPixel(3, 0), kWhite);
  // Inverting the destination needs no source.
  EXPECT_TRUE(memory->BitBlt(0, 0, 4, 1, nullptr, 0, 0, DSTINVERT));
  // The inversion covers row 0 across both halves, so black and white change places.
  EXPECT_EQ(memory->GetPixel(0, 0), kWhite);
  EXPECT_EQ(memory->GetPixel(3, 0), kBlack);
  // Copies that read a source fail without one.
  EXPECT_FALSE(screen.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(DeviceContextObjects, NewContextHasTheStockDefaultsSelected) {
  QImage image = WhiteImage(2, 2);
  DeviceContext dc(&image);
  // Compares addresses: asking for a stock object again must give the same object.
  EXPECT_EQ(dc.CurrentPen(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.CurrentBrush(), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.CurrentFont(), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(dc.GetTextColor(), kBlack);
  EXPECT_EQ(dc.GetBkColor(), kWhite);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
}

TEST(DeviceContextObjects, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
  QImage image = WhiteImage(2, 2);
  DeviceContext dc(&image);
  Pen grey(PS_SOLID, 1, RGB(140, 140, 140));
  // A negative height asks for a character height of 12, not a cell height.
  Font font(LOGFONT{.lfHeight = -12});

  EXPECT_EQ(dc.SelectObject(GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(&grey), GetStockObject(WHITE_PEN));
  EXPECT_EQ(dc.SelectObject(GetStockObject(GRAY_BRUSH)), GetStockObject(WHITE_BRUSH));
  // For a font the result is a Font pointer, so it can be selected back without a cast.
  Font* previousFont = dc.SelectObject(&font);
  EXPECT_EQ(previousFont, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(dc.SelectObject(previousFont), &font);
  EXPECT_EQ(dc.CurrentPen(), &grey);  // the brush and font did not touch the pen

  // An object never created, and a bitmap outside a memory DC, cannot be selected.
  Pen empty;
  Bitmap picture = MakePicture();
  EXPECT_EQ(dc.SelectObject(&empty), nullptr);
  EXPECT_EQ(dc.SelectObject(&picture), nullptr);
  // The refused selections above left the earlier pen in place.
  EXPECT_EQ(dc.CurrentPen(), &grey);
  // The cast gives the null pointer a type, which settles the overload.
  EXPECT_EQ(dc.SelectObject(static_cast<GdiObject*>(nullptr)), nullptr);
}

TEST(DeviceContextObjects, AFontDeletedWhileSelectedMeasuresAsTheSystemFont) {
  QImage image = WhiteImage(40, 20);
  DeviceContext dc(&image);
  const SIZE systemExtent = dc.GetTextExtent("Abc");
  Font font(LOGFONT{.lfHeight = -30});
  dc.SelectObject(&font);
  // Proves that the two fonts measure differently; otherwise the equality after the deletion would
  // show nothing.
  EXPECT_NE(dc.GetTextExtent("Abc"), systemExtent);
  // The context still has the font selected and is not told, so it must find out when it next
  // measures or draws.
  font.DeleteObject();
  EXPECT_EQ(dc.GetTextExtent("Abc"), systemExtent);
  EXPECT_TRUE(dc.TextOut(0, 0, "Abc"));
}

TEST(DeviceContextObjects, ABorrowedPainterDrawsWithOffsetAndGetsItsStateBack) {
  QImage image = WhiteImage(10, 10);
  QPainter painter(&image);
  // A colour the context does not use, so a pen left behind by it would be seen.
  painter.setPen(QColor(1, 2, 3));
  painter.translate(2, 3);  // as a window DC over a frame is offset
  {
    DeviceContext dc(&painter);
    dc.SelectObject(GetStockObject(WHITE_BRUSH));
    dc.MoveTo(0, 0);
    // The painter's offset applies: (0, 0) to (2, 0) land on (2, 3) to (4, 3), in the context's
    // own black pen.
    dc.LineTo(3, 0);
  }
  EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
  // The painter was only borrowed and is still active, so it is ended here before the pixels are
  // read.
  painter.end();
  EXPECT_EQ(InkedPixels(image), (std::vector<POINT>{{2, 3}, {3, 3}, {4, 3}}));
}

TEST(DeviceContextObjects, StockObjectsHaveTheirKindsAndColours) {
  struct StockCase {
    int id;
    GdiObjectType type;
    COLORREF color;
  };
  const StockCase cases[] = {
      {WHITE_BRUSH, GdiObjectType::Brush, RGB(255, 255, 255)},
      {LTGRAY_BRUSH, GdiObjectType::Brush, RGB(192, 192, 192)},
      {GRAY_BRUSH, GdiObjectType::Brush, RGB(128, 128, 128)},
      {DKGRAY_BRUSH, GdiObjectType::Brush, RGB(64, 64, 64)},
      {BLACK_BRUSH, GdiObjectType::Brush, RGB(0, 0, 0)},
      {WHITE_PEN, GdiObjectType::Pen, RGB(255, 255, 255)},
      {BLACK_PEN, GdiObjectType::Pen, RGB(0, 0, 0)},
  };
  for (const StockCase& c : cases) {
    GdiObject* object = GetStockObject(c.id);
    // Fatal, because the object is used on the next lines.
    ASSERT_NE(object, nullptr) << c.id;
    EXPECT_TRUE(object->IsStock());
    EXPECT_EQ(object->Type(), c.type) << c.id;
    // The tabulated kind picks the cast through which the colour is read.
    const COLORREF color = c.type == GdiObjectType::Brush ? static_cast<Brush*>(object)->Color()
                                                          : static_cast<Pen*>(object)->Color();
    EXPECT_EQ(color, c.color) << c.id;
  }
  // The null brush and pen are checked by what makes them null, as no colour is expected of them.
  EXPECT_TRUE(static_cast<Brush*>(GetStockObject(NULL_BRUSH))->IsNull());
  EXPECT_EQ(static_cast<Pen*>(GetStockObject(NULL_PEN))->Style(), PS_NULL);
  for (int id : {SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, DEFAULT_GUI_FONT}) {
    ASSERT_NE(GetStockObject(id), nullptr);
    EXPECT_EQ(GetStockObject(id)->Type(), GdiObjectType::Font);
  }
  // 9 is a gap in the stock numbering, between NULL_PEN at 8 and the fonts from 10. Ids below and
  // above the range give null too.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
}

}  // namespace
}  // namespace mox::platform
