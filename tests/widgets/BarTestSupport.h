// The fixture of the button bar and bubble help tests: a top-level parent that records the
// commands and close requests it is sent, with a 34-pixel bar holding the program's six
// buttons, the bubble class registered, and the pictures of the resources for comparing.
#pragma once

#include <vector>

#include "GuiTestHarness.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/windowing/MessageQueue.h"
#include "widgets/BubbleHelp.h"
#include "widgets/ButtonBar.h"

namespace mox::widgets_test {

using platform::COLORREF;
using platform::POINT;
using platform::RECT;
using platform::RGB;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);

// A window that records the commands and close requests that reach it.
class RecordingParent : public platform::Window {
 public:
  std::vector<int> commands;
  int closeRequests = 0;

  bool OnCommand(platform::WPARAM wParam, platform::LPARAM) override {
    commands.push_back(static_cast<int>(platform::LOWORD(wParam)));
    return true;
  }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override {
    if (message == platform::WM_CLOSE) {
      ++closeRequests;
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

// The program's buttons, in the order they are added.
struct ProgramButton {
  int command;
  int x;
  const char* bitmap;
  const char* text;
};
inline const std::vector<ProgramButton> kProgramButtons = {
    {1001, 86, "PRINTICON", "Print Report"},
    {102, 182, "HELPICON", "MoxTALLY Online Help"},
    {1002, 220, "EXITICON", "Exit MoxTALLY"},
    {104, 10, "OPTICON", "Preferences"},
    {105, 48, "EYEICON", "Display File Type Report"},
    {107, 124, "DISKETTE", "Save Report"},
};

class BarTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterBubbleClass();
    ASSERT_TRUE(parent.Create("BarParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              RECT{40, 40, 740, 340}, nullptr));
    bar = new ButtonBar(&parent, 34);
    ASSERT_TRUE(platform::IsWindow(bar->Handle()));
    for (const ProgramButton& b : kProgramButtons)
      bar->AddButton("Button", b.command, b.x, 3, 34, 28, b.bitmap, b.bitmap, "Y", "Y", b.text);
    g_buttonBar = bar;
    ProcessEvents();
    // The pointer starts below the bar. (A move to where the pointer already is would be
    // no move at all.)
    MouseMove(&parent, POINT{1, 250});
  }
  void TearDown() override {
    parent.DestroyWindow();  // the bar, and the bubble with it
    EXPECT_EQ(g_buttonBar, nullptr);
    EXPECT_EQ(g_bubble, nullptr);
    GuiTest::TearDown();
  }

  BarButton& Button(int index) { return *bar->Buttons()[static_cast<std::size_t>(index)]; }
  static POINT Centre(const BarButton& b) {
    return POINT{(b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2};
  }
  void Click(POINT at) {
    MousePress(bar, at);
    MouseRelease(bar, at);
  }
  // The pixels of a picture of the resources.
  static std::unique_ptr<platform::DeviceContext> Picture(const char* name,
                                                          platform::Bitmap& bitmap) {
    auto dib = platform::ResourceFile::Program().Bitmap(platform::ResourceId(name));
    EXPECT_TRUE(dib.has_value());
    if (dib) bitmap.LoadFromDib(*dib);
    auto dc = platform::DeviceContext::CreateCompatibleDC(nullptr);
    dc->SelectObject(&bitmap);
    return dc;
  }
  static COLORREF At(const QImage& image, int x, int y) { return PixelAt(image, x, y); }
  // Expects a 28 by 22 picture at (x, y), each pixel combined with mask (white: as it is).
  static void ExpectPictureAt(const QImage& image, int x, int y, const char* name,
                              COLORREF mask = kWhite) {
    platform::Bitmap bitmap;
    auto picture = Picture(name, bitmap);
    ASSERT_EQ(bitmap.GetSize(), (platform::SIZE{28, 22}));
    for (int py = 0; py < 22; ++py)
      for (int px = 0; px < 28; ++px)
        ASSERT_EQ(At(image, x + px, y + py), picture->GetPixel(px, py) & mask) << px << "," << py;
  }

  RecordingParent parent;
  ButtonBar* bar = nullptr;
};

}  // namespace mox::widgets_test
