// System colours, their brushes and metrics: the classic values, the screen size from the
// primary screen, colour changes followed by the brushes, and the classic application look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

#include "platform/graphics/Brush.h"
#include "platform/graphics/SystemMetrics.h"

namespace mox::platform {
namespace {

TEST(GraphicsSystemColors, ClassicValuesAndTheirBrushes) {
  // The colours are shared by the whole process, so the test first undoes what an earlier one may
  // have changed.
  ResetSysColors();
  const std::pair<int, COLORREF> cases[] = {
      {COLOR_BTNFACE, RGB(192, 192, 192)},      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},         {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
  };
  for (const auto& [index, color] : cases) {
    EXPECT_EQ(GetSysColor(index), color) << index;
    ASSERT_NE(GetSysColorBrush(index), nullptr);
    EXPECT_EQ(GetSysColorBrush(index)->Color(), color) << index;
    EXPECT_TRUE(GetSysColorBrush(index)->IsStock());
  }
  // An index one past the end gives 0, the same value as black. Only the null brush tells a bad
  // index from a black colour.
  EXPECT_EQ(GetSysColor(COLOR_COUNT), 0u);
  EXPECT_EQ(GetSysColorBrush(-1), nullptr);
}

TEST(GraphicsSystemColors, ChangedColoursAreFollowedByTheirBrushesUntilReset) {
  const int index = COLOR_BTNSHADOW;
  const COLORREF dark = RGB(90, 90, 90);
  // The brush is fetched once, before the change. The same object must show the new colour and
  // then the restored one, so code may hold on to a system brush.
  Brush* brush = GetSysColorBrush(index);
  SetSysColors(1, &index, &dark);
  EXPECT_EQ(GetSysColor(index), dark);
  EXPECT_EQ(brush->Color(), dark);
  // Checks the way back and also restores the shared colours for the tests that follow.
  ResetSysColors();
  EXPECT_EQ(brush->Color(), RGB(128, 128, 128));
}

TEST(GraphicsSystemMetrics, ScreenFromThePrimaryScreenAndClassicFrameMetrics) {
  // The expected size is asked of Qt, since it depends on the platform plugin; the frame, caption
  // and scroll bar sizes below are fixed numbers.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXSIZE), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CYSIZE), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  // An unknown index gives 0 rather than an error.
  EXPECT_EQ(GetSystemMetrics(-5), 0);
}

TEST(GraphicsSystemMetrics, ClassicLookSelectsTheWindowsStyleAndPalette) {
  // This changes the style and palette of the whole application, and nothing here puts them back:
  // tests that run later see the classic look.
  InstallClassicLook();
  EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), "windows");
  const QPalette palette = QApplication::palette();
  // The palette repeats the classic system colours: 192 for faces, 128 for shadows, 255 for
  // highlights and window backgrounds.
  EXPECT_EQ(palette.color(QPalette::Button), QColor(192, 192, 192));
  EXPECT_EQ(palette.color(QPalette::Dark), QColor(128, 128, 128));
  EXPECT_EQ(palette.color(QPalette::Light), QColor(255, 255, 255));
  EXPECT_EQ(palette.color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(palette.color(QPalette::Window), QColor(192, 192, 192));
}

}  // namespace
}  // namespace mox::platform
