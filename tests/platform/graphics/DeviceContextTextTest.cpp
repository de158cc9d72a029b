// Text on a device context: fonts from logical-font records (cell versus character height,
// classic face names, fixed pitch), TextOut placed by each alignment against the extent and
// metrics, opaque versus transparent background, text clipped to a rectangle, lenient
// decoding of invalid UTF-8.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <string>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GdiObject.h"
#include "platform/graphics/RecordingPrinterSurface.h"

namespace mox::platform {
namespace {

// Only height, weight, pitch and face are set here. A test that wants italic or underline changes
// the returned record before it builds the Font.
LOGFONT MakeLogFont(int height, const char* face, std::uint8_t pitchAndFamily = 0,
                    int weight = FW_NORMAL) {
  LOGFONT logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  logFont.lfPitchAndFamily = pitchAndFamily;
  logFont.SetFaceName(face);
  return logFont;
}

// Starts inside out, so the first matching pixel replaces all four edges through min and max.
// Testing right alone is enough for Empty, because a match at x = 0 already makes it 1. The start
// value 1 << 20 lies far beyond the widest image used here (200 pixels).
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right, bottom exclusive
  bool Empty() const { return right < 0; }
};

// The bounding box of the pixels of one colour.
Box BoxOf(const QImage& image, QRgb color) {
  Box box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The top byte of a QRgb is alpha, so it is masked off on both sides. The match is exact: a
      // text edge blended with its background counts for neither colour.
      if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      // The + 1 makes the far edge exclusive: a single pixel at x = 5 gives left 5 and right 6, a
      // width of 1.
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

TEST(DeviceContextFonts, PositiveHeightIsTheCellNegativeHeightTheCharacter) {
  QImage image(4, 4, QImage::Format_RGB32);
  DeviceContext dc(&image);
  // The two requests differ only in the sign of the height, so any difference in the metrics comes
  // from the sign.
  Font cell(MakeLogFont(14, "Courier New", 0x12, 1));
  Font character(MakeLogFont(-14, "Courier New", 0x12, 1));

  dc.SelectObject(&cell);
  const TEXTMETRIC cellMetrics = dc.GetTextMetrics();
  EXPECT_EQ(cellMetrics.tmHeight, 14);
  // A positive height is the whole cell, ascent and descent together, so nothing may be added to
  // the 14 asked for.
  EXPECT_EQ(cellMetrics.tmAscent + cellMetrics.tmDescent, 14);
  EXPECT_EQ(dc.GetTextExtent("Wj").cy, 14);

  dc.SelectObject(&character);
  const TEXTMETRIC characterMetrics = dc.GetTextMetrics();
  // The cell less its internal leading is the character height. With a cell of 16, for example,
  // the leading would have to be 2. The next check needs a leading above zero, which tells this
  // case from the positive height.
  EXPECT_EQ(characterMetrics.tmHeight - characterMetrics.tmInternalLeading, 14);
  EXPECT_GT(characterMetrics.tmHeight, 14);
  EXPECT_EQ(character.GetLogFont().lfHeight, -14);  // the record keeps the asked height
}

TEST(DeviceContextFonts, ClassicFaceNamesResolveToInstalledFonts) {
  struct FaceCase {
    const char* face;
    const char* expectedFamily;
  };
  // Each entry pairs a requested face with the metric-compatible family expected in its place; the
  // lower-case "arial" checks that the lookup ignores case.
  const FaceCase cases[] = {{"Courier New", "Liberation Mono"},
                            {"Times New Roman", "Liberation Serif"},
                            {"Arial", "Liberation Sans"},
                            {"arial", "Liberation Sans"},
                            {"MS Sans Serif", "Liberation Sans"}};
  for (const FaceCase& c : cases) {
    Font font(MakeLogFont(-13, c.face, 0, FW_THIN));
    // A machine that has the classic font itself uses it.
    const QString family = QFontInfo(font.QtFont()).family();
    // The second comparison ignores case because a request for "arial" can come back as "Arial".
    EXPECT_TRUE(family == QLatin1String(c.expectedFamily) ||
                family.compare(QLatin1String(c.face), Qt::CaseInsensitive) == 0)
        << c.face << " became " << family.toStdString();
  }
}

TEST(DeviceContextFonts, CourierNewAtSixteenIsFixedPitchAndArialIsNot) {
  QImage image(4, 4, QImage::Format_RGB32);
  DeviceContext dc(&image);
  Font fixed(MakeLogFont(16, "Courier New", FIXED_PITCH | FF_MODERN, 0));
  Font variable(MakeLogFont(16, "Arial", VARIABLE_PITCH | FF_SWISS));

  dc.SelectObject(&fixed);
  // Four narrow and four wide letters measure the same only when both letters have the same
  // advance width.
  EXPECT_EQ(dc.GetTextExtent("iiii").cx, dc.GetTextExtent("WWWW").cx);
  // The flag reads backwards: in Windows text metrics a set TMPF_FIXED_PITCH bit means variable
  // pitch. Courier New must therefore leave it clear and Arial must set it.
  EXPECT_EQ(dc.GetTextMetrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(dc.GetTextMetrics().tmHeight, 16);

  dc.SelectObject(&variable);
  EXPECT_LT(dc.GetTextExtent("iiii").cx, dc.GetTextExtent("WWWW").cx);
  EXPECT_NE(dc.GetTextMetrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

// QFontInfo describes the font Qt matched, so bold and italic are checked on the result. Underline
// is read from the QFont, which is the request itself.
TEST(DeviceContextFonts, WeightItalicAndUnderlineReachTheFont) {
  LOGFONT logFont = MakeLogFont(-12, "Arial", 0, FW_BOLD);
  logFont.lfItalic = 1;
  logFont.lfUnderline = 1;
  Font font(logFont);
  EXPECT_TRUE(QFontInfo(font.QtFont()).bold());
  EXPECT_TRUE(QFontInfo(font.QtFont()).italic());
  EXPECT_TRUE(font.QtFont().underline());
}

// The name becomes the suffix of the generated test's name, so it must be unique in the list and
// made of letters and digits.
struct AlignCase {
  UINT align;
  const char* name;
};

class TextAlignTest : public ::testing::TestWithParam<AlignCase> {};

// With the background and the text in the same colour, the opaque cell is exactly the box
// of that colour (the letters H stay inside their cell), so its position shows where the
// alignment put the text.
TEST_P(TextAlignTest, OpaqueCellLiesWhereTheAlignmentPutsTheReferencePoint) {
  const UINT align = GetParam().align;
  // The reference point is the middle of the 120 × 80 image, which leaves room for the cell on
  // every side. A cell cut off by the image edge would give a smaller box and fail the checks.
  const int x = 60;
  const int y = 40;
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  SIZE extent;
  TEXTMETRIC metrics;
  {
    // The context lives in its own block, so it is gone before the pixels are read; extent and
    // metrics are kept outside for the checks.
    DeviceContext dc(&image);
    Font font(MakeLogFont(-16, "Arial"));
    dc.SelectObject(&font);
    dc.SetTextAlign(align);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 0, 255));
    dc.SetTextColor(RGB(0, 0, 255));
    extent = dc.GetTextExtent("HHH");
    metrics = dc.GetTextMetrics();
    dc.TextOut(x, y, "HHH");
  }
  // Expected left edge of the cell. With an extent of 31, left alignment gives 60, right gives 60
  // - 31 = 29 and centre gives 60 - 15 = 45, because the halving drops the remainder.
  int left = x;
  // The masked value is compared whole, not bit by bit: in the Windows values TA_CENTER (6)
  // contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8).
  if ((align & TA_HORIZONTAL_MASK) == TA_RIGHT) left = x - extent.cx;
  if ((align & TA_HORIZONTAL_MASK) == TA_CENTER) left = x - extent.cx / 2;
  // Expected top edge. With a height of 18 and an ascent of 15, top alignment gives 40, baseline
  // gives 25 and bottom gives 22.
  int top = y;
  if ((align & TA_VERTICAL_MASK) == TA_BASELINE) top = y - metrics.tmAscent;
  if ((align & TA_VERTICAL_MASK) == TA_BOTTOM) top = y - metrics.tmHeight;

  const Box box = BoxOf(image, qRgb(0, 0, 255));
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.right, left + extent.cx);
  EXPECT_EQ(box.top, top);
  EXPECT_EQ(box.bottom, top + extent.cy);
  EXPECT_EQ(extent.cy, metrics.tmHeight);
}

// Six of the nine combinations, chosen so that each horizontal and each vertical alignment occurs
// at least once.
INSTANTIATE_TEST_SUITE_P(DeviceContext, TextAlignTest,
                         ::testing::Values(AlignCase{TA_LEFT | TA_TOP, "LeftTop"},
                                           AlignCase{TA_RIGHT | TA_TOP, "RightTop"},
                                           AlignCase{TA_CENTER | TA_TOP, "CenterTop"},
                                           AlignCase{TA_RIGHT | TA_BASELINE, "RightBaseline"},
                                           AlignCase{TA_LEFT | TA_BOTTOM, "LeftBottom"},
                                           AlignCase{TA_CENTER | TA_BASELINE, "CenterBaseline"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceContextText, TransparentModeLeavesTheBackgroundAndOpaqueFillsTheCell) {
  QImage transparent(100, 40, QImage::Format_RGB32);
  QImage opaque(100, 40, QImage::Format_RGB32);
  transparent.fill(Qt::white);
  opaque.fill(Qt::white);
  SIZE extent;
  // Both images take the same calls and differ only in the background mode. The extent kept after
  // the loop is from the opaque pass.
  for (QImage* image : {&transparent, &opaque}) {
    DeviceContext dc(image);
    Font font(MakeLogFont(15, "arial", VARIABLE_PITCH | FF_SWISS));
    dc.SelectObject(&font);
    dc.SetBkColor(RGB(0, 255, 0));
    dc.SetBkMode(image == &transparent ? TRANSPARENT : OPAQUE);
    dc.TextOut(10, 5, "Finished.");
    extent = dc.GetTextExtent("Finished.");
  }
  EXPECT_TRUE(BoxOf(transparent, qRgb(0, 255, 0)).Empty());
  EXPECT_FALSE(BoxOf(transparent, qRgb(0, 0, 0)).Empty());  // the text itself is drawn
  // Opaque: the corners of the cell show the background colour.
  EXPECT_EQ(opaque.pixel(10, 5) & 0xFFFFFF, 0x00FF00u);
  // The last column and row of the cell are still green and the column after it is white, so the
  // fill is exactly extent.cx wide.
  EXPECT_EQ(opaque.pixel(10 + extent.cx - 1, 5 + extent.cy - 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(opaque.pixel(10 + extent.cx, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DeviceContextText, ClippedTextStaysInsideItsRectangle) {
  QImage image(200, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  DeviceContext dc(&image);
  Font font(MakeLogFont(15, "arial", VARIABLE_PITCH | FF_SWISS));
  dc.SelectObject(&font);
  dc.SetBkColor(RGB(0, 255, 0));
  const std::string text = "/a/long/path/that/runs/on/and/on";
  // The text starts at x = 12, so a width above 100 takes it past the clip edge at 60 and past the
  // limit of 100 in the last check.
  ASSERT_GT(dc.GetTextExtent(text).cx, 100);
  const RECT clip{10, 8, 60, 18};
  // The cell runs from y = 5 to 20 and the rectangle from 8 to 18, so the background is their
  // overlap: left 12 comes from the text, the other three edges from the rectangle.
  dc.ExtTextOut(12, 5, ETO_CLIPPED, &clip, text);
  const Box background = BoxOf(image, qRgb(0, 255, 0));
  EXPECT_EQ(background.left, 12);
  EXPECT_EQ(background.top, 8);
  EXPECT_EQ(background.right, 60);
  EXPECT_EQ(background.bottom, 18);
  // Nothing at all outside the rectangle; unclipped, the same call runs on to the right.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) continue;
      // ASSERT ends the test at the first stray pixel instead of reporting thousands of them.
      ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    }
  }
  // Without ETO_CLIPPED the rectangle is passed but does not bound the text.
  dc.ExtTextOut(12, 5, 0, &clip, text);
  EXPECT_GT(BoxOf(image, qRgb(0, 255, 0)).right, 100);
}

// A text aligned left and clipped shows inside its rectangle exactly what the whole text shows
// there, however long it is, and only its start is measured and drawn.
TEST(DeviceContextText, ALongClippedTextIsDrawnOnlyAsFarAsItShows) {
  std::string path;
  for (int level = 0; path.size() < 200'000; ++level) path += "d" + std::to_string(level) + "/";
  Font font(MakeLogFont(15, "arial", VARIABLE_PITCH | FF_SWISS));
  const RECT clip{0, 0, 300, 20};
  QImage clipped(320, 20, QImage::Format_RGB32), whole(320, 20, QImage::Format_RGB32);
  for (QImage* image : {&clipped, &whole}) {
    image->fill(Qt::white);
    DeviceContext dc(image);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    if (image == &clipped)
      dc.ExtTextOut(5, 2, ETO_CLIPPED, &clip, path);
    else
      dc.TextOut(5, 2, path.substr(0, 400));
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(clipped.pixel(x, y), x < clip.right ? whole.pixel(x, y) : qRgb(255, 255, 255))
          << x << "," << y;

  // What reaches the device: the start of the text, a little past the edge, never cut inside
  // a character; the whole text where its end shows or where the current position moves on.
  RecordingPrinterSurface surface;
  DeviceContext& dc = surface.DC();
  const std::string wide = "\xC3\xA9" + path;  // two bytes to a character at first
  dc.ExtTextOut(0, 0, ETO_CLIPPED, &clip, wide);
  dc.ExtTextOut(400, 0, ETO_CLIPPED, &clip, wide);
  dc.SetTextAlign(TA_RIGHT);
  dc.ExtTextOut(300, 0, ETO_CLIPPED, &clip, wide);
  dc.SetTextAlign(TA_LEFT | TA_UPDATECP);
  dc.ExtTextOut(0, 0, ETO_CLIPPED, &clip, wide);
  std::vector<std::string> texts;
  for (const PrintRecord& record : surface.Records())
    if (record.kind == PrintRecord::Kind::Text) texts.push_back(record.text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_GT(dc.GetTextExtent(texts[0]).cx, clip.right);
  EXPECT_LT(texts[0].size(), 1000u);
  EXPECT_EQ(wide.compare(0, texts[0].size(), texts[0]), 0);
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], wide);
  EXPECT_EQ(texts[3], wide);
}

TEST(DeviceContextText, UpdateCurrentPositionPlacesTextsOneAfterAnother) {
  QImage image(200, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  DeviceContext dc(&image);
  // With TA_UPDATECP the text starts at the current position and the coordinates given to TextOut
  // are ignored. Afterwards x has moved on by the text's width while y stays 5.
  dc.SetTextAlign(TA_UPDATECP);
  dc.MoveTo(5, 5);
  dc.TextOut(0, 0, "File");
  const int width = dc.GetTextExtent("File").cx;
  EXPECT_EQ(dc.GetCurrentPosition(), (POINT{5 + width, 5}));
}

TEST(DeviceContextText, InvalidUtf8IsMeasuredAndDrawnWithoutFailing) {
  QImage image(100, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  DeviceContext dc(&image);
  // Three kinds of broken input: 0xFF and 0xFE, which never occur in UTF-8; the lead byte 0xC3
  // followed by "(" instead of a continuation byte; and a three-byte sequence cut off after two
  // bytes.
  const std::string bytes = "ab\xff\xfe\xc3(\xe2\x82";
  EXPECT_GT(dc.GetTextExtent(bytes).cx, dc.GetTextExtent("ab").cx);
  EXPECT_TRUE(dc.TextOut(2, 2, bytes));
  EXPECT_EQ(dc.GetTextExtent("").cx, 0);
  // Empty text has no width but keeps the line height, so a caller can still lay out an empty
  // line.
  EXPECT_EQ(dc.GetTextExtent("").cy, dc.GetTextMetrics().tmHeight);
}

TEST(DeviceContextText, ScreenContextMeasuresWithDisplayResolution) {
  // No image is needed to measure text: the screen context gives the same 14-unit cell for a
  // height of 14 as an image does.
  auto screen = DeviceContext::CreateScreenDC();
  EXPECT_EQ(screen->GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(screen->GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  Font font(MakeLogFont(14, "Courier New"));
  screen->SelectObject(&font);
  EXPECT_EQ(screen->GetTextExtent("Wj").cy, 14);
}

}  // namespace
}  // namespace mox::platform
