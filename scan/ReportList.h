// The ordered list of a report's lines. A sorted list keeps its lines in ascending order of
// the whole text compared without regard to ASCII letter case (bytes compared unsigned, so
// the blank sorts before digits and digits before letters); texts that differ only in letter
// case are ordered by their bytes, so the order never depends on when lines were added. An
// unsorted list keeps lines where they are put: at the end or at the top.
//
// Lines live in stable storage; the order is kept as a list of chunks of pointers, so placing
// a line costs a binary search and a short move, and reading line i costs a binary search
// over the chunks. A sorted list places the lines added since the last read when it is read
// next (in one merge when there are many), so a million lines build in about a second and
// read back at any index. Reads may thus rearrange the order's storage: a list is used from
// one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

  template <typename Visit>
  void ForEach(Visit visit) const {
    Settle();
    for (const auto& chunk : chunks_)
      for (const Entry& entry : chunk) visit(*entry.line);
  }

 private:
  // A line's place in the order, with the first 16 bytes of its text (letter case folded)
  // kept beside it, so most comparisons never touch the line itself.
  struct Entry {
    std::uint64_t key0 = 0, key1 = 0;
    const ReportLine* line = nullptr;
  };
  using Chunk = std::vector<Entry>;
  static Entry MakeEntry(const ReportLine* line);
  static bool EntryLess(const Entry& a, const Entry& b);
  const ReportLine* Store(ReportLine line);
  void InsertInChunk(size_t chunkIndex, size_t offset, Entry entry) const;
  void InsertSorted(const Entry& entry) const;
  bool InsertNearPrevious(const Entry& entry) const;
  bool IsChunkFor(size_t index, const Entry& entry) const;
  size_t ChunkFor(const Entry& entry) const;
  void Settle() const;
  size_t ChunkStart(size_t chunkIndex) const;

  bool sorted_;
  size_t size_ = 0;
  std::deque<ReportLine> storage_;
  // The order, settled on reads (hence mutable).
  mutable std::vector<Chunk> chunks_;
  mutable std::vector<Entry> chunkBacks_;    // each chunk's last entry, side by side for search
  mutable size_t lastChunk_ = 0;             // where the previous line went
  mutable std::vector<Entry> pending_;       // sorted list: not yet in place, settled on reads
  mutable std::vector<size_t> chunkStarts_;  // first index of each chunk, rebuilt on demand
  mutable bool chunkStartsValid_ = true;
};

}  // namespace mox
