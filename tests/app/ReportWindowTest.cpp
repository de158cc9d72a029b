// The report window: fields copied at creation, list styles and item height, the drawing of
// lines in columns (subtree lines red with the open folder, the size layout's leading blank,
// compact lines whole), the right double click that does nothing, and a million lines.
#include <cstring>

#include "AppTestSupport.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "platform/graphics/DeviceContext.h"
#include "scan/ReportLine.h"

namespace mox::app_test {
namespace {

using platform::COLORREF;
using platform::RECT;
using platform::RGB;

constexpr int kWidth = 900;

// An item drawn into an image of its own, so every pixel can be read.
class DrawnItem {
 public:
  DrawnItem(ReportListBox& list, int index, int height) {
    bitmap_.CreateBitmap(kWidth, height);
    dc_ = platform::DeviceContext::CreateCompatibleDC(nullptr);
    dc_->SelectObject(&bitmap_);
    platform::DRAWITEMSTRUCT draw;
    draw.hDC = dc_.get();
    draw.itemID = static_cast<platform::UINT>(index);
    draw.itemAction = platform::ODA_DRAWENTIRE;
    draw.rcItem = RECT{0, 0, kWidth, height};
    list.DrawItem(draw);
  }
  COLORREF Pixel(int x, int y) const { return dc_->GetPixel(x, y); }
  int Count(COLORREF colour, int fromX, int toX) const {
    int n = 0;
    for (int x = fromX; x < toX; ++x)
      for (int y = 0; y < bitmap_.Height(); ++y) n += Pixel(x, y) == colour;
    return n;
  }
  // The first column from fromX on holding a pixel that is not white.
  int FirstInk(int fromX) const {
    for (int x = fromX; x < kWidth; ++x)
      for (int y = 0; y < bitmap_.Height(); ++y)
        if (Pixel(x, y) != RGB(255, 255, 255)) return x;
    return -1;
  }
  bool ShowsPicture(const platform::Bitmap& picture) const {
    auto source = platform::DeviceContext::CreateCompatibleDC(nullptr);
    source->SelectObject(const_cast<platform::Bitmap*>(&picture));
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x)
        if (Pixel(x + 1, y) != source->GetPixel(x, y)) return false;
    return true;
  }

 private:
  platform::Bitmap bitmap_;
  std::unique_ptr<platform::DeviceContext> dc_;
};

class ReportWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
  }
  ReportWindow* NewReport(int mode) {
    g_settings.SortBy = mode;
    auto* report = new ReportWindow(g_settings, g_mainFrame);
    ProcessEvents();
    return report;
  }
  int Index(const ReportWindow& report, LineKind kind) const {
    for (std::size_t i = 0; i < report.Lines().Size(); ++i)
      if (report.Lines().At(i).kind == kind) return static_cast<int>(i);
    return -1;
  }
  int DigitWidth(const ReportWindow& report) const {
    auto screen = platform::DeviceContext::CreateScreenDC();
    screen->SelectObject(const_cast<platform::Font*>(&report.reportFont));
    return screen->GetTextExtent("0").cx;
  }
};

TEST_F(ReportWindowTest, CopiesMasksAndModeAtCreationAndStartsItsSumsAtZero) {
  g_settings.SetMaskText(0, ".log");
  g_settings.SetMaskText(4, "core");
  ReportWindow* report = NewReport(2);
  EXPECT_EQ(report->windowKind, 2);
  EXPECT_EQ(report->GetWindowText(), "Drives");
  EXPECT_EQ(report->Fields().displayMode, 2);
  EXPECT_EQ(report->reportList->displayMode, 2);
  EXPECT_EQ(report->Fields().masks[0], ".log");
  EXPECT_EQ(report->Fields().masks[4], "core");
  for (auto bytes : report->Fields().maskBytes) EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(report->Fields().shownFileCount, 0u);

  g_settings.SetMaskText(0, ".tmp");
  g_settings.SortBy = 1;
  EXPECT_EQ(report->Fields().masks[0], ".log");
  EXPECT_EQ(report->DisplayMode(), 2);
}

TEST_F(ReportWindowTest, ListIsSortedForEveryModeButThreeAndFour) {
  for (const auto& [mode, sorted] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false},
                                     std::pair{4, false}, std::pair{0, true}, std::pair{7, true}}) {
    ReportWindow* report = NewReport(mode);
    EXPECT_EQ((report->reportList->GetStyle() & LBS_SORT) != 0, sorted) << mode;
    EXPECT_EQ(report->Lines().IsSorted(), sorted) << mode;
    EXPECT_TRUE(report->reportList->GetStyle() & LBS_OWNERDRAWVARIABLE);
    EXPECT_EQ(report->reportList->GetDlgCtrlID(), 100);
  }
}

TEST_F(ReportWindowTest, ItemHeightComesFromTheReportFontAndStaysWithTheReport) {
  ReportWindow* first = NewReport(1);
  auto screen = platform::DeviceContext::CreateScreenDC();
  screen->SelectObject(&first->reportFont);
  const int height = screen->GetTextExtent("Wj").cy + 2;
  EXPECT_EQ(first->itemHeight, height);
  EXPECT_EQ(first->reportList->itemHeight, height);
  first->AppendLine(BuildDirectoryLine(1, "/a/", 10, 1));
  first->SyncList();
  EXPECT_EQ(first->reportList->GetItemHeight(0), height);

  g_settings.ReportFont.lfHeight = -30;
  ReportWindow* second = NewReport(1);
  EXPECT_GT(second->itemHeight, height);
  EXPECT_EQ(first->itemHeight, height);
  EXPECT_EQ(first->reportFont.GetLogFont().lfHeight, 14);
}

TEST_F(ReportWindowTest, SubtreeLineIsRedWithTheOpenFolderOthersBlackWithTheClosedOne) {
  ReportWindow* report = NewReport(1);
  report->AppendLine(BuildDirectoryLine(1, "/data/", 4096, 3));
  report->AppendLine(BuildSubtreeLine(1, "/data/", 123456, 9));
  report->AppendLine(BuildDeniedLine(1, "/data/secret/"));
  report->SyncList();
  ASSERT_EQ(report->reportList->GetCount(), 3);

  const int subtree = Index(*report, LineKind::Subtree);
  const DrawnItem red(*report->reportList, subtree, report->itemHeight);
  EXPECT_TRUE(red.ShowsPicture(g_openFolderBitmap));
  EXPECT_GT(red.Count(RGB(255, 0, 0), 20, kWidth), 0);
  EXPECT_EQ(red.Count(RGB(0, 0, 0), 20, kWidth), 0);

  for (LineKind kind : {LineKind::Directory, LineKind::Denied}) {
    const DrawnItem black(*report->reportList, Index(*report, kind), report->itemHeight);
    EXPECT_TRUE(black.ShowsPicture(g_folderBitmap));
    EXPECT_GT(black.Count(RGB(0, 0, 0), 20, kWidth), 0);
    EXPECT_EQ(black.Count(RGB(255, 0, 0), 20, kWidth), 0);
  }
}

TEST_F(ReportWindowTest, TheListOnScreenShowsTheSubtreeLineInRed) {
  ReportWindow* report = NewReport(1);
  report->AppendLine(BuildSubtreeLine(1, "/data/", 123456, 9));
  ProcessEvents();  // the list hears of the new line on the next pass through the queue
  ASSERT_EQ(report->reportList->GetCount(), 1);
  const QImage image = GrabClient(report->reportList);
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += PixelAt(image, x, y) == RGB(255, 0, 0);
  EXPECT_GT(red, 0);
}

TEST_F(ReportWindowTest, ColumnsEndAndStartAtTheirDigitPositions) {
  ReportWindow* report = NewReport(1);
  report->AppendLine(BuildDirectoryLine(1, "/a/", 7, 5));
  report->SyncList();
  const int w = DigitWidth(*report);
  const DrawnItem item(*report->reportList, 0, report->itemHeight);
  // Byte total "7" ends at 20 + 12w, count "5" at 20 + 21w; the path starts at 20 + 24w.
  EXPECT_EQ(item.FirstInk(20), item.FirstInk(20 + 11 * w));
  EXPECT_LT(item.FirstInk(20 + 11 * w), 20 + 12 * w);
  EXPECT_GE(item.FirstInk(20 + 12 * w), 20 + 20 * w);
  EXPECT_LT(item.FirstInk(20 + 12 * w), 20 + 21 * w);
  EXPECT_GE(item.FirstInk(20 + 21 * w), 20 + 24 * w);
}

TEST_F(ReportWindowTest, SizeLayoutDrawsThePathWithOneLeadingBlank) {
  ReportWindow* byPath = NewReport(1);
  byPath->AppendLine(BuildDirectoryLine(1, "/a/", 7, 5));
  byPath->SyncList();
  ReportWindow* bySize = NewReport(2);
  bySize->AppendLine(BuildDirectoryLine(2, "/a/", 7, 5));
  bySize->SyncList();
  const int w = DigitWidth(*byPath);
  const int pathStart = 20 + 24 * w;
  const int plain = DrawnItem(*byPath->reportList, 0, byPath->itemHeight).FirstInk(pathStart);
  const int blank = DrawnItem(*bySize->reportList, 0, bySize->itemHeight).FirstInk(pathStart);
  ASSERT_GE(plain, pathStart);
  EXPECT_EQ(blank - plain, w);
}

TEST_F(ReportWindowTest, CompactLinesAreDrawnWholeAfterThePicture) {
  ReportWindow* report = NewReport(4);
  report->AppendLine(BuildLongCompactLine("/a/", 7, 70, 5));
  report->SyncList();
  const DrawnItem item(*report->reportList, 0, report->itemHeight);
  const int w = DigitWidth(*report);
  // The path is the line's first text: it starts right after the picture.
  EXPECT_GE(item.FirstInk(17), 20);
  EXPECT_LT(item.FirstInk(17), 20 + w);
  // ... and the line runs on past the 40-character path column to its third bracket.
  EXPECT_GT(item.Count(RGB(0, 0, 0), 20 + 70 * w, 20 + 90 * w), 0);
}

TEST_F(ReportWindowTest, RightDoubleClickDoesNothing) {
  ReportWindow* report = NewReport(3);
  for (const char* path : {"/a/", "/b/", "/c/"})
    report->AppendLine(BuildDirectoryLine(3, path, 1, 1));
  report->SyncList();
  ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  report->reportList->SetCurSel(0);
  EXPECT_EQ(report->reportList->SendMessage(platform::WM_RBUTTONDBLCLK, 0, 0), 0);
  RECT second{};
  ASSERT_TRUE(report->reportList->GetItemRect(1, &second));
  MouseDoubleClick(report->reportList, platform::POINT{40, second.top + 2}, Qt::RightButton);
  ProcessEvents();
  EXPECT_EQ(ChildCount(), 2u);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(platform::IsWindow(report->Handle()));
}

TEST_F(ReportWindowTest, AMillionLinesOpenAndScrollReadingOnlyWhatIsShown) {
  ReportWindow* report = NewReport(3);
  for (int i = 0; i < 1'000'000; ++i)
    report->AppendLine(BuildDirectoryLine(3, "/d" + std::to_string(i) + "/", i, 1));
  report->SyncList();
  ReportListBox* list = report->reportList;
  EXPECT_EQ(list->GetCount(), 1'000'000);
  list->SetTopIndex(999'000);
  GrabClient(list);
  EXPECT_EQ(list->GetTopIndex(), 999'000);
  EXPECT_EQ(list->GetText(999'999), report->Lines().At(999'999).text);
}

}  // namespace
}  // namespace mox::app_test
