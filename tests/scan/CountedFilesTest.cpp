// The set of files with several names a walk has counted, past many growths of its table.
#include "scan/sinks/CountedFiles.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(CountedFiles, EachFileIsNewOnceWhateverTheDeviceAndInode) {
  CountedFiles counted;
  constexpr std::uint64_t kFiles = 200000;
  // Inodes in sequence and scattered, the same inode on two devices.
  const auto inode = [](std::uint64_t i) { return i % 2 ? i : i * 0x9E3779B97F4A7C15ull; };
  for (std::uint64_t i = 0; i < kFiles; ++i) {
    EXPECT_TRUE(counted.Add(0x801, inode(i))) << i;
    EXPECT_TRUE(counted.Add(0x802, inode(i))) << i;
    EXPECT_FALSE(counted.Add(0x801, inode(i))) << i;
  }
  EXPECT_EQ(counted.Size(), 2 * kFiles);
  for (std::uint64_t i = 0; i < kFiles; ++i) {
    EXPECT_FALSE(counted.Add(0x801, inode(i))) << i;
    EXPECT_FALSE(counted.Add(0x802, inode(i))) << i;
  }
  EXPECT_TRUE(counted.Add(0, 0));  // no value is taken for an empty slot
  EXPECT_FALSE(counted.Add(0, 0));
  EXPECT_EQ(counted.Size(), 2 * kFiles + 1);
}

}  // namespace
}  // namespace mox
