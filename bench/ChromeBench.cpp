// chrome_bench: what the window chrome costs, headless: a full paint of the button bar with
// its six buttons, a button redrawn as the mouse presses it, the child-window frame drawn
// over an MDI child, and the bubble moving from one button to the next (text measured,
// window moved and repainted). Each figure is one operation; a frame at 60 Hz has 16 ms.
//   chrome_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/windowing/Application.h"
#include "platform/windowing/FrameWindow.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/WindowDC.h"
#include "widgets/BubbleHelp.h"
#include "widgets/ButtonBar.h"
#include "widgets/ChildFrame.h"

namespace {

using namespace mox;
using platform::RECT;

struct Chrome {
  platform::Window parent;
  ButtonBar* bar = nullptr;
  platform::MdiFrameWindow* frame = nullptr;
  platform::MdiChildWindow* child = nullptr;

  Chrome() {
    RegisterBubbleClass();
    parent.Create("BenchParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 200},
                  nullptr);
    bar = new ButtonBar(&parent, 34);
    const struct {
      int command, x;
      const char* bitmap;
      const char* text;
    } buttons[] = {{1001, 86, "PRINTICON", "Print Report"},
                   {102, 182, "HELPICON", "MoxTALLY Online Help"},
                   {1002, 220, "EXITICON", "Exit MoxTALLY"},
                   {104, 10, "OPTICON", "Preferences"},
                   {105, 48, "EYEICON", "Display File Type Report"},
                   {107, 124, "DISKETTE", "Save Report"}};
    for (const auto& b : buttons)
      bar->AddButton("Button", b.command, b.x, 3, 34, 28, b.bitmap, b.bitmap, "Y", "Y", b.text);
    g_buttonBar = bar;
    frame = new platform::MdiFrameWindow;
    frame->CreateFrame("BenchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       RECT{0, 0, 800, 600}, nullptr);
    child = new platform::MdiChildWindow;
    child->Create(nullptr, "Report", 0x50CF0000, RECT{0, 0, 500, 400}, frame);
    // The windows' first paints, as the program's message loop would run them.
    platform::DispatchPostedMessages();
    platform::PumpMessages();
  }
};

Chrome& TheChrome() {
  static Chrome* chrome = new Chrome;
  return *chrome;
}

void BM_PaintButtonBar(benchmark::State& state) {
  ButtonBar* bar = TheChrome().bar;
  for (auto _ : state) {
    bar->Invalidate(true);
    bar->UpdateWindow();
  }
}
BENCHMARK(BM_PaintButtonBar)->Unit(benchmark::kMicrosecond);

void BM_RedrawPressedButton(benchmark::State& state) {
  ButtonBar* bar = TheChrome().bar;
  BarButton& print = *bar->Buttons().front();
  for (auto _ : state) {
    print.down = !print.down;
    platform::ClientDC dc(bar);
    bar->DrawButton(print, dc);
  }
  print.down = false;
}
BENCHMARK(BM_RedrawPressedButton)->Unit(benchmark::kMicrosecond);

void BM_DrawChildFrame(benchmark::State& state) {
  platform::MdiChildWindow* child = TheChrome().child;
  for (auto _ : state) {
    platform::WindowDC dc(child);
    const RECT r = child->GetWindowRect();
    PaintChildFrame(dc, r.right - r.left, r.bottom - r.top, ChildFrameMetrics::FromSystem());
  }
}
BENCHMARK(BM_DrawChildFrame)->Unit(benchmark::kMicrosecond);

void BM_BubbleMovesToTheNextButton(benchmark::State& state) {
  Chrome& chrome = TheChrome();
  BarButton* print = chrome.bar->Buttons()[0].get();
  BarButton* help = chrome.bar->Buttons()[1].get();
  if (g_bubble == nullptr) new BubbleWindow(chrome.bar, nullptr, nullptr, print);
  bool onHelp = false;
  for (auto _ : state) {
    onHelp = !onHelp;
    g_bubble->ShowBubble(onHelp ? help : print);
    g_bubble->UpdateWindow();  // painted now, as the next pass of the loop would
  }
}
BENCHMARK(BM_BubbleMovesToTheNextButton)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmarks run inside the program's own application object, as the program runs.
class BenchApp : public mox::platform::Application {
 public:
  BenchApp(int* argc, char** argv) : Application("MoxTALLY"), argc_(argc), argv_(argv) {}
  bool InitInstance() override {
    benchmark::Initialize(argc_, argv_);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);  // the windows go with the process
  }

 private:
  int* argc_;
  char** argv_;
};

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  BenchApp app(&argc, argv);
  return app.Run(1, argv);
}
