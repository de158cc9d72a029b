// The files with several names a walk has counted: a set of (device, inode), asked once for
// every such name the walk comes to, on its own thread. A tree of hard-link snapshots asks it
// for nearly every name, so it is an open-addressing table of 16-byte slots (one probe, most
// often one cache line, no allocation per file) rather than a node-based set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mox {

class CountedFiles {
 public:
  // Adds the file; false when it was counted already.
  bool Add(std::uint32_t device, std::uint64_t inode) {
    if (size_ + 1 > slots_.size() / 4 * 3) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = Hash(device, inode) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (!slot.used) {
        slot = {inode, device, 1};
        ++size_;
        return true;
      }
      if (slot.inode == inode && slot.device == device) return false;
    }
  }
  size_t Size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t inode = 0;
    std::uint32_t device = 0;
    std::uint32_t used = 0;
  };

  // Inode numbers run in sequence, so they are mixed well before they choose a slot.
  static size_t Hash(std::uint32_t device, std::uint64_t inode) {
    std::uint64_t x = inode ^ (std::uint64_t{device} << 40 | std::uint64_t{device} >> 24);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(x ^ (x >> 31));
  }

  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
    old.swap(slots_);
    size_ = 0;
    for (const Slot& slot : old)
      if (slot.used) Add(slot.device, slot.inode);
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace mox
