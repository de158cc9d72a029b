// Chunked ordered list of report lines; see ReportList.h.
#include "ReportList.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace mox {
namespace {

constexpr size_t kChunkCapacity = 512;

inline unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

namespace {

// Lines share long prefixes (the root's path, the padding), so identical bytes are skipped
// eight at a time; only differing bytes are compared with letter case folded.
bool FoldedLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) break;
      i += 8;
    }
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) break;
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
    ++i;
  }
  return a.size() < b.size();
}

}  // namespace

bool LineTextLess(std::string_view a, std::string_view b) {
  if (FoldedLess(a, b)) return true;
  if (FoldedLess(b, a)) return false;
  return a < b;
}

ReportList::Entry ReportList::MakeEntry(const ReportLine* line) {
  Entry entry;
  entry.line = line;
  const std::string_view text = line->text;
  for (size_t i = 0; i < 16; ++i) {
    const std::uint64_t byte = i < text.size() ? Fold(text[i]) : 0;
    (i < 8 ? entry.key0 : entry.key1) = ((i < 8 ? entry.key0 : entry.key1) << 8) | byte;
  }
  return entry;
}

// Equal keys mean equal folded first 16 bytes (and equal lengths when a text is shorter, as
// no text holds a NUL byte), so the rest decides.
bool ReportList::EntryLess(const Entry& a, const Entry& b) {
  if (a.key0 != b.key0) return a.key0 < b.key0;
  if (a.key1 != b.key1) return a.key1 < b.key1;
  const std::string_view x = a.line->text, y = b.line->text;
  const std::string_view xRest = x.substr(std::min<size_t>(16, x.size()));
  const std::string_view yRest = y.substr(std::min<size_t>(16, y.size()));
  if (FoldedLess(xRest, yRest)) return true;
  if (FoldedLess(yRest, xRest)) return false;
  return x < y;
}

const ReportLine* ReportList::Store(ReportLine line) {
  storage_.push_back(std::move(line));
  ++size_;
  return &storage_.back();
}

void ReportList::InsertInChunk(size_t chunkIndex, size_t offset, Entry entry) const {
  if (chunks_.empty()) {
    chunks_.emplace_back().reserve(kChunkCapacity);
    chunkBacks_.emplace_back();
  }
  chunkStartsValid_ = false;
  Chunk& chunk = chunks_[chunkIndex];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), entry);
  chunkBacks_[chunkIndex] = chunk.back();
  if (chunk.size() >= kChunkCapacity) {
    Chunk upper(chunk.begin() + kChunkCapacity / 2, chunk.end());
    upper.reserve(kChunkCapacity);
    chunk.resize(kChunkCapacity / 2);
    const auto at = static_cast<std::ptrdiff_t>(chunkIndex);
    chunkBacks_[chunkIndex] = chunk.back();
    chunkBacks_.insert(chunkBacks_.begin() + at + 1, upper.back());
    chunks_.insert(chunks_.begin() + at + 1, std::move(upper));
  }
}

void ReportList::Add(ReportLine line) {
  const Entry entry = MakeEntry(Store(std::move(line)));
  if (!sorted_ || chunks_.empty()) {
    InsertInChunk(chunks_.empty() ? 0 : chunks_.size() - 1,
                  chunks_.empty() ? 0 : chunks_.back().size(), entry);
  } else if (!InsertNearPrevious(entry)) {
    // Placed on the next read; the lines after it will likely go near it.
    lastChunk_ = ChunkFor(entry);
    pending_.push_back(entry);
  }
}

size_t ReportList::ChunkFor(const Entry& entry) const {
  const auto backIt = std::upper_bound(chunkBacks_.begin(), chunkBacks_.end(), entry, EntryLess);
  return std::min(static_cast<size_t>(backIt - chunkBacks_.begin()), chunks_.size() - 1);
}

// A walk adds each directory's lines next to those of its subdirectories, so most lines of
// a path-sorted report belong in the chunk that took the previous line, which is in cache.
bool ReportList::InsertNearPrevious(const Entry& entry) const {
  const size_t index = std::min(lastChunk_, chunks_.size() - 1);
  if (!IsChunkFor(index, entry)) return false;
  Chunk& chunk = chunks_[index];
  const size_t offset = static_cast<size_t>(
      std::upper_bound(chunk.begin(), chunk.end(), entry, EntryLess) - chunk.begin());
  lastChunk_ = index + (chunk.size() + 1 >= kChunkCapacity && offset >= kChunkCapacity / 2);
  InsertInChunk(index, offset, entry);
  return true;
}

// The chunk for an entry is the first whose last line sorts after it, or the last chunk.
bool ReportList::IsChunkFor(size_t index, const Entry& entry) const {
  return (index == 0 || !EntryLess(entry, chunkBacks_[index - 1])) &&
         (index + 1 == chunks_.size() || EntryLess(entry, chunkBacks_[index]));
}

void ReportList::InsertAtTop(ReportLine line) {
  Settle();
  InsertInChunk(0, 0, MakeEntry(Store(std::move(line))));
}

void ReportList::InsertSorted(const Entry& entry) const {
  if (chunks_.empty()) {
    InsertInChunk(0, 0, entry);
    return;
  }
  if (InsertNearPrevious(entry)) return;
  const size_t chunkIndex = ChunkFor(entry);
  Chunk& chunk = chunks_[chunkIndex];
  const size_t offset = static_cast<size_t>(
      std::upper_bound(chunk.begin(), chunk.end(), entry, EntryLess) - chunk.begin());
  lastChunk_ = chunkIndex + (chunk.size() + 1 >= kChunkCapacity && offset >= kChunkCapacity / 2);
  InsertInChunk(chunkIndex, offset, entry);
}

// Puts the lines that did not go in near the previous line in their places, on the next read:
// a few one by one, many sorted together and merged with the rest in one pass, which costs
// far fewer cache misses. The order is total, so the result is the same either way.
void ReportList::Settle() const {
  if (pending_.empty()) return;
  std::stable_sort(pending_.begin(), pending_.end(), EntryLess);
  const size_t settled = size_ - pending_.size();
  if (pending_.size() * 32 < settled) {
    for (const Entry& entry : pending_) InsertSorted(entry);
  } else {
    std::vector<Entry> all;
    all.reserve(size_);
    for (const Chunk& chunk : chunks_) all.insert(all.end(), chunk.begin(), chunk.end());
    std::vector<Entry> merged(size_);
    std::merge(all.begin(), all.end(), pending_.begin(), pending_.end(), merged.begin(), EntryLess);
    chunks_.clear();
    chunkBacks_.clear();
    constexpr size_t kFill = kChunkCapacity / 2;
    for (size_t at = 0; at < merged.size(); at += kFill) {
      Chunk& chunk = chunks_.emplace_back();
      chunk.reserve(kChunkCapacity);
      chunk.assign(
          merged.begin() + static_cast<std::ptrdiff_t>(at),
          merged.begin() + static_cast<std::ptrdiff_t>(std::min(at + kFill, merged.size())));
      chunkBacks_.push_back(chunk.back());
    }
    lastChunk_ = 0;
    chunkStartsValid_ = false;
  }
  pending_.clear();
  pending_.shrink_to_fit();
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
  Settle();
  ChunkStart(0);
  const auto it = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), index) - 1;
  const size_t chunkIndex = static_cast<size_t>(it - chunkStarts_.begin());
  return *chunks_[chunkIndex][index - *it].line;
}

}  // namespace mox
