// The ordered list of a report's lines. A sorted list keeps its lines in ascending order of
// the whole text compared without regard to ASCII letter case (bytes compared unsigned, so
// the blank sorts before digits and digits before letters); an equal line goes after the
// lines already there. An unsorted list keeps lines where they are put: at the end or at the
// top.
//
// Lines live in stable storage; the order is kept as a list of chunks of pointers, so adding
// a line costs a binary search and a short move, and reading line i costs a binary search
// over the chunks: a million lines build in about a second and read back at any index.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "ReportLine.h"

namespace mox {

// Case-insensitive (ASCII) byte-wise order of line texts.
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
    for (const auto& chunk : chunks_)
      for (const ReportLine* line : chunk) visit(*line);
  }

 private:
  using Chunk = std::vector<const ReportLine*>;
  const ReportLine* Store(ReportLine line);
  void InsertInChunk(size_t chunkIndex, size_t offset, const ReportLine* line);
  size_t ChunkStart(size_t chunkIndex) const;

  bool sorted_;
  size_t size_ = 0;
  std::deque<ReportLine> storage_;
  std::vector<Chunk> chunks_;
  mutable std::vector<size_t> chunkStarts_;  // first index of each chunk, rebuilt on demand
  mutable bool chunkStartsValid_ = true;
};

}  // namespace mox
