// Matching two reports' directories by path and ordering the changes; see ReportComparison.h.
#include "scan/compare/ReportComparison.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "scan/model/ChildIndex.h"
#include "scan/model/ReadSoon.h"
#include "scan/model/ReportLayout.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

constexpr size_t kStopCheckDirectories = 4096;
constexpr std::uint32_t kNoPath = ReportComparison::kNoPath;

// What one report says of one path.
struct Side {
  bool present = false;
  bool hasSubtreeLine = false;
  bool hasCompactSubtree = false;
  bool denied = false;  // could not be read: its figures are unknown
  std::uint64_t ownBytes = 0;
  std::uint64_t ownFiles = 0;
  std::uint64_t subtreeBytes = 0;
  std::uint64_t subtreeFiles = 0;

  // The lines the directory has in the report's saved file (a walk's as the unsorted layout
  // saves them: the figures are the same in every layout but the compact one).
  void Add(const ReportModel& model, DirectoryIndex directory) {
    const DirectoryLines lines = LinesOf(model, directory, DisplayMode::Unsorted);
    if (!lines.own && !lines.subtree) return;  // only named by the paths below it
    const ReportModel::Directory& d = model.At(directory);
    present = true;
    if (lines.own) {
      denied = denied || (d.flags & ReportModel::kDenied) != 0;
      AddSaturating(ownBytes, d.ownBytes);
      AddSaturating(ownFiles, d.ownFiles);
      if (FiguresOf(model, LineRef::Own(directory), DisplayMode::Unsorted).longCompact) {
        hasCompactSubtree = true;
        AddSaturating(subtreeBytes, d.subtreeBytes);
      }
    }
    if (lines.subtree) {
      hasSubtreeLine = true;
      AddSaturating(subtreeBytes, d.subtreeBytes);
      AddSaturating(subtreeFiles, d.subtreeFiles);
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

// New and vanished whatever the bytes; unset for a directory whose figure stayed.
std::optional<ChangeKind> KindOf(const Side& was, const Side& is, bool subtree) {
  if (!is.present) return ChangeKind::Vanished;
  if (!was.present) return ChangeKind::New;
  const std::uint64_t from = was.Figure(subtree), to = is.Figure(subtree);
  if (to == from) return std::nullopt;
  return to > from ? ChangeKind::Grown : ChangeKind::Shrunk;
}

// a + '/' against b + '/', byte for byte.
bool NameBefore(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0;
  if (a.size() == b.size()) return false;
  const auto x = static_cast<unsigned char>(a.size() < b.size() ? '/' : a[n]);
  const auto y = static_cast<unsigned char>(a.size() < b.size() ? b[n] : '/');
  return x < y;
}

// The paths of both reports, each once: an entry is its parent's entry and a name, found
// through the index of entries by parent and name.
class PathTable {
 public:
  // Room for every directory of both reports (and the names of their roots), taken at once.
  PathTable(ReportComparison& result, size_t directories)
      : result_(result), index_(PathKeys{result.paths}, directories + 64) {
    result_.paths.reserve(directories + 64);
    sides_.reserve(directories + 64);
  }

  std::uint32_t Intern(std::uint32_t parent, std::string_view name) {
    return index_.FindOrAdd(parent, name, [&] {
      result_.paths.push_back({parent, static_cast<std::uint32_t>(name.size()), name.data()});
      sides_.emplace_back();
      return static_cast<std::uint32_t>(result_.paths.size() - 1);
    });
  }

  // The entry both reports' roots share, named by NEW's root (its name as lines show it, without
  // the last '/'), so that every directory is matched by its path below its report's root.
  std::uint32_t AddRoot(std::string_view newRoot) {
    if (newRoot.ends_with('/')) newRoot.remove_suffix(1);
    const std::string_view name = result_.escapedNames.Store(newRoot);
    result_.paths.push_back({kNoPath, static_cast<std::uint32_t>(name.size()), name.data()});
    sides_.emplace_back();
    return static_cast<std::uint32_t>(result_.paths.size() - 1);
  }

  // Every directory of model, by its path, into side: below root when there is one, else by
  // its whole path.
  bool Add(const ReportModel& model, int side, std::uint32_t root, const StopRequested& stop) {
    if (model.Empty()) return true;
    std::vector<std::uint32_t> entryOf(model.Size());
    std::string scratch;
    // The slot of the directory a few on is asked for ahead (its parent's entry is known by
    // then), so that looking one up overlaps the work on the ones before it.
    constexpr DirectoryIndex kAhead = 8;
    for (DirectoryIndex d = 0; d < model.Size(); ++d) {
      if (d % kStopCheckDirectories == 0 && d > 0 && stop && stop()) return false;
      if (const DirectoryIndex ahead = d + kAhead; ahead < model.Size() && model.Parent(ahead) < d)
        index_.ReadSoon(entryOf[model.Parent(ahead)], model.Name(ahead));
      std::string_view name = model.ShownName(d, scratch);
      if (name.data() == scratch.data()) name = result_.escapedNames.Store(scratch);
      std::uint32_t entry = root;
      if (d > 0) {
        entry = Intern(entryOf[model.Parent(d)], name);
      } else if (root == kNoPath) {
        // The root's path, a name at a time.
        for (size_t at = 0; at < name.size();) {
          size_t slash = name.find('/', at);
          if (slash == std::string_view::npos) slash = name.size();
          entry = Intern(entry, name.substr(at, slash - at));
          at = slash + 1;
        }
      }
      entryOf[d] = entry;
      if (entry != kNoPath) sides_[entry][side].Add(model, d);
    }
    return true;
  }

  const std::vector<std::array<Side, 2>>& Sides() const { return sides_; }

 private:
  // The paths' parents and names, for the index of them.
  struct PathKeys {
    const std::vector<ComparedPath>& paths;
    std::uint32_t Parent(std::uint32_t entry) const { return paths[entry].parent; }
    std::string_view Name(std::uint32_t entry) const {
      return {paths[entry].name, paths[entry].nameLength};
    }
  };

  ReportComparison& result_;
  ChildIndex<PathKeys> index_;
  std::vector<std::array<Side, 2>> sides_;
};

// Each path's place in the byte order of the paths: depth first, the names below a path in
// byte order (each followed by '/'), a path before the paths below it.
std::vector<std::uint32_t> PathRanks(const std::vector<ComparedPath>& paths) {
  const size_t count = paths.size();
  // Children of each path (the top ones under the last slot), in the order entered.
  std::vector<std::uint32_t> first(count + 2, 0);
  const auto slotOf = [&](std::uint32_t parent) { return parent == kNoPath ? count : parent; };
  for (const ComparedPath& path : paths) ++first[slotOf(path.parent) + 1];
  for (size_t i = 0; i <= count; ++i) first[i + 1] += first[i];
  std::vector<std::uint32_t> children(count);
  {
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::uint32_t i = 0; i < count; ++i) children[fill[slotOf(paths[i].parent)]++] = i;
  }
  const auto nameOf = [&](std::uint32_t i) {
    return std::string_view(paths[i].name, paths[i].nameLength);
  };
  // A report's directories come in the order of its layout: their names often nearly in order
  // already, or nearly in the reverse order (a saved report's model has them so), which is
  // turned round first.
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    return NameBefore(nameOf(a), nameOf(b));
  };
  const auto sortChildren = [&](size_t slot) {
    const auto begin = children.begin() + first[slot], end = children.begin() + first[slot + 1];
    if (std::is_sorted(begin, end, before)) return;
    if (before(*(end - 1), *begin)) std::reverse(begin, end);
    std::sort(begin, end, before);
  };
  std::vector<std::uint32_t> rank(count);
  std::uint32_t next = 0;
  struct Open {
    size_t slot;
    std::uint32_t nextChild;
  };
  sortChildren(count);
  std::vector<Open> open{{count, first[count]}};
  while (!open.empty()) {
    Open& top = open.back();
    if (top.nextChild == first[top.slot + 1]) {
      open.pop_back();
      continue;
    }
    const std::uint32_t child = children[top.nextChild++];
    rank[child] = next++;
    sortChildren(child);
    open.push_back({child, first[child]});
  }
  return rank;
}

struct Placing {
  std::uint64_t amount;
  std::uint32_t path;
  ChangeKind kind;
};

}  // namespace

void ReportComparison::AppendPath(std::string& out, const DirectoryChange& change) const {
  const size_t start = out.size();
  size_t length = 0;
  for (std::uint32_t at = change.path; at != kNoPath; at = paths[at].parent)
    length += paths[at].nameLength + 1;
  out.resize(start + length);
  size_t end = out.size();
  for (std::uint32_t at = change.path; at != kNoPath; at = paths[at].parent) {
    out[--end] = '/';
    end -= paths[at].nameLength;
    std::copy_n(paths[at].name, paths[at].nameLength,
                out.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

void ReportComparison::ReadPathSoon(std::size_t row) const {
  if (row + 16 < changes.size()) ReadSoon(&paths[changes[row + 16].path]);
  if (row + 8 < changes.size()) ReadSoon(paths[changes[row + 8].path].name);
}

ReportComparison CompareReports(const ReportModel& older, const ReportModel& newer,
                                const CompareOptions& options, const StopRequested& stop) {
  ReportComparison result;
  PathTable table(result, static_cast<size_t>(older.Size()) + newer.Size());
  std::string scratch;
  if (!older.Empty()) result.oldRoot = older.ShownName(0, scratch);
  if (!newer.Empty()) result.newRoot = newer.ShownName(0, scratch);
  // A report of parts of trees side by side names no root: its paths are matched whole.
  const std::uint32_t root =
      result.oldRoot.empty() || result.newRoot.empty() ? kNoPath : table.AddRoot(result.newRoot);
  if (!table.Add(older, 0, root, stop) || !table.Add(newer, 1, root, stop)) {
    result.stopped = true;
    return result;
  }

  ComparisonSummary& summary = result.summary;
  std::vector<Placing> placings;
  std::vector<std::uint32_t> unreadable;
  const auto& sides = table.Sides();
  for (std::uint32_t path = 0; path < sides.size(); ++path) {
    const Side& was = sides[path][0];
    const Side& is = sides[path][1];
    if (!was.present && !is.present) continue;  // a directory above the reports' records
    AddSaturating(summary.oldBytes, was.ownBytes);
    AddSaturating(summary.newBytes, is.ownBytes);
    if (was.denied || is.denied) {
      ++summary.unreadableDirectories;
      unreadable.push_back(path);
      continue;
    }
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
    if (from != to) placings.push_back({to > from ? to - from : from - to, path, *kind});
  }
  result.changedDirectories = placings.size();

  // Equal changes are shown in byte order of their paths, which the table's tree gives.
  std::sort(placings.begin(), placings.end(),
            [](const Placing& a, const Placing& b) { return a.amount > b.amount; });
  bool ties = false;
  for (size_t i = 1; i < placings.size() && !ties; ++i)
    ties = placings[i].amount == placings[i - 1].amount;
  std::vector<std::uint32_t> rank;
  if (ties || !unreadable.empty()) {
    if (stop && stop()) {
      result.stopped = true;
      return result;
    }
    rank = PathRanks(result.paths);
  }
  // Each run of equal changes in the order of their paths.
  for (auto run = placings.begin(); ties && run != placings.end();) {
    const auto end = std::find_if(run + 1, placings.end(),
                                  [&](const Placing& p) { return p.amount != run->amount; });
    if (end - run > 1)
      std::sort(run, end,
                [&](const Placing& a, const Placing& b) { return rank[a.path] < rank[b.path]; });
    run = end;
  }
  std::sort(unreadable.begin(), unreadable.end(),
            [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
  size_t shown = placings.size();
  if (options.top && *options.top < shown) shown = static_cast<size_t>(*options.top);

  result.changes.reserve(shown + unreadable.size());
  const auto add = [&](std::uint32_t path, ChangeKind kind) {
    const Side& was = sides[path][0];
    const Side& is = sides[path][1];
    DirectoryChange& change = result.changes.emplace_back();
    change.path = path;
    change.kind = kind;
    change.oldBytes = was.Figure(options.subtree);
    change.newBytes = is.Figure(options.subtree);
    change.oldFiles = was.Files(options.subtree);
    change.newFiles = is.Files(options.subtree);
    change.inOld = was.present;
    change.inNew = is.present;
    change.oldUnreadable = was.denied;
    change.newUnreadable = is.denied;
  };
  for (size_t i = 0; i < shown; ++i) add(placings[i].path, placings[i].kind);
  for (const std::uint32_t path : unreadable) add(path, ChangeKind::Unreadable);
  return result;
}

}  // namespace mox
