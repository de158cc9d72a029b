// A set of identities a walk meets, asked once for each, on one thread: an open-addressing
// table of keys (one probe, most often one cache line, no allocation per key), grown by
// doubling at three quarters full. Keys are plain values compared whole; the value-initialised
// key marks an empty slot and is kept apart, so every key can be added. Hash mixes a key into
// a well-spread number (identities such as inode numbers run in sequence).
//
// Used for the files with several names a walk has counted (CountedFiles.h) and the
// directories it has entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mox {

// Mixes bits so that keys in sequence fall far apart (the finaliser of splitmix64).
inline std::uint64_t MixBits(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

template <typename Key, typename Hash>
class IdentitySet {
 public:
  // Adds key; false when it was there already.
  bool Add(const Key& key) {
    if (key == Key{}) {
      const bool added = !hasEmptyKey_;
      hasEmptyKey_ = true;
      size_ += added;
      return added;
    }
    if (size_ + 1 > slots_.size() / 4 * 3) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = static_cast<size_t>(Hash{}(key)) & mask;; at = (at + 1) & mask) {
      Key& slot = slots_[at];
      if (slot == Key{}) {
        slot = key;
        ++size_;
        return true;
      }
      if (slot == key) return false;
    }
  }
  size_t Size() const { return size_; }
  // Calls visit(key) for every key, in no order.
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    if (hasEmptyKey_) visit(Key{});
    for (const Key& key : slots_)
      if (key != Key{}) visit(key);
  }

 private:
  void Grow() {
    std::vector<Key> old(slots_.empty() ? 1024 : slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Key& key : old) {
      if (key == Key{}) continue;
      size_t at = static_cast<size_t>(Hash{}(key)) & mask;
      while (slots_[at] != Key{}) at = (at + 1) & mask;
      slots_[at] = key;
    }
  }

  std::vector<Key> slots_;
  size_t size_ = 0;
  bool hasEmptyKey_ = false;
};

}  // namespace mox
