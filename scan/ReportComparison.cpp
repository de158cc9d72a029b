// Matching two reports' directories by path and ordering the changes; see ReportComparison.h.
#include "ReportComparison.h"

#include <algorithm>
#include <functional>

namespace mox {
namespace {

// What one report says of one directory.
struct Side {
  bool present = false;
  bool hasSubtreeLine = false;
  bool hasCompactSubtree = false;
  std::uint64_t ownBytes = 0;
  std::uint64_t ownFiles = 0;
  std::uint64_t subtreeBytes = 0;
  std::uint64_t subtreeFiles = 0;

  void Add(const SavedRecord& record) {
    present = true;
    if (record.kind == LineKind::Subtree) {
      hasSubtreeLine = true;
      subtreeBytes += record.bytes;
      subtreeFiles += record.files;
      return;
    }
    ownBytes += record.bytes;
    ownFiles += record.files;
    if (record.hasSubtreeBytes) {
      hasCompactSubtree = true;
      subtreeBytes += record.subtreeBytes;
    }
  }

  std::uint64_t Figure(bool subtree) const {
    return subtree && (hasSubtreeLine || hasCompactSubtree) ? subtreeBytes : ownBytes;
  }

  std::optional<std::uint64_t> Files(bool subtree) const {
    if (!present) return std::nullopt;
    if (!subtree || (!hasSubtreeLine && !hasCompactSubtree)) return ownFiles;
    if (hasCompactSubtree) return std::nullopt;  // a compact line holds no subtree file count
    return subtreeFiles;
  }
};

struct Directory {
  std::string_view path;
  Side sides[2];  // older, newer
};

// New and vanished whatever the bytes; unset for a directory whose figure stayed.
std::optional<ChangeKind> KindOf(const Side& was, const Side& is, bool subtree) {
  if (!is.present) return ChangeKind::Vanished;
  if (!was.present) return ChangeKind::New;
  const std::uint64_t from = was.Figure(subtree), to = is.Figure(subtree);
  if (to == from) return std::nullopt;
  return to > from ? ChangeKind::Grown : ChangeKind::Shrunk;
}

// Every directory of both reports, each once, in the order first met. The index is an
// open-addressing table sized for every record of both reports at most half full, so it
// never grows; each slot keeps the high half of its path's hash beside the directory's
// number, so a probe rarely touches a directory that is not the one sought.
class DirectoryTable {
 public:
  explicit DirectoryTable(size_t records) {
    size_t capacity = 16;
    while (capacity < 2 * records) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    directories_.reserve(records);
  }

  // Hashes a few records ahead of the one it places and fetches their slots meanwhile (the
  // compiler's prefetch hint), so the table's memory latency overlaps the work instead of
  // adding to it.
  void Add(const SavedReport& report, int side) {
    const std::vector<SavedRecord>& records = report.Records();
    constexpr size_t kAhead = 8;
    size_t hashes[kAhead];
    auto hashOf = [&](size_t i) {
      const size_t hash = std::hash<std::string_view>{}(report.Path(records[i]));
      __builtin_prefetch(&slots_[hash & mask_]);
      return hash;
    };
    for (size_t i = 0; i < records.size() && i < kAhead; ++i) hashes[i] = hashOf(i);
    for (size_t i = 0; i < records.size(); ++i) {
      const size_t hash = hashes[i % kAhead];
      if (i + kAhead < records.size()) hashes[i % kAhead] = hashOf(i + kAhead);
      Find(report.Path(records[i]), hash).sides[side].Add(records[i]);
    }
  }

  const std::vector<Directory>& Directories() const { return directories_; }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    // The directory's index plus one; 0 for an empty slot. (Four thousand million directories
    // would take far more memory than any machine has for their records.)
    std::uint32_t number = 0;
  };

  Directory& Find(std::string_view path, size_t hash) {
    const auto tag = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.number == 0) {
        directories_.push_back(Directory{path, {}});
        slot = Slot{tag, static_cast<std::uint32_t>(directories_.size())};
        return directories_.back();
      }
      if (slot.tag == tag) {
        Directory& directory = directories_[slot.number - 1];
        if (directory.path == path) return directory;
      }
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  std::vector<Directory> directories_;
};

// Where a changed directory goes in the list: largest change first, equal changes by path.
// Paths of one report mostly share a long beginning (the root and more), so beside the amount
// each placing keeps eight bytes of its path from where the paths of all changes first
// differ; equal changes are then mostly ordered without reading the paths themselves.
struct Placing {
  std::uint64_t amount;
  std::uint64_t key;  // path bytes from the shared beginning on, big-endian, zero-padded
  const Directory* directory;
};

struct ShownBefore {
  bool operator()(const Placing& a, const Placing& b) const {
    if (a.amount != b.amount) return a.amount > b.amount;
    if (a.key != b.key) return a.key < b.key;
    return a.directory->path < b.directory->path;  // byte order: compared as unsigned char
  }
};

void SetKeys(std::vector<Placing>& placings) {
  if (placings.empty()) return;
  const std::string_view first = placings.front().directory->path;
  size_t shared = first.size();
  for (const Placing& placing : placings) {
    const std::string_view path = placing.directory->path;
    const size_t n = std::min(shared, path.size());
    shared = static_cast<size_t>(
        std::mismatch(first.begin(), first.begin() + n, path.begin()).first - first.begin());
  }
  for (Placing& placing : placings) {
    const std::string_view rest = placing.directory->path.substr(shared);
    std::uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i)
      key = key << 8 | (i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0u);
    placing.key = key;
  }
}

}  // namespace

ReportComparison CompareReports(const SavedReport& older, const SavedReport& newer,
                                const CompareOptions& options) {
  DirectoryTable table(older.Records().size() + newer.Records().size());
  table.Add(older, 0);
  table.Add(newer, 1);

  ReportComparison result;
  ComparisonSummary& summary = result.summary;
  std::vector<Placing> placings;
  placings.reserve(table.Directories().size());
  for (const Directory& directory : table.Directories()) {
    const Side& was = directory.sides[0];
    const Side& is = directory.sides[1];
    summary.oldBytes += was.ownBytes;
    summary.newBytes += is.ownBytes;
    const std::optional<ChangeKind> kind = KindOf(was, is, options.subtree);
    if (!kind) {
      ++summary.unchangedDirectories;
      continue;
    }
    ++(*kind == ChangeKind::Vanished ? summary.vanishedDirectories
       : *kind == ChangeKind::New    ? summary.newDirectories
       : *kind == ChangeKind::Grown  ? summary.grownDirectories
                                     : summary.shrunkDirectories);
    const std::uint64_t from = was.Figure(options.subtree), to = is.Figure(options.subtree);
    if (from != to) placings.push_back({to > from ? to - from : from - to, 0, &directory});
  }

  result.changedDirectories = placings.size();
  SetKeys(placings);
  auto shown = placings.end();
  if (options.top && *options.top < placings.size()) {
    shown = placings.begin() + static_cast<std::ptrdiff_t>(*options.top);
    std::partial_sort(placings.begin(), shown, placings.end(), ShownBefore{});
  } else {
    std::sort(placings.begin(), placings.end(), ShownBefore{});
  }

  result.changes.reserve(static_cast<size_t>(shown - placings.begin()));
  for (auto placing = placings.begin(); placing != shown; ++placing) {
    // The list is in order of change, the directories in order of the reports: fetch ahead.
    constexpr std::ptrdiff_t kAhead = 16;
    if (shown - placing > kAhead) {
      const char* ahead = reinterpret_cast<const char*>(placing[kAhead].directory);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(Directory) - 1);
    }
    const Side& was = placing->directory->sides[0];
    const Side& is = placing->directory->sides[1];
    DirectoryChange& change = result.changes.emplace_back();
    change.path = placing->directory->path;
    change.kind = *KindOf(was, is, options.subtree);
    change.oldBytes = was.Figure(options.subtree);
    change.newBytes = is.Figure(options.subtree);
    change.oldFiles = was.Files(options.subtree);
    change.newFiles = is.Files(options.subtree);
  }
  return result;
}

}  // namespace mox
