// The ordered list of a report's lines. A sorted list keeps its lines in ascending order of
// the whole text compared without regard to ASCII letter case (bytes compared unsigned, so
// the blank sorts before digits and digits before letters); texts that differ only in letter
// case are ordered by their bytes, so the order never depends on when lines were added. An
// unsorted list keeps lines where they are put: at the end or at the top.
//
// Lines live in stable storage. A sorted list keeps its order as a list of chunks of entries,
// so reading line i costs a binary search over the chunks; the lines added since the last read
// wait unsorted and are put in place on the next read (or when the owner asks), sorted
// together and merged into the chunks where they belong, so a walk that reads only at its end
// sorts once. An entry carries the 16 bytes of its text that follow the prefix all lines share
// (letter case folded), so most comparisons never touch the lines themselves, even when every
// path begins with the same long root. An unsorted list keeps the lines put at the top and
// those put at the end in two sequences, so both cost the same. Reads may thus rearrange the
// order's storage: a list is used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ReportLine.h"

namespace mox {

// The order of a sorted list: case-insensitive (ASCII) byte-wise, then by bytes.
bool LineTextLess(std::string_view a, std::string_view b);

class ReportList {
 public:
  explicit ReportList(bool sorted = true) : sorted_(sorted) {}
  ReportList(ReportList&&) = default;
  ReportList& operator=(ReportList&&) = default;

  bool IsSorted() const { return sorted_; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const ReportLine& At(size_t index) const;

  // Sorted list: inserts at the line's sorted place. Unsorted list: appends.
  void Add(ReportLine line);
  // Inserts the line before every other line (meant for unsorted lists).
  void InsertAtTop(ReportLine line);
  // Puts the lines added since the last read in their places now, as a read would: a caller
  // that reads often may spread the work this way.
  void Settle() const;
  size_t UnsettledCount() const { return pending_.size(); }

  template <typename Visit>
  void ForEach(Visit visit) const {
    if (!sorted_) {
      for (auto it = top_.rbegin(); it != top_.rend(); ++it) visit(**it);
      for (const ReportLine* line : bottom_) visit(*line);
      return;
    }
    Settle();
    for (const auto& chunk : chunks_)
      for (const Entry& entry : chunk) visit(*entry.line);
  }

 private:
  // A line's place in a sorted list, with its sort key: the 16 bytes of its text that follow
  // the shared prefix, letter case folded, zero past the end.
  struct Entry {
    std::uint64_t key0 = 0, key1 = 0;
    const ReportLine* line = nullptr;
  };
  using Chunk = std::vector<Entry>;
  Entry MakeEntry(const ReportLine* line) const;
  static void SetKey(Entry& entry, size_t from);
  static void KeyAll(std::vector<Entry>& entries, size_t begin, size_t end, size_t from);
  void SortBatch(std::vector<Entry>& batch) const;
  bool EntryLess(const Entry& a, const Entry& b) const;
  const ReportLine* Store(ReportLine line);
  void InsertInChunk(size_t chunkIndex, size_t offset, Entry entry) const;
  void CutIfFull(size_t chunkIndex) const;
  bool NarrowPrefix(std::string_view text) const;
  void Rekey() const;
  void MergeIntoChunks(std::vector<Entry>&& batch) const;
  void InsertBatch(const std::vector<Entry>& batch) const;
  size_t ChunkStart(size_t chunkIndex) const;

  bool sorted_;
  size_t size_ = 0;
  std::deque<ReportLine> storage_;
  // Unsorted list: lines put at the top (the last one first) and lines put at the end.
  std::vector<const ReportLine*> top_, bottom_;
  // Sorted list: the order, settled on reads (hence mutable).
  mutable std::vector<Chunk> chunks_;
  mutable std::vector<Entry> chunkBacks_;  // each chunk's last entry, side by side for search
  mutable std::vector<Entry> pending_;     // not yet in place, settled on reads
  mutable size_t stalePending_ = 0;        // pending entries keyed before the prefix shrank
  size_t pendingPrefixLength_ = 0;         // how much the pending lines share, letter case folded
  mutable std::string prefix_;             // the prefix all lines share, letter case folded
  mutable bool havePrefix_ = false;
  mutable size_t keyedPrefixLength_ = 0;     // the prefix length the chunks' keys follow
  mutable std::vector<size_t> chunkStarts_;  // first index of each chunk, rebuilt on demand
  mutable bool chunkStartsValid_ = true;
};

}  // namespace mox
