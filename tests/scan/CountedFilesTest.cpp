// The sets of identities a walk keeps: the files with several names it has counted and the
// directories it has entered, past many growths of their tables.
#include "scan/sinks/CountedFiles.h"
#include "scan/walk/EnteredDirectories.h"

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

// Inodes of 32 bits, then one past them: every directory is still known once.
TEST(EnteredDirectories, EachDirectoryIsNewOnceAcrossTheWideningOfItsTable) {
  EnteredDirectories entered;
  constexpr std::uint64_t kDirectories = 100000;
  for (std::uint64_t i = 0; i < kDirectories; ++i) EXPECT_TRUE(entered.Add(i * 7919)) << i;
  EXPECT_FALSE(entered.Add(0));
  EXPECT_TRUE(entered.Add(std::uint64_t{1} << 40));
  for (std::uint64_t i = 0; i < kDirectories; ++i) EXPECT_FALSE(entered.Add(i * 7919)) << i;
  EXPECT_FALSE(entered.Add(std::uint64_t{1} << 40));
  EXPECT_TRUE(entered.Add((std::uint64_t{1} << 40) + 1));
}

}  // namespace
}  // namespace mox
