// Ordering a report's lines from its tree; see ReportOrder.h.
//
// The sorted orders walk the tree depth-first, one frame a level. A frame is a branch: the
// directories whose paths are equal with letter case folded (almost always one). It holds the
// branches below it, sorted by their names, and its own lines, sorted among themselves and each
// placed before the first branch whose name sorts after the text that follows the branch's path
// in the line. The frame's lines are given out in that merged order, each branch below in full
// where it stands.
//
// Names are compared as they end a path, followed by '/': "a b/" before "a/" before "ab/".
#include "scan/model/ReportOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "scan/model/DisplayMode.h"
#include "scan/model/ReportLines.h"

namespace mox {
namespace {

constexpr size_t kStopCheckLines = 4096;

inline unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

void AppendFolded(std::string& out, std::string_view text) {
  for (const char c : text) out.push_back(static_cast<char>(Fold(c)));
}

// a + '/' against b + '/', letter case folded: negative, zero (equal) or positive.
int CompareFoldedNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  const unsigned char x = a.size() < b.size() ? '/' : Fold(a[n]);
  const unsigned char y = a.size() < b.size() ? Fold(b[n]) : '/';
  return x < y ? -1 : 1;
}

// name + '/' against a text already folded: negative or positive where they differ (positive
// too when the text ends first), zero when name + '/' begins the text.
int CompareFoldedNameWithText(std::string_view name, std::string_view text) {
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == text.size()) return 1;
    const unsigned char x = i < name.size() ? Fold(name[i]) : '/';
    const auto y = static_cast<unsigned char>(text[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The first eight bytes of name + '/', letter case folded, zero after the end, as a number that
// orders as the bytes do: where two names' keys differ they are in the order of their keys (a
// name + '/' never begins another name + '/').
std::uint64_t FoldedKey(std::string_view name) {
  if (name.size() >= 8) {
    // Eight bytes at once: each of A to Z folded to a to z, every other byte as it is.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::uint64_t word;
    std::memcpy(&word, name.data(), sizeof word);
    const std::uint64_t low = word & ~kHighs;  // each byte below 0x80: no carries across
    const std::uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
    word += ((atLeastA & ~aboveZ & ~word & kHighs) >> 2);  // 0x80 >> 2 is the 0x20 of case
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  }
  std::uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    const std::uint64_t byte = i < name.size() ? Fold(name[i]) : i == name.size() ? '/' : 0;
    key = key << 8 | byte;
  }
  return key;
}

// The order of whole line texts: folded, then by bytes.
bool TextLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// What the order compares after the shared path: the whole rest of the line (the path
// layout's order), or only the trailer (the order of lines with equal figures).
enum class Sequel { Line, Trailer };

// Trailers in the order of their folded text: "  ", "  *access denied*  ", "}}".
std::uint8_t TrailerRank(LineKind kind) {
  return kind == LineKind::Directory ? 0 : kind == LineKind::Denied ? 1 : 2;
}

struct SizeKey {
  std::uint64_t bytes, files;
  LineRef line;
};

class TreeOrder {
 public:
  TreeOrder(const ReportModel& model, DisplayMode displayMode, Sequel sequel,
            const StopRequested& stop)
      : model_(model), displayMode_(displayMode), sequel_(sequel), stop_(stop) {}

  bool Run(std::vector<LineRef>& out) {
    out_ = &out;
    return Run();
  }
  // The lines in this order, each with its figures, taken while its directory is at hand.
  bool Run(std::vector<SizeKey>& out) {
    keysOut_ = &out;
    return Run();
  }

 private:
  bool Run() {
    if (model_.Empty()) return true;
    std::string scratch;
    AppendFolded(path_, model_.ShownName(0, scratch));
    Member root{0, 0};
    if (!Open(0, &root, &root + 1)) return false;
    size_t depth = 1;
    while (depth > 0) {
      Frame& frame = frames_[depth - 1];
      while (frame.nextOwn < frame.own.size() && frame.own[frame.nextOwn].before <= frame.nextGroup)
        if (!Emit(frame.own[frame.nextOwn++].line)) return false;
      if (frame.nextGroup == frame.groups.size()) {
        --depth;
        if (depth > 0) path_.resize(frames_[depth - 1].pathLength);
        continue;
      }
      const Group group = frame.groups[frame.nextGroup++];
      // A directory alone in its branch with nothing below it has its lines in their own order:
      // its own line before its subtree line (figures, then trailers, order them so).
      if (group.end - group.begin == 1) {
        const DirectoryIndex only = frame.children[group.begin].directory;
        if (model_.FirstChild(only) == kNoDirectory) {
          const DirectoryLines lines = LinesOf(model_, only, displayMode_);
          if (lines.own && !Emit(LineRef::Own(only))) return false;
          if (lines.subtree && !Emit(LineRef::Subtree(only))) return false;
          continue;
        }
      }
      // The branch's directories, in the order of their paths' bytes.
      std::vector<Member>& members = memberScratch_;
      members.clear();
      for (size_t i = group.begin; i < group.end; ++i)
        members.push_back({frame.children[i].directory, frame.children[i].parentRank});
      RankMembers(members, frame, group);
      AppendFolded(path_, frame.children[group.begin].name);
      path_.push_back('/');
      if (!Open(depth, members.data(), members.data() + members.size())) return false;
      ++depth;
    }
    return true;
  }

  struct Member {
    DirectoryIndex directory;
    std::uint32_t rank;  // the order of its path's bytes among the branch's directories
  };
  struct Child {
    std::uint64_t key;      // FoldedKey of the name
    std::string_view name;  // as lines show it
    DirectoryIndex directory;
    std::uint32_t parentRank;
  };
  struct Group {
    size_t begin, end;  // children with equal names, letter case folded
  };
  struct Own {
    LineRef line;
    std::uint64_t bytes, files;
    std::uint8_t trailer;
    std::uint32_t rank;
    size_t before = 0;  // the first group that sorts after the line
  };
  struct Frame {
    std::vector<Child> children;
    std::vector<Group> groups;
    std::vector<Own> own;
    size_t nextGroup = 0, nextOwn = 0;
    size_t pathLength = 0;
  };

  bool Emit(LineRef line) {
    if (keysOut_ != nullptr) {
      const LineFigures figures = FiguresOf(model_, line, displayMode_);
      keysOut_->push_back({figures.bytes, figures.files, line});
    } else {
      out_->push_back(line);
    }
    return ++emitted_ % kStopCheckLines != 0 || !stop_ || !stop_();
  }

  // Members of a group come from the branch's directories: a member's path is its parent's
  // path and its name, so parents' ranks order them first, then the names' bytes.
  static void RankMembers(std::vector<Member>& members, const Frame& frame, const Group& group) {
    if (members.size() == 1) {
      members[0].rank = 0;
      return;
    }
    std::vector<std::pair<std::uint32_t, std::string_view>> keys;
    for (size_t i = group.begin; i < group.end; ++i)
      keys.emplace_back(frame.children[i].parentRank, frame.children[i].name);
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Member> ranked;
    std::uint32_t rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      if (i > 0 && keys[order[i]] != keys[order[i - 1]]) ++rank;
      ranked.push_back({members[order[i]].directory, rank});
    }
    members = std::move(ranked);
  }

  // Sorts children by their names: pairs of a key and a place (which move little) by the keys,
  // a byte a pass (past the bytes all keys share) where they are many, then the runs of equal
  // keys by the names.
  void SortChildren(std::vector<Child>& children) {
    if (children.size() < 2) return;
    std::vector<std::pair<std::uint64_t, std::uint32_t>>& keyed = keyedScratch_;
    keyed.clear();
    for (size_t i = 0; i < children.size(); ++i)
      keyed.emplace_back(children[i].key, static_cast<std::uint32_t>(i));
    const auto byName = [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return CompareFoldedNames(children[a.second].name, children[b.second].name) < 0;
    };
    constexpr size_t kManyChildren = 256;
    if (keyed.size() < kManyChildren) {
      std::sort(keyed.begin(), keyed.end(), byName);
    } else {
      std::vector<std::pair<std::uint64_t, std::uint32_t>>& other = otherScratch_;
      other.resize(keyed.size());
      for (unsigned shift = 0; shift < 64; shift += 8) {
        std::uint32_t count[256] = {};
        for (const auto& pair : keyed) ++count[(pair.first >> shift) & 0xFF];
        if (count[(keyed.front().first >> shift) & 0xFF] == keyed.size()) continue;
        std::uint32_t at = 0;
        for (std::uint32_t& c : count) at += std::exchange(c, at);
        for (const auto& pair : keyed) other[count[(pair.first >> shift) & 0xFF]++] = pair;
        keyed.swap(other);
      }
      for (size_t i = 0; i < keyed.size();) {
        size_t end = i + 1;
        while (end < keyed.size() && keyed[end].first == keyed[i].first) ++end;
        if (end - i > 1)
          std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(i),
                    keyed.begin() + static_cast<std::ptrdiff_t>(end), byName);
        i = end;
      }
    }
    std::vector<Child>& sorted = childScratch_;
    sorted.clear();
    for (const auto& [key, at] : keyed) sorted.push_back(children[at]);
    children.swap(sorted);
  }

  // Makes frames_[depth] the branch of members, whose folded path is path_.
  bool Open(size_t depth, const Member* first, const Member* last) {
    if (frames_.size() == depth) frames_.emplace_back();
    Frame& frame = frames_[depth];
    frame.children.clear();
    frame.groups.clear();
    frame.own.clear();
    frame.nextGroup = frame.nextOwn = 0;
    frame.pathLength = path_.size();

    std::string scratch;
    size_t longestName = 0;
    for (const Member* m = first; m != last; ++m) {
      // The directories below one follow it, each after the ones below the one before.
      const DirectoryIndex end = model_.At(m->directory).subtreeEnd;
      for (DirectoryIndex c = m->directory + 1; c < end; c = model_.At(c).subtreeEnd) {
        std::string_view name = model_.ShownName(c, scratch);
        if (name.data() == scratch.data()) name = escaped_.Store(scratch);
        frame.children.push_back({FoldedKey(name), name, c, m->rank});
        longestName = std::max(longestName, name.size());
      }
      const DirectoryLines lines = LinesOf(model_, m->directory, displayMode_);
      const ReportModel::Directory& d = model_.At(m->directory);
      if (lines.own)
        frame.own.push_back({LineRef::Own(m->directory), d.ownBytes, d.ownFiles,
                             TrailerRank(lines.ownKind), m->rank});
      if (lines.subtree)
        frame.own.push_back({LineRef::Subtree(m->directory), d.subtreeBytes, d.subtreeFiles,
                             TrailerRank(LineKind::Subtree), m->rank});
    }
    SortChildren(frame.children);
    for (size_t i = 0; i < frame.children.size();) {
      size_t end = i + 1;
      while (end < frame.children.size() && frame.children[i].key == frame.children[end].key &&
             CompareFoldedNames(frame.children[i].name, frame.children[end].name) == 0)
        ++end;
      frame.groups.push_back({i, end});
      i = end;
    }
    const bool wholeLine = sequel_ == Sequel::Line;
    std::sort(frame.own.begin(), frame.own.end(), [wholeLine](const Own& a, const Own& b) {
      if (wholeLine && a.bytes != b.bytes) return a.bytes < b.bytes;
      if (wholeLine && a.files != b.files) return a.files < b.files;
      if (a.trailer != b.trailer) return a.trailer < b.trailer;
      return a.rank < b.rank;
    });
    if (frame.groups.empty()) return true;

    std::string& sequel = sequelScratch_;
    size_t before = 0;
    for (Own& own : frame.own) {
      SequelOf(own, longestName + 1, sequel);
      const auto at =
          std::partition_point(frame.groups.begin(), frame.groups.end(), [&](const Group& g) {
            return CompareFoldedNameWithText(frame.children[g.begin].name, sequel) < 0;
          });
      if (at != frame.groups.end() &&
          CompareFoldedNameWithText(frame.children[at->begin].name, sequel) == 0)
        return OrderByWholeLines(first, last, depth);
      before = std::max(before, static_cast<size_t>(at - frame.groups.begin()));
      own.before = before;
    }
    return true;
  }

  // The folded text of the line after its branch's path, up to length bytes.
  void SequelOf(const Own& own, size_t length, std::string& out) const {
    out.clear();
    const LineKind kind = own.line.IsSubtree() ? LineKind::Subtree
                          : own.trailer == 1   ? LineKind::Denied
                                               : LineKind::Directory;
    if (sequel_ == Sequel::Line) {
      LineFigures figures;
      figures.kind = kind;
      figures.bytes = own.bytes;
      figures.files = own.files;
      AppendPathLayoutMiddle(out, figures, path_.size());
      out.append(path_, 0, std::min(path_.size(), length));
    }
    if (out.size() < length) AppendFolded(out, TrailerOf(kind));
    if (out.size() > length) out.resize(length);
  }

  // A branch one of whose names spells out the start of a line above it: its lines are sorted
  // by their whole texts, and the frame holds them as its own lines.
  bool OrderByWholeLines(const Member* first, const Member* last, size_t depth) {
    Frame& frame = frames_[depth];
    std::vector<LineRef> lines;
    for (const Member* m = first; m != last; ++m) {
      const DirectoryIndex end = model_.At(m->directory).subtreeEnd;
      for (DirectoryIndex d = m->directory; d < end; ++d) {
        const DirectoryLines has = LinesOf(model_, d, displayMode_);
        if (has.own) lines.push_back(LineRef::Own(d));
        if (has.subtree) lines.push_back(LineRef::Subtree(d));
      }
    }
    const DisplayMode layoutMode =
        sequel_ == Sequel::Line ? DisplayMode::ByPath : DisplayMode::BySize;
    PathCursor left(model_), right(model_);
    ReportLine a, b;
    std::sort(lines.begin(), lines.end(), [&](LineRef x, LineRef y) {
      FormatLine(layoutMode, FiguresOf(model_, x, displayMode_), left.PathOf(x.Directory()), a);
      FormatLine(layoutMode, FiguresOf(model_, y, displayMode_), right.PathOf(y.Directory()), b);
      return TextLess(a.text, b.text);
    });
    frame.children.clear();
    frame.groups.clear();
    frame.own.clear();
    for (LineRef line : lines) frame.own.push_back({line, 0, 0, 0, 0, 0});
    return true;
  }

  const ReportModel& model_;
  const DisplayMode displayMode_;
  const Sequel sequel_;
  const StopRequested& stop_;
  std::vector<LineRef>* out_ = nullptr;
  std::vector<SizeKey>* keysOut_ = nullptr;
  size_t emitted_ = 0;
  std::deque<Frame> frames_;  // the open ones, and those kept for their memory
  NameArena escaped_;         // names written with escapes, which children point into
  std::vector<Member> memberScratch_;
  std::string sequelScratch_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyedScratch_, otherScratch_;
  std::vector<Child> childScratch_;
  std::string path_;  // the folded path of the deepest open frame
};

// The directories in the order the walk finished them: each after the directories below it,
// these in the order entered.
std::vector<DirectoryIndex> FinishOrder(const ReportModel& model) {
  std::vector<DirectoryIndex> order;
  order.reserve(model.Size());
  std::vector<DirectoryIndex> open;
  for (DirectoryIndex d = 0; d < model.Size(); ++d) {
    while (!open.empty() && model.At(open.back()).subtreeEnd <= d) {
      order.push_back(open.back());
      open.pop_back();
    }
    open.push_back(d);
  }
  while (!open.empty()) {
    order.push_back(open.back());
    open.pop_back();
  }
  return order;
}

void OrderUnsorted(const ReportModel& model, DisplayMode displayMode, std::vector<LineRef>& rows) {
  const std::vector<DirectoryIndex> finished = FinishOrder(model);
  rows.reserve(finished.size());
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) rows.push_back(LineRef::Own(*it));
  if (UsesCompactLayout(displayMode)) return;
  for (const DirectoryIndex d : finished)
    if (LinesOf(model, d, displayMode).subtree) rows.push_back(LineRef::Subtree(d));
}

// Sorts keys by their figures, keeping the order of equal ones: a few passes of sixteen bits
// each, from the file count's lowest to the byte total's highest, past the bits every key
// shares. Few keys are sorted by comparison instead.
void SortByFigures(std::vector<SizeKey>& keys) {
  constexpr size_t kFewKeys = 1 << 16;
  if (keys.size() < kFewKeys) {
    std::stable_sort(keys.begin(), keys.end(), [](const SizeKey& a, const SizeKey& b) {
      return a.bytes != b.bytes ? a.bytes < b.bytes : a.files < b.files;
    });
    return;
  }
  constexpr unsigned kDigitBits = 16;
  constexpr size_t kBuckets = size_t{1} << kDigitBits;
  std::vector<SizeKey> other(keys.size());
  std::vector<std::uint32_t> count(kBuckets);
  const auto pass = [&](auto digitOf) {
    std::fill(count.begin(), count.end(), 0);
    for (const SizeKey& key : keys) ++count[digitOf(key)];
    if (count[digitOf(keys.front())] == keys.size()) return;  // one digit for all: in order
    std::uint32_t at = 0;
    for (std::uint32_t& c : count) at += std::exchange(c, at);
    for (const SizeKey& key : keys) other[count[digitOf(key)]++] = key;
    keys.swap(other);
  };
  std::uint64_t bytesBits = 0, filesBits = 0;
  for (const SizeKey& key : keys) {
    bytesBits |= key.bytes;
    filesBits |= key.files;
  }
  for (unsigned shift = 0; shift < 64 && (filesBits >> shift) != 0; shift += kDigitBits)
    pass([shift](const SizeKey& key) { return (key.files >> shift) & (kBuckets - 1); });
  for (unsigned shift = 0; shift < 64 && (bytesBits >> shift) != 0; shift += kDigitBits)
    pass([shift](const SizeKey& key) { return (key.bytes >> shift) & (kBuckets - 1); });
}

bool OrderBySize(const ReportModel& model, DisplayMode displayMode, std::vector<LineRef>& rows,
                 const StopRequested& stop) {
  // Lines of equal figures keep the order of their text after the figures.
  std::vector<SizeKey> keys;
  keys.reserve(model.Size());
  if (!TreeOrder(model, displayMode, Sequel::Trailer, stop).Run(keys)) return false;
  if (keys.empty()) return true;
  SortByFigures(keys);
  if (stop && stop()) return false;
  rows.reserve(keys.size());
  if (displayMode == DisplayMode::LargestFirst)
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) rows.push_back(key->line);
  else
    for (const SizeKey& key : keys) rows.push_back(key.line);
  return true;
}

}  // namespace

bool OrderLines(const ReportModel& model, DisplayMode displayMode, std::vector<LineRef>& rows,
                const StopRequested& stop) {
  rows.clear();
  if (IsUnsortedMode(displayMode)) {
    OrderUnsorted(model, displayMode, rows);
    return true;
  }
  if (UsesSizeLayout(displayMode)) return OrderBySize(model, displayMode, rows, stop);
  return TreeOrder(model, displayMode, Sequel::Line, stop).Run(rows);
}

}  // namespace mox
