// What a walk keeps of the files it meets: the files with several names it has counted and
// the directories it has entered, past many growths of their tables, and the files of a
// listing kept one by one, packed.
#include <string>
#include <vector>

#include "scan/sinks/CountedFiles.h"
#include "scan/walk/EnteredDirectories.h"
#include "scan/walk/KeptFiles.h"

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

// Files in groups of every size (none too), with names up to the longest, sizes and inodes
// small and large, up and down, devices and link counts that change: each group reads back
// as added, across many blocks.
TEST(KeptFiles, EachGroupReadsBackAsAdded) {
  struct Kept {
    std::string name;
    FileEntry entry;
  };
  std::vector<std::vector<Kept>> groups(40);
  std::uint64_t x = 12345;
  const auto next = [&x] { return x = x * 6364136223846793005ull + 1442695040888963407ull; };
  for (size_t g = 0; g < groups.size(); ++g) {
    const size_t count = g % 7 == 3 ? 0 : next() % 3000;
    for (size_t i = 0; i < count; ++i) {
      Kept file;
      file.name = std::string(1 + next() % 255, static_cast<char>('a' + next() % 26));
      file.entry.apparentBytes = next() >> (next() % 64);
      file.entry.allocatedBytes = (next() >> (next() % 64)) / 512 * 512;
      file.entry.inode = next() % 2 ? next() : 1000 + i;
      file.entry.device = next() % 50 == 0 ? next() : 0x801;
      file.entry.links = next() % 10 == 0 ? 1 + next() % 100000 : 1;
      file.entry.regular = next() % 5 != 0;
      groups[g].push_back(std::move(file));
    }
  }
  KeptFiles kept;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) kept.StartGroup();
    for (Kept& file : groups[g]) {
      file.entry.name = file.name;
      kept.Add(file.entry);
    }
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    size_t i = 0;
    kept.ForEachIn(g, [&](const FileEntry& file, bool excluded) {
      EXPECT_FALSE(excluded);
      ASSERT_LT(i, groups[g].size());
      const FileEntry& added = groups[g][i++].entry;
      EXPECT_EQ(file.name, added.name);
      EXPECT_EQ(file.apparentBytes, added.apparentBytes);
      EXPECT_EQ(file.allocatedBytes, added.allocatedBytes);
      EXPECT_EQ(file.inode, added.inode);
      EXPECT_EQ(file.device, added.device);
      EXPECT_EQ(file.links, added.links);
      EXPECT_EQ(file.regular, added.regular);
    });
    EXPECT_EQ(i, groups[g].size()) << g;
  }
}

}  // namespace
}  // namespace mox
