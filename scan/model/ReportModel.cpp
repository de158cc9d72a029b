// The report model's storage; see ReportModel.h.
#include "scan/model/ReportModel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

// Name blocks grow from the first to the largest size, so a small model takes little.
constexpr size_t kFirstNameBlockSize = 4 << 10;
constexpr size_t kNameBlockSize = 256 << 10;

}  // namespace

// Bumps next_ through the current block; a text that does not fit starts a new one and leaves the
// old block's tail unused, so views handed out earlier stay valid.
std::string_view NameArena::Store(std::string_view text) {
  if (text.size() > left_) {
    // Sizes double from 4 KiB (4, 8, 16...) up to 256 KiB.
    const size_t grown =
        blocks_.empty() ? kFirstNameBlockSize : std::min(kNameBlockSize, 2 * lastBlockSize_);
    lastBlockSize_ = grown;
    // A text longer than that gets a block of its own length; lastBlockSize_ keeps the regular
    // size, so one long name does not inflate later blocks.
    const size_t size = std::max(grown, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
  }
  char* stored = next_;
  // Before the first block next_ is null, and memcpy must not be given null even for zero bytes.
  if (!text.empty()) std::memcpy(stored, text.data(), text.size());
  next_ += text.size();
  left_ -= text.size();
  return {stored, text.size()};
}

std::string_view ReportModel::EscapedName(DirectoryIndex index, std::string& scratch) const {
  scratch = EscapeControlBytes(Name(index));
  return scratch;
}

void ReportModel::AppendEscapedName(std::string& out, DirectoryIndex index) const {
  out.append(EscapeControlBytes(Name(index)));
}

DirectoryIndex ReportModel::Enter(DirectoryIndex parent, std::string_view name) {
  if (size_ == kMaxDirectories || name.size() > UINT32_MAX) throw std::bad_alloc();
  // With 16384 directories per block, number 16384 gives index 1 while one block exists, so a
  // second is added.
  if (blocks_.size() <= (size_ >> kBlockShift)) blocks_.emplace_back();
  // Stored before the record is added: if this throws, size_ and the records still agree.
  const std::string_view stored = names_.Store(name);
  Directory& directory = blocks_.back().emplace_back();
  directory.name = stored.data();
  directory.nameLength = static_cast<std::uint32_t>(stored.size());
  directory.parent = parent;
  // A walk's name is written with its control bytes escaped; a saved report's already is.
  if (origin_ == Origin::Walk && HasControlBytes(name)) directory.flags = kEscapedName;
  return size_++;
}

void ReportModel::Finish(DirectoryIndex index, const Figures& figures, std::uint8_t flags) {
  Directory& directory = Mutable(index);
  directory.ownBytes = figures.ownBytes;
  directory.ownFiles = figures.ownFiles;
  directory.subtreeBytes = figures.subtreeBytes;
  directory.subtreeFiles = figures.subtreeFiles;
  // Enter set kEscapedName; losing it here would show control bytes raw.
  directory.flags = static_cast<std::uint8_t>(flags | kFinished | (directory.flags & kEscapedName));
  // Everything below has been entered by now: if 3 holds 4 and 5, size_ is 6 and the range is 3 to
  // 5.
  directory.subtreeEnd = size_;
  if (origin_ == Origin::Walk) {
    NoteShownFigures(figures.ownBytes, figures.ownFiles);
    if (figures.subtreeBytes != figures.ownBytes)
      NoteShownFigures(figures.subtreeBytes, figures.subtreeFiles);
  }
}

void ReportModel::Enter(const DirectoryEntry& entry) {
  if (entry.index != size_) throw std::logic_error("directories entered out of order");
  Enter(entry.parent, entry.name);
}

void ReportModel::Finish(const DirectoryRecord& record) {
  Finish(record.index, {record.ownBytes, record.ownFiles, record.subtreeBytes, record.subtreeFiles},
         record.denied ? kDenied : 0);
}

// The two maxima are independent and may come from different lines.
void ReportModel::NoteShownFigures(std::uint64_t bytes, std::uint64_t files) {
  widestBytes_ = std::max(widestBytes_, bytes);
  widestFiles_ = std::max(widestFiles_, files);
}

void ReportModel::CloseUnfinished() {
  for (DirectoryIndex index = 0; index < size_; ++index) {
    Directory& d = Mutable(index);
    // kFinished stays unset, so LinesOf gives these directories no lines.
    if (!(d.flags & kFinished)) d.subtreeEnd = size_;
  }
}

}  // namespace mox
