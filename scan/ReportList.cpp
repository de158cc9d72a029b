// Chunked ordered list of report lines; see ReportList.h.
#include "ReportList.h"

#include <algorithm>
#include <cassert>

namespace mox {
namespace {

constexpr size_t kChunkCapacity = 512;

inline unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

bool LineTextLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

const ReportLine* ReportList::Store(ReportLine line) {
  storage_.push_back(std::move(line));
  ++size_;
  chunkStartsValid_ = false;
  return &storage_.back();
}

void ReportList::InsertInChunk(size_t chunkIndex, size_t offset, const ReportLine* line) {
  if (chunks_.empty()) chunks_.emplace_back().reserve(kChunkCapacity);
  Chunk& chunk = chunks_[chunkIndex];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), line);
  if (chunk.size() >= kChunkCapacity) {
    Chunk upper(chunk.begin() + kChunkCapacity / 2, chunk.end());
    upper.reserve(kChunkCapacity);
    chunk.resize(kChunkCapacity / 2);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunkIndex) + 1, std::move(upper));
  }
}

void ReportList::Add(ReportLine line) {
  const ReportLine* stored = Store(std::move(line));
  if (!sorted_ || chunks_.empty()) {
    if (chunks_.empty()) chunks_.emplace_back().reserve(kChunkCapacity);
    InsertInChunk(chunks_.size() - 1, chunks_.back().size(), stored);
    return;
  }
  const std::string_view text = stored->text;
  auto lessThanLine = [](std::string_view t, const ReportLine* other) {
    return LineTextLess(t, other->text);
  };
  // The first chunk whose last line sorts after the new line holds its place; after every
  // line of every chunk it goes at the end.
  auto chunkIt = std::upper_bound(
      chunks_.begin(), chunks_.end(), text,
      [&](std::string_view t, const Chunk& chunk) { return lessThanLine(t, chunk.back()); });
  if (chunkIt == chunks_.end()) --chunkIt;
  const size_t chunkIndex = static_cast<size_t>(chunkIt - chunks_.begin());
  const size_t offset = static_cast<size_t>(
      std::upper_bound(chunkIt->begin(), chunkIt->end(), text, lessThanLine) - chunkIt->begin());
  InsertInChunk(chunkIndex, offset, stored);
}

void ReportList::InsertAtTop(ReportLine line) {
  const ReportLine* stored = Store(std::move(line));
  InsertInChunk(0, 0, stored);
}

size_t ReportList::ChunkStart(size_t chunkIndex) const {
  if (!chunkStartsValid_) {
    chunkStarts_.resize(chunks_.size());
    size_t start = 0;
    for (size_t i = 0; i < chunks_.size(); ++i) {
      chunkStarts_[i] = start;
      start += chunks_[i].size();
    }
    chunkStartsValid_ = true;
  }
  return chunkStarts_[chunkIndex];
}

const ReportLine& ReportList::At(size_t index) const {
  assert(index < size_);
  ChunkStart(0);
  const auto it = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), index) - 1;
  const size_t chunkIndex = static_cast<size_t>(it - chunkStarts_.begin());
  return *chunks_[chunkIndex][index - *it];
}

}  // namespace mox
