// Chunked ordered list of report lines; see ReportList.h.
#include "ReportList.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace mox {
namespace {

constexpr size_t kChunkCapacity = 512;
constexpr size_t kChunkFill = kChunkCapacity / 2;  // what a chunk holds when it is made
constexpr size_t kKeyBytes = 16;
constexpr size_t kFewToCompare = 16;

inline unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Eight bytes at a time: each of A to Z in word folded to a to z, every other byte as it is.
inline std::uint64_t FoldWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t low = word & ~kHighs;  // each byte below 0x80, so no carries across
  const std::uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
  const std::uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t upper = atLeastA & ~aboveZ & ~word & kHighs;
  return word + (upper >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

inline std::uint64_t Load8(const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

// The folded bytes from from on in big-endian order, so that they compare as a number.
inline std::uint64_t FoldedKeyWord(const char* from) {
  std::uint64_t word = FoldWord(Load8(from));
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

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

// How many of the first limit bytes of a and b are equal with letter case folded.
size_t FoldedCommonLength(std::string_view a, std::string_view b, size_t limit) {
  const size_t n = std::min({limit, a.size(), b.size()});
  size_t i = 0;
  while (i + 8 <= n && FoldWord(Load8(a.data() + i)) == FoldWord(Load8(b.data() + i))) i += 8;
  while (i < n && Fold(a[i]) == Fold(b[i])) ++i;
  return i;
}

// LineTextLess for texts whose folded bytes before from are equal.
bool TextLessFrom(std::string_view x, std::string_view y, size_t from) {
  const std::string_view xRest = x.substr(std::min(from, x.size()));
  const std::string_view yRest = y.substr(std::min(from, y.size()));
  if (FoldedLess(xRest, yRest)) return true;
  if (FoldedLess(yRest, xRest)) return false;
  return x < y;
}

}  // namespace

bool LineTextLess(std::string_view a, std::string_view b) {
  if (FoldedLess(a, b)) return true;
  if (FoldedLess(b, a)) return false;
  return a < b;
}

// The key: the 16 bytes of the text from offset from, letter case folded, zero past the end.
void ReportList::SetKey(Entry& entry, size_t from) {
  const std::string_view text = entry.line->text;
  if (from + kKeyBytes <= text.size()) {
    entry.key0 = FoldedKeyWord(text.data() + from);
    entry.key1 = FoldedKeyWord(text.data() + from + 8);
    return;
  }
  entry.key0 = entry.key1 = 0;
  for (size_t i = 0; i < kKeyBytes; ++i) {
    const std::uint64_t byte = from + i < text.size() ? Fold(text[from + i]) : 0;
    std::uint64_t& key = i < 8 ? entry.key0 : entry.key1;
    key = (key << 8) | byte;
  }
}

ReportList::Entry ReportList::MakeEntry(const ReportLine* line) const {
  Entry entry;
  entry.line = line;
  SetKey(entry, prefix_.size());
  return entry;
}

// Keys entries [begin, end) from offset from. The texts lie anywhere in memory, so each is
// asked for a few entries ahead of its turn.
void ReportList::KeyAll(std::vector<Entry>& entries, size_t begin, size_t end, size_t from) {
  constexpr size_t kAhead = 8;
  for (size_t i = begin; i < end; ++i) {
    if (i + kAhead < end) {
      const std::string& ahead = entries[i + kAhead].line->text;
      __builtin_prefetch(ahead.data() + std::min(from, ahead.size()));
    }
    SetKey(entries[i], from);
  }
}

// Sorts entries keyed after the shared prefix into EntryLess's order, by the keys alone
// wherever they differ: a run of entries with equal keys is keyed again with the next 16 bytes
// and sorted by those, and so on, so a text is read once for each 16 bytes it shares with
// another rather than at every comparison. Texts that end within a key are equal up to their
// length: the shorter come first, texts of equal length are in the order of their bytes. The
// entries keyed deeper get their keys back at the end.
void ReportList::SortBatch(std::vector<Entry>& batch) const {
  const auto keyLess = [](const Entry& a, const Entry& b) {
    return a.key0 != b.key0 ? a.key0 < b.key0 : a.key1 < b.key1;
  };
  const auto sameKey = [](const Entry& a, const Entry& b) {
    return a.key0 == b.key0 && a.key1 == b.key1;
  };
  struct Range {
    size_t begin, end, depth;
  };
  std::vector<Range> ranges{{0, batch.size(), prefix_.size()}};
  std::vector<Range> rekeyed;  // runs keyed deeper than the prefix, to key back
  // Lines added together often share much more than every line does (a walk adds a subtree
  // at a time): keys that would all be equal are taken from where the batch's lines differ.
  if (pendingPrefixLength_ >= prefix_.size() + kKeyBytes && batch.size() > kFewToCompare) {
    ranges.front().depth = pendingPrefixLength_;
    KeyAll(batch, 0, batch.size(), pendingPrefixLength_);
    rekeyed.push_back({0, batch.size(), 0});
  }
  while (!ranges.empty()) {
    const Range range = ranges.back();
    ranges.pop_back();
    const auto first = batch.begin() + static_cast<std::ptrdiff_t>(range.begin);
    std::sort(first, batch.begin() + static_cast<std::ptrdiff_t>(range.end), keyLess);
    for (size_t begin = range.begin; begin < range.end;) {
      size_t end = begin + 1;
      while (end < range.end && sameKey(batch[begin], batch[end])) ++end;
      if (end - begin > 1) {
        const auto runFirst = batch.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto runLast = batch.begin() + static_cast<std::ptrdiff_t>(end);
        const size_t next = range.depth + kKeyBytes;
        if (end - begin <= kFewToCompare) {
          // So few that comparing their texts from here costs less than keying them again.
          std::sort(runFirst, runLast, [next](const Entry& a, const Entry& b) {
            return TextLessFrom(a.line->text, b.line->text, next);
          });
        } else {
          const auto ended = std::partition(runFirst, runLast, [&](const Entry& entry) {
            return entry.line->text.size() <= next;
          });
          std::sort(runFirst, ended, [](const Entry& a, const Entry& b) {
            const std::string_view x = a.line->text, y = b.line->text;
            return x.size() != y.size() ? x.size() < y.size() : x < y;
          });
          const size_t continuing = static_cast<size_t>(ended - batch.begin());
          if (end - continuing > 1) {
            KeyAll(batch, continuing, end, next);
            ranges.push_back({continuing, end, next});
            if (range.depth == prefix_.size()) rekeyed.push_back({continuing, end, 0});
          }
        }
      }
      begin = end;
    }
  }
  for (const Range& range : rekeyed) KeyAll(batch, range.begin, range.end, prefix_.size());
}

// Both texts begin with the shared prefix. Equal keys mean equal folded bytes up to 16 past
// it (and equal lengths when a text ends there, as no text holds a NUL byte), so the rest
// decides; where a NUL byte makes that untrue, comparing the rest still gives the order.
bool ReportList::EntryLess(const Entry& a, const Entry& b) const {
  if (a.key0 != b.key0) return a.key0 < b.key0;
  if (a.key1 != b.key1) return a.key1 < b.key1;
  return TextLessFrom(a.line->text, b.line->text, prefix_.size() + kKeyBytes);
}

const ReportLine* ReportList::Store(ReportLine line) {
  storage_.push_back(std::move(line));
  ++size_;
  return &storage_.back();
}

void ReportList::InsertInChunk(size_t chunkIndex, size_t offset, Entry entry) const {
  if (chunks_.empty()) {
    chunks_.emplace_back();
    chunkBacks_.emplace_back();
  }
  chunkStartsValid_ = false;
  Chunk& chunk = chunks_[chunkIndex];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), entry);
  chunkBacks_[chunkIndex] = chunk.back();
  CutIfFull(chunkIndex);
}

// Cuts a chunk that has reached its capacity (or was made whole by a sort or a merge) into
// chunks that are half full, so the next insertions into each move few entries.
void ReportList::CutIfFull(size_t chunkIndex) const {
  Chunk& chunk = chunks_[chunkIndex];
  if (chunk.size() < kChunkCapacity) return;
  std::vector<Chunk> pieces;
  for (size_t at = 0; at < chunk.size(); at += kChunkFill) {
    const auto begin = chunk.begin() + static_cast<std::ptrdiff_t>(at);
    pieces.emplace_back(
        begin, begin + static_cast<std::ptrdiff_t>(std::min(kChunkFill, chunk.size() - at)));
  }
  std::vector<Entry> backs;
  for (const Chunk& piece : pieces) backs.push_back(piece.back());
  const auto at = static_cast<std::ptrdiff_t>(chunkIndex);
  chunkBacks_.erase(chunkBacks_.begin() + at);
  chunkBacks_.insert(chunkBacks_.begin() + at, backs.begin(), backs.end());
  chunks_.erase(chunks_.begin() + at);
  chunks_.insert(chunks_.begin() + at, std::make_move_iterator(pieces.begin()),
                 std::make_move_iterator(pieces.end()));
}

void ReportList::Add(ReportLine line) {
  const ReportLine* stored = Store(std::move(line));
  if (!sorted_) {
    bottom_.push_back(stored);
    return;
  }
  // Placed on the next read; keyed now, while its text is at hand.
  if (NarrowPrefix(stored->text)) stalePending_ = pending_.size();
  if (pending_.empty())
    pendingPrefixLength_ = stored->text.size();
  else
    pendingPrefixLength_ =
        FoldedCommonLength(pending_.front().line->text, stored->text, pendingPrefixLength_);
  pending_.push_back(MakeEntry(stored));
}

void ReportList::InsertAtTop(ReportLine line) {
  const ReportLine* stored = Store(std::move(line));
  if (!sorted_) {
    top_.push_back(stored);
    return;
  }
  --size_;  // not yet part of the settled order
  Settle();
  ++size_;
  NarrowPrefix(stored->text);
  if (prefix_.size() != keyedPrefixLength_) Rekey();
  InsertInChunk(0, 0, MakeEntry(stored));
}

// Shortens the shared prefix to what text shares with it; true when it got shorter.
bool ReportList::NarrowPrefix(std::string_view text) const {
  if (!havePrefix_) {
    prefix_.resize(text.size());
    std::transform(text.begin(), text.end(), prefix_.begin(),
                   [](char c) { return static_cast<char>(Fold(c)); });
    havePrefix_ = true;
    return false;
  }
  const size_t i = FoldedCommonLength(prefix_, text, prefix_.size());
  if (i == prefix_.size()) return false;
  prefix_.resize(i);
  return true;
}

// The keys of the settled entries follow the prefix as it now is.
void ReportList::Rekey() const {
  for (Chunk& chunk : chunks_)
    for (Entry& entry : chunk) entry = MakeEntry(entry.line);
  for (size_t i = 0; i < chunks_.size(); ++i) chunkBacks_[i] = chunks_[i].back();
  keyedPrefixLength_ = prefix_.size();
}

// Merges a sorted batch with the settled entries in one pass into new half-full chunks,
// letting each old chunk go as soon as it has been read.
void ReportList::MergeIntoChunks(std::vector<Entry>&& batch) const {
  std::vector<Chunk> merged;
  std::vector<Entry> backs;
  Chunk current;
  const auto emit = [&](const Entry& entry) {
    if (current.empty()) current.reserve(kChunkFill);
    current.push_back(entry);
    if (current.size() < kChunkFill) return;
    backs.push_back(current.back());
    merged.push_back(std::move(current));
    current = Chunk();
  };
  size_t next = 0;
  for (Chunk& chunk : chunks_) {
    for (const Entry& entry : chunk) {
      while (next < batch.size() && EntryLess(batch[next], entry)) emit(batch[next++]);
      emit(entry);
    }
    Chunk().swap(chunk);
  }
  while (next < batch.size()) emit(batch[next++]);
  if (!current.empty()) {
    backs.push_back(current.back());
    merged.push_back(std::move(current));
  }
  chunks_ = std::move(merged);
  chunkBacks_ = std::move(backs);
}

// Puts the lines added since the last read in their places: sorted together, then merged
// with the settled lines, chunk by chunk where they are fewer (or, in a list read for the
// first time, kept as they are). The order is total, so the result is the same either way.
void ReportList::Settle() const {
  if (pending_.empty()) return;
  if (prefix_.size() != keyedPrefixLength_) Rekey();
  for (size_t i = 0; i < stalePending_; ++i) pending_[i] = MakeEntry(pending_[i].line);
  stalePending_ = 0;
  keyedPrefixLength_ = prefix_.size();
  std::vector<Entry> batch;
  batch.swap(pending_);
  SortBatch(batch);
  const size_t settled = size_ - batch.size();
  chunkStartsValid_ = false;
  if (settled == 0) {
    chunkBacks_.assign(1, batch.back());
    chunks_.clear();
    chunks_.push_back(std::move(batch));
  } else if (batch.size() <= settled) {
    InsertBatch(batch);
  } else {
    MergeIntoChunks(std::move(batch));
  }
}

// Inserts a sorted batch into the chunks: each line's chunk is at or after the previous
// one's, so the chunks are gone through once; the lines that go into one chunk are merged
// with it in one pass (a walk adds whole subtrees, whose lines land side by side).
void ReportList::InsertBatch(const std::vector<Entry>& batch) const {
  const auto less = [this](const Entry& a, const Entry& b) { return EntryLess(a, b); };
  size_t chunkIndex = 0;
  for (size_t next = 0; next < batch.size();) {
    // The first chunk whose last line sorts after the entry, or the last chunk.
    while (chunkIndex + 1 < chunks_.size() && !EntryLess(batch[next], chunkBacks_[chunkIndex]))
      ++chunkIndex;
    size_t end = next + 1;
    if (chunkIndex + 1 == chunks_.size())
      end = batch.size();
    else
      while (end < batch.size() && EntryLess(batch[end], chunkBacks_[chunkIndex])) ++end;
    const auto first = batch.begin() + static_cast<std::ptrdiff_t>(next);
    const auto last = batch.begin() + static_cast<std::ptrdiff_t>(end);
    Chunk& chunk = chunks_[chunkIndex];
    if (end - next == 1) {
      chunk.insert(std::upper_bound(chunk.begin(), chunk.end(), *first, less), *first);
    } else {
      Chunk merged;
      merged.reserve(chunk.size() + (end - next));
      std::merge(chunk.begin(), chunk.end(), first, last, std::back_inserter(merged), less);
      chunk = std::move(merged);
    }
    chunkBacks_[chunkIndex] = chunk.back();
    // Cut into pieces from chunkIndex on, which keeps the next entries' chunks after it.
    CutIfFull(chunkIndex);
    next = end;
  }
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
  if (!sorted_)
    return index < top_.size() ? *top_[top_.size() - 1 - index] : *bottom_[index - top_.size()];
  Settle();
  ChunkStart(0);
  const auto it = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), index) - 1;
  const size_t chunkIndex = static_cast<size_t>(it - chunkStarts_.begin());
  return *chunks_[chunkIndex][index - *it].line;
}

}  // namespace mox
