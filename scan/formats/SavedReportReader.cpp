// Reading a saved analysis back; see SavedReportReader.h for what is lenient and what is
// strict.
//
// Each record's path is cut into its names at every '/' and found in a tree of the names read
// so far (the part a path shares with the one before it is not looked up again). Once the file
// is read, the tree from the directory all paths share on is put into a report model in
// depth-first order.
#include "scan/formats/SavedReportReader.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "scan/formats/CountingLine.h"
#include "scan/formats/MaskSection.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/model/ChildIndex.h"
#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads back over a number field that ends just before `end` and is opened by `open`; returns
// the position of `open`, or npos. Only digits, commas and the aligning blanks may stand
// between them.
size_t FieldStartBefore(std::string_view line, size_t end, char open) {
  size_t at = end;
  while (at > 0 && (IsDigit(line[at - 1]) || line[at - 1] == ',')) --at;
  while (at > 0 && line[at - 1] == ' ') --at;
  if (at == 0 || line[at - 1] != open) return std::string_view::npos;
  return at - 1;
}

// One record as the file holds it.
struct Record {
  LineKind kind = LineKind::Directory;
  bool hasSubtreeBytes = false;  // a compact line of a directory whose subdirectories hold bytes
  std::string_view path;
  std::uint64_t bytes = 0;         // own bytes; on a subtree record the subtree's bytes
  std::uint64_t files = 0;         // own files; on a subtree record the subtree's files
  std::uint64_t subtreeBytes = 0;  // set when hasSubtreeBytes
};

// Takes a number field (grouped digits or not) off the front of rest up to the first end, and
// then what follows it, which starts with end.
bool TakeNumberField(std::string_view& rest, char end, std::string_view following, bool grouped,
                     std::uint64_t& value) {
  const size_t at = rest.find(end);
  if (at == std::string_view::npos || !ParseNumberField(rest.substr(0, at), grouped, value))
    return false;
  rest.remove_prefix(at);
  return ConsumePrefix(rest, following);
}

// "(" bytes ")  [" files "]  " path trailer.
bool ParseRecord(std::string_view line, Record& record) {
  std::string_view rest = line;
  if (!ConsumePrefix(rest, "(") || !TakeNumberField(rest, ')', ")  [", true, record.bytes) ||
      !TakeNumberField(rest, ']', "]  ", false, record.files))
    return false;
  // The record's kind is the trailer it ends with; a denied record ends in "  " too, so it
  // is tried before a directory's. An editor may have trimmed the trailing blanks: a path
  // ends in '/', so what is left still tells (looked at only when no whole trailer is there).
  for (const bool trimmed : {false, true}) {
    for (const LineKind kind : {LineKind::Subtree, LineKind::Denied, LineKind::Directory}) {
      std::string_view trailer = SavedTrailerOf(kind);
      if (trimmed) {
        trailer = trailer.substr(0, trailer.find_last_not_of(' ') + 1);
        if (trailer.empty() && !rest.ends_with('/')) continue;
      }
      if (!rest.ends_with(trailer)) continue;
      record.kind = kind;
      rest.remove_suffix(trailer.size());
      record.path = rest;
      return !rest.empty();
    }
  }
  return false;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// What a line that is in no form of the file should have been.
constexpr std::string_view kExpectedRecord =
    "expected a record: \"(\" bytes \")  [\" files \"]  \" path and \"  \", \"**\" or "
    "\"  *Access Denied*  \"";
constexpr std::string_view kExpectedLine =
    "expected a record (\"(\" bytes \")  [\" files \"]  \" path ...), a compact line (path "
    "\"(\" bytes \")  [\" files \"]\") or, after an empty line, the mask section's title";
constexpr std::string_view kExpectedMaskLine =
    "expected a mask line: \"Mask #\" slot \"     Pattern : \" mask \"     Space (bytes) : \" "
    "bytes, the slots in order";

// path padded to 40, "(" own ")  [" files "]" or "(" own ")  [" subtree "]  [" files "]";
// read from the right, since the path may hold any character.
bool ParseCompactLine(std::string_view line, Record& record) {
  if (!line.ends_with(']')) return false;
  size_t open = FieldStartBefore(line, line.size() - 1, '[');
  if (open == std::string_view::npos ||
      !ParseNumberField(line.substr(open + 1, line.size() - 2 - open), false, record.files) ||
      open < 3 || line.substr(open - 2, 2) != "  ")
    return false;
  size_t close = open - 3;
  if (line[close] == ']') {
    open = FieldStartBefore(line, close, '[');
    if (open == std::string_view::npos ||
        !ParseNumberField(line.substr(open + 1, close - open - 1), true, record.subtreeBytes) ||
        open < 3 || line.substr(open - 3, 3) != ")  ")
      return false;
    record.hasSubtreeBytes = true;
    close = open - 3;
  }
  if (line[close] != ')') return false;
  open = FieldStartBefore(line, close, '(');
  if (open == std::string_view::npos ||
      !ParseNumberField(line.substr(open + 1, close - open - 1), true, record.bytes))
    return false;
  record.kind = LineKind::Compact;
  std::string_view path = line.substr(0, open);
  record.path = path.substr(0, path.find_last_not_of(' ') + 1);  // the padding to 40
  return !record.path.empty();
}

// Splits the text into lines, gives each to the record, title or mask reader in turn, and
// builds the tree of the records' paths.
class SavedReportParser {
 public:
  explicit SavedReportParser(std::string text) : text_(std::move(text)) {
    // Room for a directory a line, taken at once.
    const auto lines = static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n')) + 2;
    nodes_.reserve(lines);
    rows_.reserve(lines);
    children_.Reserve(lines);
    nodes_.emplace_back();  // the empty path every path starts from
  }

  ReportFileResult Run() {
    const std::string_view text(text_);
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
      Refuse("a NUL byte: binary data");
      return Failed(Failure::NotSavedReport, LineOf(nul));
    }
    // A file that holds CR LF anywhere ends every line with CR LF: a line that ends in a lone
    // LF is damage there (a name's line break is written \x0A), never a part of the path on
    // the next line. A file without any takes LF as its line end.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    std::uint64_t number = 0;
    // An editor may have put UTF-8's byte-order mark in front.
    for (size_t start = text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
         start < text.size();) {
      size_t end = text.find('\n', start);
      const size_t next = end == std::string_view::npos ? text.size() : end + 1;
      if (end == std::string_view::npos) end = text.size();
      ++number;
      failedLine_ = number;
      if (crlf && end < text.size()) {
        if (end == start || text[end - 1] != '\r') {
          Refuse("a line that ends in LF among lines that end in CR LF");
          return Failed(Failure::NotSavedReport, number);
        }
        --end;
      }
      const Failure failure = TakeLine(text, start, end - start, number, next);
      if (failure != Failure::None) return Failed(failure, failedLine_);
      start = next;
    }
    if (const Failure failure = TakePending(); failure != Failure::None)
      return Failed(failure, failedLine_);
    if (rows_.empty() && !hasMaskSection_ && !partial_) {
      Refuse(kExpectedRecord);
      return Failed(Failure::NotSavedReport, 1);
    }
    for (const Twin& twin : twins_) {
      if (twin.of != shortest_) continue;
      Refuse("the report's root a second time: a report starting again");
      return Failed(Failure::NotSavedReport, twin.line);
    }
    BuildModel();
    const DisplayMode mode =
        ownLines_ > 0 && compactLines_ == ownLines_ ? DisplayMode::Compact : DisplayMode::ByPath;
    ReportSums sums;
    sums.maskBytes = maskBytes_;
    sums.fileCount = sums.shownFileCount = totalFiles_;
    ReportFileResult result;
    result.report.emplace(ReportFileFormat::SavedAnalysis,
                          Report(std::make_shared<const ReportModel>(std::move(model_)),
                                 std::move(rows_), mode, masks_, sums, partial_, counting_),
                          hasMaskSection_);
    return result;
  }

 private:
  using Failure = ReportFileResult::Failure;
  // The records, the line after them that says how files were counted, the mask section.
  enum class Section { Records, Counted, Masks };
  using NodeIndex = std::uint32_t;
  static constexpr NodeIndex kNone = ~NodeIndex{0};

  // A directory of the tree read so far: named by the paths of the records, holding what its
  // records hold.
  struct Node {
    std::string_view name;
    NodeIndex parent = kNone;
    std::uint8_t flags = 0;  // ReportModel's kRead... flags and kDenied
    ReportModel::Figures figures;
  };
  // The subtree figures of all records of a path the report holds twice.
  struct PathSums {
    std::uint64_t bytes = 0, files = 0;
  };
  // The directories' parents and names, for the index of them.
  struct NodeKeys {
    const std::vector<Node>& nodes;
    NodeIndex Parent(NodeIndex node) const { return nodes[node].parent; }
    std::string_view Name(NodeIndex node) const { return nodes[node].name; }
  };
  // A second directory of an earlier record's path (a report may hold a path twice).
  struct Twin {
    NodeIndex of;
    std::uint64_t line;
  };
  // A directory of the previous record's path, and where its part of the path ends.
  struct Step {
    NodeIndex node;
    size_t end;
  };

  ReportFileResult Failed(Failure failure, std::uint64_t line) const {
    ReportFileResult result;
    result.failure = failure;
    result.line = line;
    if (failure == Failure::NotSavedReport) result.reason = reason_;
    return result;
  }

  // Refuses the line as not being what was expected there.
  Failure Refuse(std::string_view reason) {
    reason_ = reason;
    return Failure::NotSavedReport;
  }

  std::uint64_t LineOf(size_t offset) const {
    std::string_view text(text_);
    std::uint64_t line = 1;
    for (size_t at = text.find('\n'); at < offset; at = text.find('\n', at + 1)) ++line;
    return line;
  }

  Failure TakeLine(std::string_view text, size_t offset, size_t length, std::uint64_t number,
                   size_t next) {
    const std::string_view line = text.substr(offset, length);
    const bool afterEmptyLine = previousEmpty_;
    previousEmpty_ = line.empty();
    if (line.empty()) return Failure::None;
    if (number == 1 && line == kPartialReportLine) {
      partial_ = true;
      return Failure::None;
    }
    if (section_ == Section::Records) {
      Record record;
      bool parsed = ParseRecord(line, record);
      if (!parsed) parsed = ParseCompactLine(line, record = Record{});
      if (parsed) return Pend(record, number);
    }
    // Anything else comes after the records before it.
    if (const Failure failure = TakePending(); failure != Failure::None) return failure;
    failedLine_ = number;
    if (section_ == Section::Masks) return TakeMaskLine(line);
    if (section_ == Section::Records) {
      if (const std::optional<FileCounting> counting = ParseCountingLine(line)) {
        counting_ = *counting;
        section_ = Section::Counted;
        return Failure::None;
      }
    }
    // The mask section starts with its title, after an empty line and before mask 1's line.
    const std::string_view following = text.substr(next, text.find('\n', next) - next);
    if (!afterEmptyLine || !BeginsFirstMaskLine(following)) {
      if (section_ == Section::Counted)
        return Refuse("expected only the mask section after the line of how files were counted");
      return Refuse(line.starts_with('(') ? kExpectedRecord : kExpectedLine);
    }
    section_ = Section::Masks;
    hasMaskSection_ = true;
    return Failure::None;
  }

  // Records are taken a few lines after they are read: meanwhile the slot where each one's
  // directory will be looked for is asked for (ReadSoon), so the lookup of one overlaps the
  // reading of the next ones.
  Failure Pend(const Record& record, std::uint64_t number) {
    ReadAheadSlot(record.path);
    Failure failure = Failure::None;
    if (pendingCount_ == kPending) failure = TakeOldestPending();
    pending_[(pendingFirst_ + pendingCount_++) % kPending] = {record, number};
    return failure;
  }

  Failure TakeOldestPending() {
    const Pending& oldest = pending_[pendingFirst_];
    pendingFirst_ = (pendingFirst_ + 1) % kPending;
    --pendingCount_;
    failedLine_ = oldest.number;
    return TakeRecord(oldest.record, oldest.number);
  }

  Failure TakePending() {
    while (pendingCount_ > 0)
      if (const Failure failure = TakeOldestPending(); failure != Failure::None) return failure;
    return Failure::None;
  }

  // Where a record's directory will be looked for, when its parent is the directory of the
  // path taken last (or one above it), as it is for most records.
  void ReadAheadSlot(std::string_view path) {
    if (path.size() < 2 || path.back() != '/') return;
    const size_t nameStart = path.rfind('/', path.size() - 2) + 1;  // 0 when there is none
    NodeIndex parent = 0;
    if (nameStart > 0) {
      if (nameStart > previous_.size() || path.compare(0, nameStart, previous_, 0, nameStart) != 0)
        return;
      const auto step = std::lower_bound(steps_.begin(), steps_.end(), nameStart,
                                         [](const Step& s, size_t end) { return s.end < end; });
      if (step == steps_.end() || step->end != nameStart) return;
      parent = step->node;
    }
    children_.ReadSoon(parent, path.substr(nameStart, path.size() - 1 - nameStart));
  }

  Failure TakeRecord(const Record& record, std::uint64_t number) {
    if (!record.path.ends_with('/')) return Refuse("a path that does not end in '/'");
    NodeIndex node = NodeFor(record.path);
    const bool subtreeLine = record.kind == LineKind::Subtree;
    const std::uint8_t line =
        subtreeLine ? ReportModel::kReadSubtreeLine : ReportModel::kReadOwnLine;
    // A comparison adds up the figures of all directories of one path: where the report holds
    // a path twice, its subtree figures must add up too.
    if (nodes_[node].flags & line) {
      // The path again: a second directory of that path.
      twins_.push_back({node, number});
      if (!pathSums_.count(node))
        pathSums_[node] = {nodes_[node].figures.subtreeBytes, nodes_[node].figures.subtreeFiles};
      const NodeIndex first = node;
      node = NewNode(nodes_[first].parent, nodes_[first].name);
      AddToPath(first, record, subtreeLine);
    } else if (pathSums_.count(node)) {
      AddToPath(node, record, subtreeLine);
    }
    if (shortest_ == kNone || record.path.size() < shortestLength_) {
      shortest_ = node;
      shortestLength_ = record.path.size();
    }
    Node& n = nodes_[node];
    n.flags |= line;
    if (subtreeLine) {
      n.flags |= ReportModel::kReadSubtreeBytes;
      n.figures.subtreeBytes = record.bytes;
      n.figures.subtreeFiles = record.files;
      model_.NoteShownFigures(record.bytes, record.files);
    } else {
      AddSaturating(totalBytes_, record.bytes);
      AddSaturating(totalFiles_, record.files);
      n.figures.ownBytes = record.bytes;
      n.figures.ownFiles = record.files;
      if (record.kind == LineKind::Denied) n.flags |= ReportModel::kDenied;
      if (record.kind == LineKind::Compact) {
        n.flags |= ReportModel::kReadCompactLine;
        ++compactLines_;
      }
      if (record.hasSubtreeBytes) {
        n.flags |= ReportModel::kReadSubtreeBytes;
        n.figures.subtreeBytes = record.subtreeBytes;
      }
      model_.NoteShownFigures(record.bytes, record.files);
      ++ownLines_;
    }
    if (rows_.size() == ReportModel::kMaxDirectories) throw std::bad_alloc();
    rows_.push_back(subtreeLine ? LineRef::Subtree(node) : LineRef::Own(node));
    return Failure::None;
  }

  // Adds a record's subtree figures to the sums of its path (one that the report holds twice).
  void AddToPath(NodeIndex first, const Record& record, bool subtreeLine) {
    PathSums& sums = pathSums_[first];
    AddSaturating(sums.bytes, subtreeLine ? record.bytes : record.subtreeBytes);
    AddSaturating(sums.files, subtreeLine ? record.files : 0);
  }

  // "Mask #" slot "     Pattern : " mask padded to 10 "     Space (bytes) : " bytes.
  Failure TakeMaskLine(std::string_view line) {
    size_t slot = 0;
    std::string_view mask;
    std::uint64_t bytes = 0;
    if (!ParseMaskLine(line, slot, mask, bytes) || static_cast<int>(slot) <= lastMaskSlot_)
      return Refuse(kExpectedMaskLine);
    masks_[slot - 1] = std::string(mask);
    maskBytes_[slot - 1] = bytes;
    lastMaskSlot_ = static_cast<int>(slot);
    return Failure::None;
  }

  // ---- the tree of paths ----

  NodeIndex NewNode(NodeIndex parent, std::string_view name) {
    if (nodes_.size() == ReportModel::kMaxDirectories) throw std::bad_alloc();
    nodes_.push_back({name, parent, 0, {}});
    return static_cast<NodeIndex>(nodes_.size() - 1);
  }

  // The directory called name below parent, made when there is none yet.
  NodeIndex ChildOf(NodeIndex parent, std::string_view name) {
    return children_.FindOrAdd(parent, name, [&] { return NewNode(parent, name); });
  }

  // The directory of path (which ends in '/'): the names it shares with the previous record's
  // path are that path's directories.
  NodeIndex NodeFor(std::string_view path) {
    const size_t shared = static_cast<size_t>(
        std::mismatch(path.begin(), path.begin() + std::min(path.size(), previous_.size()),
                      previous_.begin())
            .first -
        path.begin());
    while (!steps_.empty() && steps_.back().end > shared) steps_.pop_back();
    NodeIndex node = steps_.empty() ? 0 : steps_.back().node;
    size_t at = steps_.empty() ? 0 : steps_.back().end;
    while (at < path.size()) {
      const size_t slash = path.find('/', at);
      node = ChildOf(node, path.substr(at, slash - at));
      at = slash + 1;
      steps_.push_back({node, at});
    }
    previous_.assign(path);
    return node;
  }

  // Puts the tree into the model, from the directory all records lie in (the deepest one that
  // every recorded path passes through) down, depth first.
  void BuildModel() {
    const size_t count = nodes_.size();
    // Each directory's subdirectories in the reverse order they were first named: in a file of
    // the unsorted layouts, which list directories in the reverse order a walk finished them,
    // that is the order the walk entered them in, so that the tree fed to a report again (as
    // ReportFileReader.h does) finishes them in the order they were walked.
    std::vector<NodeIndex> firstChild(count + 1, 0);
    for (size_t i = 1; i < count; ++i) ++firstChild[nodes_[i].parent + 1];
    for (size_t i = 0; i < count; ++i) firstChild[i + 1] += firstChild[i];
    std::vector<NodeIndex> children(count > 0 ? count - 1 : 0);
    {
      std::vector<NodeIndex> fill(firstChild.begin(), firstChild.end() - 1);
      for (size_t i = count; i-- > 1;)
        children[fill[nodes_[i].parent]++] = static_cast<NodeIndex>(i);
    }
    const auto childCount = [&](NodeIndex n) { return firstChild[n + 1] - firstChild[n]; };

    NodeIndex root = 0;
    std::string rootPath;
    while (nodes_[root].flags == 0 && childCount(root) == 1) {
      root = children[firstChild[root]];
      rootPath.append(nodes_[root].name).push_back('/');
    }

    ReportModel& model = model_;
    std::vector<DirectoryIndex> number(count, kNoDirectory);
    struct Open {
      NodeIndex node;
      NodeIndex nextChild;
    };
    std::vector<Open> open;
    number[root] = model.Enter(kNoDirectory, rootPath);
    open.push_back({root, firstChild[root]});
    while (!open.empty()) {
      Open& top = open.back();
      if (top.nextChild == firstChild[top.node + 1]) {
        const Node& node = nodes_[top.node];
        model.Finish(number[top.node], node.figures, node.flags);
        open.pop_back();
        continue;
      }
      const NodeIndex child = children[top.nextChild++];
      number[child] = model.Enter(number[top.node], nodes_[child].name);
      open.push_back({child, firstChild[child]});
    }
    for (LineRef& row : rows_) {
      const DirectoryIndex d = number[row.Directory()];
      row = row.IsSubtree() ? LineRef::Subtree(d) : LineRef::Own(d);
    }
  }

  struct Pending {
    Record record;
    std::uint64_t number = 0;
  };
  static constexpr size_t kPending = 8;

  std::string text_;
  // What the file holds: the model its lines make, its masks and sums.
  ReportModel model_{ReportModel::Origin::SavedReport};
  MaskTexts masks_;
  std::array<std::uint64_t, kMaskCount> maskBytes_{};
  FileCounting counting_;
  bool hasMaskSection_ = false;
  bool partial_ = false;  // the file starts with kPartialReportLine
  std::uint64_t totalFiles_ = 0;
  std::array<Pending, kPending> pending_;
  size_t pendingFirst_ = 0, pendingCount_ = 0;
  std::uint64_t failedLine_ = 0;  // the line a failure is reported at
  std::string_view reason_;       // and what was expected there
  Section section_ = Section::Records;
  bool previousEmpty_ = false;
  int lastMaskSlot_ = 0;

  std::vector<Node> nodes_;
  ChildIndex<NodeKeys> children_{NodeKeys{nodes_}};  // the directories by parent and name
  std::vector<LineRef> rows_;                        // by node
  std::vector<Twin> twins_;
  std::unordered_map<NodeIndex, PathSums> pathSums_;  // by the path's first directory
  std::string previous_;                              // the previous record's path
  std::vector<Step> steps_;
  NodeIndex shortest_ = kNone;
  size_t shortestLength_ = 0;
  std::uint64_t totalBytes_ = 0;
  std::uint64_t ownLines_ = 0;
  std::uint64_t compactLines_ = 0;
};

}  // namespace

ReportFileResult ParseSavedReport(std::string text) {
  return SavedReportParser(std::move(text)).Run();
}

}  // namespace mox
