// The drive window: the file systems of the mount table (pseudo file systems, non-directories
// and second mounts left out), "Path" last, the list filling the window, the entries drawn
// after the drive picture with a highlight frame for the selected one, the window widened
// so the usual mount points show whole and a longer one showing its end.
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/DriveList.h"
#include "app/DriveListBox.h"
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

// The usual mount points show whole: the window widens for them, keeping its place.
TEST_F(DriveWindowTest, WidensSoThatTheMountPointsShowWhole) {
  DriveWindow* drives = Drives();
  DriveListBox* list = drives->driveList;
  const RECT before = drives->GetWindowRect();
  EXPECT_EQ(before.right - before.left, 98);  // "/" and "Path" fit as it is
  const std::vector<std::string> mounts{"/dev/shm", "/run/user/1000", "/boot/efi"};
  for (std::size_t i = 0; i < mounts.size(); ++i)
    list->InsertString(static_cast<int>(i), mounts[i]);
  drives->WidenForEntries();
  ProcessEvents();
  RECT after = drives->GetWindowRect();
  EXPECT_GT(after.right - after.left, 98);
  EXPECT_LT(after.right - after.left, DriveWindow::kWidestWidth);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  platform::MdiClient* client = g_mainFrame->GetMdiClient();
  client->ScreenToClient(&after);
  EXPECT_EQ(after.left, 2);
  EXPECT_EQ(after.top, 10);

  // Each label is drawn to its end, inside the list.
  const QImage image = GrabClient(list);
  auto measure = platform::DeviceContext::CreateScreenDC();
  measure->SelectObject(&g_driveFont);
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    RECT item{};
    ASSERT_TRUE(list->GetItemRect(static_cast<int>(i), &item));
    int lastInk = -1;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left + DriveListBox::kLabelLeft; x < image.width(); ++x)
        if (platform::GetRValue(PixelAt(image, x, y)) < 128) lastInk = std::max(lastInk, x);
    const int end = item.left + DriveListBox::kLabelLeft + measure->GetTextExtent(mounts[i]).cx;
    EXPECT_GE(lastInk, end - 4) << mounts[i];
    EXPECT_LT(end, list->GetClientRect().right) << mounts[i];
  }

  // A mount point too long for the widest window: the window stops there.
  list->InsertString(0, "/media/ann/My Passport Ultra Backup Drive");
  drives->WidenForEntries();
  const RECT widest = drives->GetWindowRect();
  EXPECT_EQ(widest.right - widest.left, DriveWindow::kWidestWidth);
}

}  // namespace
}  // namespace mox::app_test
