// A report as data: the tree of its directories, each holding its own name, its parent and its
// figures, numbered in depth-first order (a directory before the directories below it, which
// take the numbers that follow its own). Nothing holds a path: a path is its directories'
// names joined (ReportLines.h builds it when a line is shown), so memory is linear in the
// number of directories and the bytes of their names, whatever the depth.
//
// A model is built in that order: Enter each directory (its parent entered before it), then
// Finish it once everything below it is finished. The walk builds one through Report (the
// entries and records of ReportSink.h); the saved-report reader builds one from a file
// (SavedReportReader.h). Their names differ in one respect: the walk's are bytes as listed, which
// the layout escapes when it writes them (EscapeControlBytes), while a file's are already written
// that way.
//
// Storage comes in blocks, of which only the last one grows, so a growing model never copies
// more than a block and its peak memory is about what it holds. Running out of memory throws
// std::bad_alloc, as does a model asked to hold more than kMaxDirectories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/sinks/ReportSink.h"

namespace mox {

// The bytes of names, kept in blocks that never move.
class NameArena {
 public:
  std::string_view Store(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t lastBlockSize_ = 0;
};

class ReportModel {
 public:
  // Where the names come from.
  enum class Origin : std::uint8_t {
    Walk,        // bytes as listed
    SavedReport  // as a saved report writes them: control bytes already escaped
  };

  enum Flag : std::uint8_t {
    kFinished = 1,  // the figures are set
    kDenied = 2,    // the directory could not be read
    // A directory read back from a saved report holds the lines the file held for it:
    kReadOwnLine = 4,        // a directory, denied or compact line
    kReadCompactLine = 8,    // ... in the compact layout
    kReadSubtreeLine = 16,   // a subtree line
    kReadSubtreeBytes = 32,  // subtree bytes are known (a subtree line or a long compact line)
    kEscapedName = 64        // a walk's name with bytes that lines write escaped
  };

  struct Directory {
    const char* name = nullptr;
    std::uint32_t nameLength = 0;
    DirectoryIndex parent = kNoDirectory;
    // One past the last directory below it; kNoDirectory while it is not finished.
    DirectoryIndex subtreeEnd = kNoDirectory;
    std::uint8_t flags = 0;
    std::uint64_t ownBytes = 0;
    std::uint64_t ownFiles = 0;
    std::uint64_t subtreeBytes = 0;
    std::uint64_t subtreeFiles = 0;
  };

  struct Figures {
    std::uint64_t ownBytes = 0;
    std::uint64_t ownFiles = 0;
    std::uint64_t subtreeBytes = 0;
    std::uint64_t subtreeFiles = 0;
  };

  // A line reference packs a directory's number with one bit (ReportOrder.h).
  static constexpr DirectoryIndex kMaxDirectories = DirectoryIndex{1} << 31;

  explicit ReportModel(Origin origin = Origin::Walk) : origin_(origin) {}
  ReportModel(ReportModel&&) = default;
  ReportModel& operator=(ReportModel&&) = default;

  Origin NameOrigin() const { return origin_; }
  DirectoryIndex Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  const Directory& At(DirectoryIndex index) const {
    return blocks_[index >> kBlockShift][index & kBlockMask];
  }
  std::string_view Name(DirectoryIndex index) const {
    const Directory& d = At(index);
    return {d.name, d.nameLength};
  }
  DirectoryIndex Parent(DirectoryIndex index) const { return At(index).parent; }
  // True when ancestor is index itself or one of the directories above it.
  bool IsAncestorOrSelf(DirectoryIndex ancestor, DirectoryIndex index) const {
    return ancestor <= index && index < At(ancestor).subtreeEnd;
  }
  // The first directory directly below index (the next one entered), or kNoDirectory. Only for
  // finished directories.
  DirectoryIndex FirstChild(DirectoryIndex index) const {
    return index + 1 < At(index).subtreeEnd && index + 1 < size_ ? index + 1 : kNoDirectory;
  }

  // The name as lines show it: escaped when it came from the walk and holds control bytes
  // (then kept in scratch).
  std::string_view ShownName(DirectoryIndex index, std::string& scratch) const {
    if (!(At(index).flags & kEscapedName)) return Name(index);
    return EscapedName(index, scratch);
  }
  void AppendShownName(std::string& out, DirectoryIndex index) const {
    if (!(At(index).flags & kEscapedName))
      out.append(Name(index));
    else
      AppendEscapedName(out, index);
  }

  // The largest figures any path-, size- or unsorted-layout line of the report shows: its
  // directory lines' own figures and its subtree lines' (where the subdirectories hold bytes).
  std::uint64_t WidestBytes() const { return widestBytes_; }
  std::uint64_t WidestFiles() const { return widestFiles_; }

  // ---- building, in depth-first order ----
  // Enters a directory below parent (kNoDirectory for the root, which comes first); returns
  // its number, which is Size() before the call.
  DirectoryIndex Enter(DirectoryIndex parent, std::string_view name);
  // Sets a directory's figures once everything below it is finished. flags adds to
  // kFinished (kDenied, or the kRead... flags of a saved report).
  void Finish(DirectoryIndex index, const Figures& figures, std::uint8_t flags);
  // The walk's entries and records (ReportSink.h), in the order the walk hands them over.
  void Enter(const DirectoryEntry& entry);
  void Finish(const DirectoryRecord& record);
  // A saved report's lines show what they hold (widening the columns to it).
  void NoteShownFigures(std::uint64_t bytes, std::uint64_t files);
  // A walk that stopped leaves the directories it was in unfinished: they get no lines, and
  // everything entered after each is below it, so the model can be ordered as a finished one.
  void CloseUnfinished();

 private:
  std::string_view EscapedName(DirectoryIndex index, std::string& scratch) const;
  void AppendEscapedName(std::string& out, DirectoryIndex index) const;

  static constexpr unsigned kBlockShift = 14;
  static constexpr DirectoryIndex kBlockSize = DirectoryIndex{1} << kBlockShift;
  static constexpr DirectoryIndex kBlockMask = kBlockSize - 1;

  Directory& Mutable(DirectoryIndex index) {
    return blocks_[index >> kBlockShift][index & kBlockMask];
  }

  Origin origin_;
  DirectoryIndex size_ = 0;
  // Full blocks never move; only the last one grows (by doubling, up to kBlockSize).
  std::vector<std::vector<Directory>> blocks_;
  NameArena names_;
  std::uint64_t widestBytes_ = 0;
  std::uint64_t widestFiles_ = 0;
};

}  // namespace mox
