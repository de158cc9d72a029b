// The files with several names a walk has counted: a set of (device, inode), asked once for
// every such name the walk comes to, on its own thread. A tree of hard-link snapshots asks it
// for nearly every name, so it is an open-addressing table of 16-byte slots (IdentitySet.h)
// rather than a node-based set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/sinks/IdentitySet.h"

namespace mox {

class CountedFiles {
 public:
  // Adds the file; false when it was counted already.
  bool Add(std::uint32_t device, std::uint64_t inode) { return files_.Add({inode, device}); }
  size_t Size() const { return files_.Size(); }

 private:
  struct File {
    std::uint64_t inode = 0;
    std::uint32_t device = 0;
    bool operator==(const File&) const = default;
  };
  struct Hash {
    std::uint64_t operator()(const File& file) const {
      return MixBits(file.inode ^ (std::uint64_t{file.device} << 40 | file.device >> 24));
    }
  };
  IdentitySet<File, Hash> files_;
};

}  // namespace mox
