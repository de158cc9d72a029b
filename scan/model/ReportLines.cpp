// Reading a report's lines in order; see ReportLines.h.
#include "scan/model/ReportLines.h"

#include <algorithm>

namespace mox {

std::string_view PathCursor::PathOf(DirectoryIndex directory) {
  // Climb from the directory to the first one on the current path (an ancestor of its last
  // directory), then go down again from there.
  climb_.clear();
  DirectoryIndex at = directory;
  while (at != kNoDirectory && (chain_.empty() || !model_->IsAncestorOrSelf(at, chain_.back()))) {
    climb_.push_back(at);
    at = model_->Parent(at);
  }
  if (at == kNoDirectory) {
    chain_.clear();
    ends_.clear();
    path_.clear();
  } else {
    // The path's directories are numbered in increasing order from the root down.
    const size_t keep =
        static_cast<size_t>(std::lower_bound(chain_.begin(), chain_.end(), at) - chain_.begin()) +
        1;
    chain_.resize(keep);
    ends_.resize(keep);
    path_.resize(ends_.back());
  }
  for (auto it = climb_.rbegin(); it != climb_.rend(); ++it) {
    model_->AppendShownName(path_, *it);
    // The root's name is its whole path; below it, each name is followed by '/'.
    if (!chain_.empty()) path_.push_back('/');
    chain_.push_back(*it);
    ends_.push_back(path_.size());
  }
  return path_;
}

void PathCursor::ReserveRememberedParents() {
  if (parents_.empty()) parents_.resize(kRememberedParents);
}

std::string_view PathCursor::PathOfRememberingParents(DirectoryIndex directory) {
  ReserveRememberedParents();
  const DirectoryIndex parent = model_->Parent(directory);
  if (parent == kNoDirectory) return PathOf(directory);
  RememberedParent& remembered = parents_[parent % kRememberedParents];
  if (remembered.directory == parent) {
    // The path is not kept as a chain of directories: the next call builds its own.
    chain_.clear();
    ends_.clear();
    path_.assign(remembered.path, remembered.length);
    model_->AppendShownName(path_, directory);
    path_.push_back('/');
    return path_;
  }
  const std::string_view path = PathOf(directory);
  // The parent is the directory before the last on the path.
  const size_t parentEnd = ends_[ends_.size() - 2];
  if (parentEnd <= kRememberedPathLength) {
    remembered.directory = parent;
    remembered.length = static_cast<std::uint32_t>(parentEnd);
    path_.copy(remembered.path, parentEnd);
  }
  return path;
}

std::string FileSystemPathOf(const ReportModel& model, DirectoryIndex directory) {
  std::vector<DirectoryIndex> chain;
  for (DirectoryIndex at = directory; at != kNoDirectory; at = model.Parent(at))
    chain.push_back(at);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path.append(model.Name(*it));
    // The root's name is its whole path; below it, each name is followed by '/'.
    if (it != chain.rbegin()) path.push_back('/');
  }
  return path;
}

void PathCursor::Reserve(size_t longestPath, size_t depth) {
  path_.reserve(longestPath);
  chain_.reserve(depth);
  ends_.reserve(depth);
  climb_.reserve(depth);
}

size_t ReportLines::ReserveForAllRows() {
  // The longest path and the greatest depth, in one pass down the model.
  std::vector<std::pair<DirectoryIndex, size_t>> open;  // a directory and its path's length
  size_t longest = 0, depth = 0;
  std::string scratch;
  for (DirectoryIndex d = 0; d < model_.Size(); ++d) {
    while (!open.empty() && !model_.IsAncestorOrSelf(open.back().first, d)) open.pop_back();
    const size_t length =
        (open.empty() ? 0 : open.back().second + 1) + model_.ShownName(d, scratch).size();
    open.emplace_back(d, length);
    longest = std::max(longest, length);
    depth = std::max(depth, open.size());
  }
  cursor_.Reserve(longest + 1, depth);
  if (UsesSizeLayout(displayMode_)) cursor_.ReserveRememberedParents();
  // Two paths, the figures' widest text and the fixed parts of any layout.
  constexpr size_t kFixedParts = 256;
  const size_t longestLine = 2 * std::max<size_t>(longest, 80) + kFixedParts;
  line_.text.reserve(longestLine);
  return longestLine;
}

const ReportLine& ReportLines::At(size_t row) {
  const LineRef line = rows_[row];
  FormatLine(displayMode_, FiguresOf(model_, line, displayMode_), cursor_.PathOf(line.Directory()),
             line_);
  return line_;
}

void ReportLines::AppendSavedRecord(size_t row, std::string& out) {
  const LineRef line = rows_[row];
  const DirectoryIndex directory = line.Directory();
  mox::AppendSavedRecord(out, FiguresOf(model_, line, displayMode_),
                         UsesSizeLayout(displayMode_) ? cursor_.PathOfRememberingParents(directory)
                                                      : cursor_.PathOf(directory));
}

}  // namespace mox
