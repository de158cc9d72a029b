// The report window: fields copied at creation, list styles and item height, the rows while the
// walk runs and in the report's order after it, the drawing of lines in columns laid out from
// the widest figure (subtree lines red with the open folder, the size layout's leading blank,
// compact lines whole), sizes past the fields' widths in size order, the right double click
// that does nothing, and a million lines.
#include <cstring>

#include "AppTestSupport.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "platform/graphics/DeviceContext.h"
#include "scan/model/ReportLayout.h"
#include "tests/scan/ReportTestSupport.h"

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
  // Pixels of any colour but the background's.
  int Ink(int fromX, int toX) const {
    int n = 0;
    for (int x = fromX; x < toX; ++x)
      for (int y = 0; y < bitmap_.Height(); ++y) n += Pixel(x, y) != RGB(255, 255, 255);
    return n;
  }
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
  // A report of the tree in the mode, shown in its order.
  ReportWindow* Shown(int mode, const std::vector<test::MadeDirectory>& tree) {
    ReportWindow* report = NewReport(mode);
    test::FeedTree(report->GetReport(), tree);
    report->GetReport().Order();
    return report;
  }
  int Index(ReportWindow& report, LineKind kind) const {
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
  const Report& shown = report->GetReport();
  EXPECT_EQ(shown.Mode(), DisplayMode::BySize);
  EXPECT_EQ(shown.Masks()[0], ".log");
  EXPECT_EQ(shown.Masks()[4], "core");
  for (auto bytes : shown.Sums().maskBytes) EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(shown.Sums().shownFileCount, 0u);

  g_settings.SetMaskText(0, ".tmp");
  g_settings.SortBy = 1;
  EXPECT_EQ(shown.Masks()[0], ".log");
  EXPECT_EQ(shown.Mode(), DisplayMode::BySize);
}

TEST_F(ReportWindowTest, ListIsSortedForEveryModeButThreeAndFour) {
  for (const auto& [mode, sorted] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false},
                                     std::pair{4, false}, std::pair{0, true}, std::pair{7, true}}) {
    ReportWindow* report = NewReport(mode);
    EXPECT_EQ((report->reportList->GetStyle() & LBS_SORT) != 0, sorted) << mode;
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
  test::FeedTree(first->GetReport(), {{"/a/", 10, 1}});
  first->GetReport().Order();
  EXPECT_EQ(first->reportList->GetItemHeight(0), height);

  g_settings.ReportFont.lfHeight = -30;
  ReportWindow* second = NewReport(1);
  EXPECT_GT(second->itemHeight, height);
  EXPECT_EQ(first->itemHeight, height);
  EXPECT_EQ(first->reportFont.GetLogFont().lfHeight, 14);
}

TEST_F(ReportWindowTest, SubtreeLineIsRedWithTheOpenFolderOthersBlackWithTheClosedOne) {
  ReportWindow* report =
      Shown(1, {{"/data/", 4096, 3}, {"/data/x/", 119360, 6}, {"/data/secret/", 0, 0, true}});
  ASSERT_EQ(report->reportList->GetCount(), 4);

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

// While the walk runs the list shows each finished directory's own line as it comes (it hears
// of them on the next pass through the queue); then the report's order, subtree lines too.
TEST_F(ReportWindowTest, RowsComeAsDirectoriesFinishThenInTheReportsOrder) {
  ReportWindow* report = NewReport(1);
  test::FeedTree(report->GetReport(), {{"/data/", 4096, 3}, {"/data/x/", 119360, 6}});
  ProcessEvents();
  ASSERT_EQ(report->reportList->GetCount(), 2);
  EXPECT_EQ(report->reportList->GetText(0), test::DirectoryLine(1, "/data/x/", 119360, 6));
  report->GetReport().Order();
  ASSERT_EQ(report->reportList->GetCount(), 3);
  EXPECT_EQ(report->reportList->GetText(1), test::SubtreeLine(1, "/data/", 123456, 9));
  const QImage image = GrabClient(report->reportList);
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += PixelAt(image, x, y) == RGB(255, 0, 0);
  EXPECT_GT(red, 0);
}

TEST_F(ReportWindowTest, ColumnsEndAndStartAtTheirDigitPositions) {
  ReportWindow* report = Shown(1, {{"/a/", 7, 5}});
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
  ReportWindow* byPath = Shown(1, {{"/a/", 7, 5}});
  ReportWindow* bySize = Shown(2, {{"/a/", 7, 5}});
  const int w = DigitWidth(*byPath);
  const int pathStart = 20 + 24 * w;
  const int plain = DrawnItem(*byPath->reportList, 0, byPath->itemHeight).FirstInk(pathStart);
  const int blank = DrawnItem(*bySize->reportList, 0, bySize->itemHeight).FirstInk(pathStart);
  ASSERT_GE(plain, pathStart);
  EXPECT_EQ(blank - plain, w);
}

TEST_F(ReportWindowTest, CompactLinesAreDrawnWholeAfterThePicture) {
  ReportWindow* report = Shown(4, {{"/a/", 7, 5}, {"/a/b/", 63, 4}});
  ASSERT_EQ(report->Lines().At(0).text, test::LongCompactLine("/a/", 7, 70, 5));
  const DrawnItem item(*report->reportList, 0, report->itemHeight);
  const int w = DigitWidth(*report);
  // The path is the line's first text: it starts right after the picture.
  EXPECT_GE(item.FirstInk(17), 20);
  EXPECT_LT(item.FirstInk(17), 20 + w);
  // ... and the line runs on past the 40-character path column to its third bracket.
  EXPECT_GT(item.Count(RGB(0, 0, 0), 20 + 70 * w, 20 + 90 * w), 0);
}

// A right double click is the right click's menu of the line once (dismissed here), and
// nothing more: no second menu, no command.
TEST_F(ReportWindowTest, RightDoubleClickDoesNothingMoreThanTheLinesMenu) {
  ReportWindow* report = Shown(3, {{"/a/", 1, 1}, {"/a/b/", 1, 1}, {"/a/c/", 1, 1}});
  ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  report->reportList->SetCurSel(0);
  EXPECT_EQ(report->reportList->SendMessage(platform::WM_RBUTTONDBLCLK, 0, 0), 0);
  RECT second{};
  ASSERT_TRUE(report->reportList->GetItemRect(1, &second));
  MouseDoubleClick(report->reportList, platform::POINT{40, second.top + 2}, Qt::RightButton);
  ProcessEvents();
  EXPECT_EQ(ChildCount(), 2u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::ModalKind::ContextMenu);
  EXPECT_EQ(report->reportList->GetCurSel(), 1);
  EXPECT_TRUE(platform::IsWindow(report->Handle()));
}

TEST_F(ReportWindowTest, AMillionLinesOpenAndScrollReadingOnlyWhatIsShown) {
  ReportWindow* window = NewReport(3);
  Report& report = window->GetReport();
  report.DirectoryEntered({0, kNoDirectory, "/"});
  for (DirectoryIndex i = 1; i <= 1'000'000; ++i) {
    const std::string name = "d" + std::to_string(i);
    report.DirectoryEntered({i, 0, name});
    DirectoryRecord record;
    record.index = i;
    record.parent = 0;
    record.name = name;
    record.ownBytes = record.subtreeBytes = i;
    record.ownFiles = record.subtreeFiles = 1;
    report.DirectoryFinished(record);
  }
  DirectoryRecord root;
  root.name = "/";
  root.subtreeBytes = 500000500000;
  root.subtreeFiles = 1'000'000;
  report.DirectoryFinished(root);
  report.Order();
  ReportListBox* list = window->reportList;
  EXPECT_EQ(list->GetCount(), 1'000'002);
  list->SetTopIndex(999'000);
  GrabClient(list);
  EXPECT_EQ(list->GetTopIndex(), 999'000);
  EXPECT_EQ(list->GetText(999'999), test::DirectoryLine(3, "/d2/", 2, 1));
}

// A 183 GB total is wider than the byte column of 12 digits: the columns widen to it, so it is
// drawn whole, right of the folder picture, and every figure of the report ends at the same
// edge. A report whose figures fit keeps the columns at 12, 21 and 24 digits.
TEST_F(ReportWindowTest, TheWidestFigureWidensTheColumnsSoNoDigitIsHidden) {
  ReportWindow* report = Shown(1, {{"/big/", 5, 1}, {"/big/c/", 183609851899, 2}});
  const int subtree = Index(*report, LineKind::Subtree);
  ASSERT_GE(subtree, 0);
  const DrawnItem item(*report->reportList, subtree, report->itemHeight);
  EXPECT_TRUE(item.ShowsPicture(g_openFolderBitmap));
  // "183,609,851,904" from the text's left edge, right of the picture, to the column's edge.
  auto screen = platform::DeviceContext::CreateScreenDC();
  screen->SelectObject(&report->reportFont);
  const int wide = screen->GetTextExtent("183,609,851,904").cx;
  const int w = screen->GetTextExtent("0").cx;
  EXPECT_EQ(item.Ink(17, 20), 0);
  EXPECT_GT(item.Ink(20, 20 + w), 0) << "the first digit";
  EXPECT_GT(item.Ink(20 + wide - w, 20 + wide), 0) << "the last digit";
  // Then blanks up to the file count's one digit.
  EXPECT_EQ(item.Ink(20 + wide + 1, 20 + wide + 8 * w), 0);
  EXPECT_GT(item.Ink(20 + wide + 8 * w, 20 + wide + 9 * w), 0);
  // The directory line of 5 bytes ends where the wide total ends.
  const DrawnItem small(*report->reportList, 0, report->itemHeight);
  const int five = small.FirstInk(21);
  EXPECT_GT(five, 20 + wide - w - 1);
  EXPECT_LT(five, 20 + wide);
}

// By size, with totals across 10 GB, 1 TB and 2^63 and ties of every kind: the window shows the
// rows of the command's order, sorted by the figures as numbers.
TEST_F(ReportWindowTest, SizeOrderByTheFiguresAsNumbers) {
  const std::uint64_t g = 1ull << 30;
  const std::vector<test::MadeDirectory> tree = {
      {"/r/", 0, 0},         {"/r/a/", 12 * g, 1},     {"/r/b/", 9 * g, 1},
      {"/r/c/", 150 * g, 1}, {"/r/t/", 1ull << 40, 1}, {"/r/h/", (1ull << 63) - 1, 1},
      {"/r/Tie/", 9 * g, 1}, {"/r/tie/", 9 * g, 1},    {"/r/more/", 9 * g, 2},
      {"/r/e1/", 0, 0},      {"/r/e2/", 0, 0}};
  ReportWindow* report = Shown(2, tree);
  const Report expected = test::MadeReport(2, tree);
  const std::vector<std::string> texts = test::LineTexts(expected);
  ASSERT_EQ(report->reportList->GetCount(), static_cast<int>(texts.size()));
  std::vector<std::uint64_t> bytes;
  for (int i = 0; i < report->reportList->GetCount(); ++i) {
    EXPECT_EQ(report->reportList->GetText(i), texts[static_cast<size_t>(i)]) << i;
    bytes.push_back(report->Lines().Figures(static_cast<size_t>(i)).bytes);
  }
  EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
  EXPECT_EQ(report->reportList->GetText(3), test::DirectoryLine(2, "/r/b/", 9 * g, 1));
  EXPECT_EQ(report->reportList->GetText(4), test::DirectoryLine(2, "/r/Tie/", 9 * g, 1));
  EXPECT_EQ(report->reportList->GetText(5), test::DirectoryLine(2, "/r/tie/", 9 * g, 1));
  EXPECT_EQ(report->reportList->GetText(6), test::DirectoryLine(2, "/r/more/", 9 * g, 2));
  EXPECT_EQ(report->reportList->GetText(7), test::DirectoryLine(2, "/r/a/", 12 * g, 1));
}

}  // namespace
}  // namespace mox::app_test
