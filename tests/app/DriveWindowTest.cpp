// The drive window: the file systems of the mount table (pseudo file systems, non-directories
// and second mounts left out), "Path" last, the list filling the window, the entries drawn
// after the drive picture with their size and free space as df -h writes them and a highlight
// frame for the selected one, the window grown so the usual mount points show whole and a
// longer one showing its end, and its list taking the focus when it is activated.
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/DriveList.h"
#include "app/DriveListBox.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/SystemMetrics.h"

namespace mox::app_test {
namespace {

using platform::RECT;

TEST(DriveListTest, ListsRealFileSystemsByMountPointInTableOrder) {
  const std::string dir = ::testing::TempDir() + "/drive list";
  std::filesystem::create_directories(dir + "/inner");
  const std::string table = ::testing::TempDir() + "/mounts-list";
  std::ofstream(table) << "proc /proc proc rw 0 0\n"
                       << "sysfs /sys sysfs rw 0 0\n"
                       << "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                       << "devpts /dev/pts devpts rw 0 0\n"
                       << "tracefs /sys/kernel/tracing tracefs rw 0 0\n"
                       << "disk /tmp/../ ext4 rw 0 0\n"
                       << "gone /no/such/mount/point ext4 rw 0 0\n"
                       << "disk /proc/self/exe ext4 rw 0 0\n";
  // The same file system again, at a longer mount point (with an escaped blank): one entry.
  std::ofstream(table, std::ios::app)
      << "disk " << ::testing::TempDir() << "/drive\\040list/inner ext4 rw 0 0\n";
  const std::vector<std::string> drives = ListMountedFileSystems(table);
  struct stat root {
  }, inner{};
  ASSERT_EQ(stat("/tmp/../", &root), 0);
  ASSERT_EQ(stat((dir + "/inner").c_str(), &inner), 0);
  if (root.st_dev == inner.st_dev) {
    EXPECT_EQ(drives, (std::vector<std::string>{"/tmp/../"}));
  } else {
    EXPECT_EQ(drives, (std::vector<std::string>{"/tmp/../", dir + "/inner"}));
  }
  EXPECT_TRUE(ListMountedFileSystems(::testing::TempDir() + "/no-such-table").empty());
}

TEST(DriveListTest, PseudoFileSystemTypes) {
  for (const char* type : {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "tracefs", "debugfs"})
    EXPECT_TRUE(IsPseudoFileSystemType(type)) << type;
  for (const char* type : {"ext4", "xfs", "btrfs", "tmpfs", "nfs", "overlay", "vfat"})
    EXPECT_FALSE(IsPseudoFileSystemType(type)) << type;
}

class DriveWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
  }
};

TEST_F(DriveWindowTest, ListsTheMountPointsThenPathAndFillsItsClientArea) {
  DriveWindow* drives = Drives();
  ASSERT_NE(drives, nullptr);
  EXPECT_EQ(drives->windowKind, 1);
  EXPECT_EQ(drives->GetStyle(), 0x50CC0000u);
  EXPECT_EQ(drives->Entries(), (std::vector<std::string>{"/", "Path"}));
  ASSERT_NE(drives->driveList, nullptr);
  EXPECT_EQ(drives->driveList->GetDlgCtrlID(), 100);
  EXPECT_EQ(drives->driveList->GetItemHeight(0), 24);
  for (const auto& [w, h] : {std::pair{160, 200}, std::pair{300, 120}}) {
    drives->MoveWindow(2, 10, w, h, true);
    ProcessEvents();
    RECT list = drives->driveList->GetWindowRect();
    drives->ScreenToClient(&list);
    EXPECT_EQ(list, drives->GetClientRect());
  }
}

TEST_F(DriveWindowTest, DrawsTheDrivePictureAndFramesOnlyTheSelectedEntry) {
  DriveListBox* list = Drives()->driveList;
  auto target = std::make_unique<platform::Bitmap>();
  ASSERT_TRUE(target->CreateBitmap(200, 24));
  auto dc = platform::DeviceContext::CreateCompatibleDC(nullptr);
  dc->SelectObject(target.get());
  platform::DRAWITEMSTRUCT draw;
  draw.hDC = dc.get();
  draw.itemID = 0;
  draw.itemAction = platform::ODA_DRAWENTIRE;
  draw.itemState = platform::ODS_SELECTED;
  draw.rcItem = RECT{0, 0, 200, 24};
  list->DrawItem(draw);
  // (A bitmap is selected into one memory DC at a time: read it once drawing is done.)
  auto picture = platform::DeviceContext::CreateCompatibleDC(nullptr);
  picture->SelectObject(&g_driveBitmap);
  for (int y = 0; y < 22; ++y)
    for (int x = 1; x < 31; ++x)
      ASSERT_EQ(dc->GetPixel(x + 2, y + 1), picture->GetPixel(x, y)) << x << "," << y;
  const platform::COLORREF highlight = platform::GetSysColor(platform::COLOR_HIGHLIGHT);
  EXPECT_EQ(dc->GetPixel(100, 0), highlight);
  EXPECT_EQ(dc->GetPixel(0, 12), highlight);
  EXPECT_EQ(dc->GetPixel(199, 23), highlight);
  // The label is drawn after the picture; the background inside the frame stays unfilled.
  int ink = 0;
  for (int x = 37; x < 60; ++x)
    for (int y = 2; y < 22; ++y) ink += platform::GetRValue(dc->GetPixel(x, y)) < 128;
  EXPECT_GT(ink, 0);
  EXPECT_NE(dc->GetPixel(150, 12), highlight);

  picture.reset();
  // Losing the selection: the frame is drawn over in the window colour.
  draw.itemAction = platform::ODA_SELECT;
  draw.itemState = 0;
  list->DrawItem(draw);
  EXPECT_EQ(dc->GetPixel(100, 0), platform::GetSysColor(platform::COLOR_WINDOW));
}

TEST_F(DriveWindowTest, ClickingAnotherEntryMovesTheHighlightFrameAndFillsNothing) {
  ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  DriveListBox* list = Drives()->driveList;
  const platform::COLORREF highlight = platform::GetSysColor(platform::COLOR_HIGHLIGHT);
  // Highlight pixels of each row of the list as shown.
  auto rows = [&] {
    const QImage image = GrabClient(list);
    std::vector<int> counts(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        counts[static_cast<std::size_t>(y)] += PixelAt(image, x, y) == highlight;
    return counts;
  };
  // A framed item: full rows at its top and bottom, two pixels (the sides) on every row
  // between, nothing filled.
  auto expectFramed = [](const std::vector<int>& counts, int top) {
    ASSERT_GT(counts.size(), static_cast<std::size_t>(top + 24));
    EXPECT_GT(counts[top], 40);
    EXPECT_GT(counts[top + 23], 40);
    for (int y = top + 1; y < top + 23; ++y) EXPECT_EQ(counts[y], 2) << y;
  };
  MouseClick(list, platform::POINT{60, 12});
  ProcessEvents();
  ASSERT_EQ(list->GetCurSel(), 0);
  std::vector<int> counts = rows();
  int top = 0;
  while (top < static_cast<int>(counts.size()) && counts[top] <= 40) ++top;
  ASSERT_LT(top, 4);  // the list's border
  expectFramed(counts, top);
  for (int y = top + 24; y < top + 48; ++y) EXPECT_EQ(counts[y], 0) << y;

  MouseClick(list, platform::POINT{60, 24 + 12});
  ProcessEvents();
  ASSERT_EQ(list->GetCurSel(), 1);
  counts = rows();
  expectFramed(counts, top + 24);
  for (int y = top; y < top + 24; ++y) EXPECT_EQ(counts[y], 0) << y;
}

// The usual mount points and their space show whole: the window widens and lengthens for
// them, keeping its place, as far as the MDI client lets it; the space is read again when the
// window is activated and when its list shows again after a scan.
TEST_F(DriveWindowTest, GrowsSoThatEveryEntryAndItsSpaceShowWhole) {
  DriveWindow* drives = Drives();
  DriveListBox* list = drives->driveList;
  const std::string space = "[0-9.]+[KMGTPEZYRQ]?, [0-9.]+[KMGTPEZYRQ]? free";
  EXPECT_TRUE(MatchesWhole(list->SpaceText(0), space)) << list->SpaceText(0);
  EXPECT_EQ(list->SpaceText(1), "");  // Path
  const RECT before = drives->GetWindowRect();
  EXPECT_EQ(before.bottom - before.top, 240);  // two entries fit as it is

  // Entries added later get their space once it is read again: on activation.
  const std::vector<std::string> mounts{"/tmp", "/usr", "/proc/self"};
  for (std::size_t i = 0; i < mounts.size(); ++i)
    list->InsertString(static_cast<int>(i), mounts[i]);
  EXPECT_EQ(list->SpaceText(0), "");
  auto* other = new ReportWindow(g_settings, g_mainFrame);
  g_mainFrame->MDIActivate(other);
  g_mainFrame->MDIActivate(drives);
  ProcessEvents();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(MatchesWhole(list->SpaceText(i), space)) << i << list->SpaceText(i);
  // And when the list shows again, as after a scan.
  list->InsertString(0, "/");
  EXPECT_EQ(list->SpaceText(0), "");
  list->ShowWindow(platform::SW_HIDE);
  list->ShowWindow(platform::SW_SHOW);
  EXPECT_TRUE(MatchesWhole(list->SpaceText(0), space)) << list->SpaceText(0);

  drives->FitToEntries();
  ProcessEvents();
  RECT after = drives->GetWindowRect();
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_LT(after.right - after.left, DriveWindow::kWidestWidth);
  EXPECT_GE(after.bottom - after.top, before.bottom - before.top);
  platform::MdiClient* client = g_mainFrame->GetMdiClient();
  client->ScreenToClient(&after);
  EXPECT_EQ(after.left, 2);
  EXPECT_EQ(after.top, 10);

  // Each entry is drawn to the end of its space, inside the list, and none is left below it.
  const QImage image = GrabClient(list);
  auto measure = platform::DeviceContext::CreateScreenDC();
  measure->SelectObject(&g_driveFont);
  const int count = list->GetCount();
  for (int i = 0; i < count; ++i) {
    RECT item{};
    ASSERT_TRUE(list->GetItemRect(i, &item));
    EXPECT_LE(item.bottom, list->GetClientRect().bottom) << i;
    const std::string whole = list->GetText(i) + (i + 1 < count ? "  " + list->SpaceText(i) : "");
    int lastInk = -1;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left + DriveListBox::kLabelLeft; x < image.width(); ++x)
        if (platform::GetRValue(PixelAt(image, x, y)) < 128) lastInk = std::max(lastInk, x);
    const int end = item.left + DriveListBox::kLabelLeft + measure->GetTextExtent(whole).cx;
    EXPECT_GE(lastInk, end - 4) << whole;
    EXPECT_LT(end, list->GetClientRect().right) << whole;
  }

  // More entries than the MDI client holds: the window reaches its bottom, the list scrolls;
  // a mount point too long for the widest window: the window stops there.
  for (int i = 0; i < 20; ++i) list->InsertString(0, "/srv/volume" + std::to_string(i));
  list->InsertString(0, "/media/ann/My Passport Ultra Backup Drive of the Family");
  list->ReadDriveSpaces();
  drives->FitToEntries();
  RECT longest = drives->GetWindowRect();
  EXPECT_EQ(longest.right - longest.left, DriveWindow::kWidestWidth);
  client->ScreenToClient(&longest);
  EXPECT_EQ(longest.bottom, client->GetClientRect().bottom);
}

// Activated by the Window menu (or Ctrl+F6), the drive window hands the keyboard focus to its
// list, so Enter and the arrow keys work at once.
TEST_F(DriveWindowTest, ActivatedItsListHasTheFocus) {
  ASSERT_TRUE(ShowAndActivate(g_mainFrame));
  auto* report = new ReportWindow(g_settings, g_mainFrame);
  g_mainFrame->MDIActivate(report);
  report->reportList->SetFocus();
  ProcessEvents();
  ASSERT_EQ(platform::Window::GetFocus(), report->reportList);
  g_mainFrame->MDIActivate(Drives());
  ProcessEvents();
  EXPECT_EQ(platform::Window::GetFocus(), Drives()->driveList);
  g_mainFrame->MDIActivate(report);
  report->reportList->SetFocus();
  Drives()->SetFocus();
  ProcessEvents();
  EXPECT_EQ(platform::Window::GetFocus(), Drives()->driveList);
}

TEST(DriveListTest, SizesAreWrittenAsDfWritesThem) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1023, "1023"},
      {1024, "1.0K"},
      {1025, "1.1K"},  // always rounded up
      {1536, "1.5K"},
      {10239, "10K"},
      {10240, "10K"},
      {10241, "11K"},
      {1048575, "1.0M"},
      {1048576, "1.0M"},
      {457ull << 30, "457G"},
      {(457ull << 30) + 1, "458G"},
      {(9ull << 40) + (99ull << 40) / 100, "10T"},
      {~0ull, "16E"},
  };
  for (const auto& c : cases) EXPECT_EQ(HumanSize(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace mox::app_test
