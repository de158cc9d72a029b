// The directories a walk has entered, by inode (a walk keeps to one file system), asked once for
// each directory it opens, so that one met again under another name is left out. Inode numbers
// that fit in 32 bits (all of them on ext4, most elsewhere) take 4-byte slots, and every one
// takes 8 bytes from the first that does not fit on, so a million directories take 8 MiB.
#pragma once

#include <cstdint>

#include "scan/sinks/IdentitySet.h"

namespace mox {

class EnteredDirectories {
 public:
  // Adds the directory; false when it was entered already.
  bool Add(std::uint64_t inode) {
    if (!widened_ && inode <= UINT32_MAX) return narrow_.Add(static_cast<std::uint32_t>(inode));
    if (!widened_) Widen();
    return wide_.Add(inode);
  }

 private:
  struct Hash {
    std::uint64_t operator()(std::uint64_t inode) const { return MixBits(inode); }
  };
  void Widen() {
    narrow_.ForEach([this](std::uint32_t inode) { wide_.Add(inode); });
    narrow_ = {};
    widened_ = true;
  }

  IdentitySet<std::uint32_t, Hash> narrow_;
  IdentitySet<std::uint64_t, Hash> wide_;
  bool widened_ = false;
};

}  // namespace mox
