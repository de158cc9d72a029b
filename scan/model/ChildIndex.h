// The entries of a tree found by their parent and name: the one index both the saved-report
// reader (the directories its records' paths name) and the comparison (the paths of both
// reports) look names up in, so that each lookup costs one name, not a path.
//
// Open addressing with linear probing over slots of 8 bytes: the high half of the entry's
// hash beside its number, so that a probe rarely reads an entry that is not the one sought.
// The entries themselves stay with the caller, which hands the index an object of its Keys
// type, a view of them kept by value: Keys::Parent(entry) and Keys::Name(entry) give an
// entry's parent and name. The table is
// kept at most half full and grows by doubling.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/model/ReadSoon.h"

namespace mox {

template <typename Keys>
class ChildIndex {
 public:
  using Entry = std::uint32_t;
  static constexpr Entry kNoEntry = ~Entry{0};

  explicit ChildIndex(Keys keys, size_t entries = 0) : keys_(keys) { Reserve(entries); }

  // Room for about entries entries, taken at once (the index must be empty).
  void Reserve(size_t entries) {
    size_t slots = 64;
    while (slots < 2 * entries) slots *= 2;
    slots_.assign(slots, Slot{});
  }

  // The entry named name below parent; when there is none, the one add() makes (it returns
  // the new entry's number, whose Parent and Name are parent and name).
  template <typename Add>
  Entry FindOrAdd(Entry parent, std::string_view name, Add&& add) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    const size_t hash = HashOf(parent, name);
    const auto tag = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.entry == kNoEntry) {
        const Entry made = add();
        slots_[at] = {tag, made};
        ++size_;
        return made;
      }
      if (slot.tag == tag && keys_.Parent(slot.entry) == parent && keys_.Name(slot.entry) == name)
        return slot.entry;
    }
  }

  // Asks for the slot where name below parent will be looked for (ReadSoon.h), so that a
  // lookup a little ahead overlaps the work before it.
  void ReadSoon(Entry parent, std::string_view name) const {
    mox::ReadSoon(&slots_[HashOf(parent, name) & (slots_.size() - 1)]);
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    Entry entry = kNoEntry;
  };

  // The parent and the name's bytes, eight at a time, mixed into every bit (the low ones
  // choose the slot, the high ones are the tag). Names are short: no call for them.
  static size_t HashOf(Entry parent, std::string_view name) {
    std::uint64_t h =
        (static_cast<std::uint64_t>(parent) << 32 | name.size()) * 0x9E3779B97F4A7C15ull;
    size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
      std::uint64_t word = 0;
      for (size_t i = 0; i < 8; ++i)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[at + i])) << (8 * i);
      h = Mix(h ^ word);
    }
    std::uint64_t rest = 0;
    for (size_t i = 0; at + i < name.size(); ++i)
      rest |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[at + i])) << (8 * i);
    return static_cast<size_t>(Mix(h ^ rest));
  }
  static std::uint64_t Mix(std::uint64_t h) {
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == kNoEntry) continue;
      size_t at = HashOf(keys_.Parent(slot.entry), keys_.Name(slot.entry)) & mask;
      while (slots_[at].entry != kNoEntry) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  const Keys keys_;
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace mox
