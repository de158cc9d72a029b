// The files of one listing kept one by one, for a walk that hands over every file (an export):
// each file's name, sizes, identity, link count and whether it is a regular file, packed into
// a few bytes beside its name (numbers as variable-length integers, the inode and the device
// as they differ from the file's before), in blocks that are filled in turn and never moved,
// each twice the one before up to 64 KiB. So a directory of a million files takes about 25
// bytes a file, one of a few files a block of 512 bytes, and growing never copies what is kept. The
// files are kept in groups, as the listing counts them (DirectoryListing.h), and read back group by
// group in the order they were added.
//
// Filled by one thread (whichever reads the listing), then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "scan/sinks/FileSink.h"

namespace mox {

class KeptFiles {
 public:
  KeptFiles() : groups_(1) {}
  // The files added after this belong to the next group (the first group needs no call).
  void StartGroup();
  void Add(const FileEntry& file);
  // A name the walk leaves out (ExcludedNames.h), in its place among the files.
  void AddExcluded(std::string_view name);

  // Calls visit(const FileEntry&, bool excluded) for each file of group index, in the order
  // added (an excluded name with its name alone); the name it gives stays valid while the files
  // are kept.
  template <typename Visit>
  void ForEachIn(size_t group, const Visit& visit) const {
    if (group >= groups_.size()) return;
    const Group& g = groups_[group];
    Reader reader{this, g.blocksBefore, g.offset, g.inode, g.device};
    for (std::uint32_t i = 0; i < g.count; ++i) {
      bool excluded = false;
      const FileEntry file = reader.Next(excluded);
      visit(file, excluded);
    }
  }

  size_t CountIn(size_t group) const { return group < groups_.size() ? groups_[group].count : 0; }

  size_t Footprint() const { return blockBytes_ + groups_.size() * sizeof(Group); }

 private:
  static constexpr size_t kFirstBlockBytes = 512;
  static constexpr size_t kLargestBlockBytes = 64 << 10;
  static size_t BlockBytes(size_t block) {
    return block < 7 ? kFirstBlockBytes << block : kLargestBlockBytes;
  }
  // Where a record starts: in the last of the first blocksBefore blocks, at offset, or at the
  // start of the next block when one could not fit there (as the writer decides, so does the
  // reader).
  struct Group {
    std::uint32_t blocksBefore = 0, offset = 0, count = 0;
    std::uint64_t inode = 0, device = 0;  // of the file added before its first
  };
  struct Reader {
    const KeptFiles* files;
    std::uint32_t blocksBefore, offset;
    std::uint64_t inode, device;
    FileEntry Next(bool& excluded);
  };

  std::uint8_t* Room();  // for one more record
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  size_t used_ = 0;        // in the last block
  size_t blockBytes_ = 0;  // of all blocks
  std::vector<Group> groups_;
  std::uint64_t lastInode_ = 0, lastDevice_ = 0;
};

}  // namespace mox
