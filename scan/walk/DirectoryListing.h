// Reading one directory: every entry but "." and "..". A file (anything that is not a
// directory: a symbolic link, a device, a pipe, a socket too) is stat'ed relative to the open
// directory without following symbolic links, for its size. A directory is known by the type
// the listing gives and is not stat'ed there: it is stat'ed once, when it is opened, which
// tells whether it is on the walk's file system (a directory on another one is neither entered
// nor counted). Entries that vanish between the listing and their stat are left out; a file
// that cannot be stat'ed for lack of permission makes the whole listing unreadable, since its
// size cannot be known.
//
// A listing keeps what the walk needs and no more: the name and inode of each subdirectory,
// and between them the files counted and summed (sizes and mask sums), so a directory of a
// million files takes a few bytes until the walk reaches it. Sizes are apparent or allocated
// bytes as the report's FileCounting says. When hard links count once, a file with several
// names is not summed there: it is kept apart, with its identity (device and inode), for the
// walk, which alone knows whether an earlier name has counted it already. Whichever thread
// reads a listing, the walk decides in its own depth-first order.
//
// Only when the walk is asked to hand over every file (an export) does a listing keep its
// files one by one as well: name, both sizes, identity, link count and whether it is a
// regular file, in listing order within their groups, packed (KeptFiles.h). Otherwise it keeps
// none of that, so an ordinary report costs nothing for it.
//
// A directory is read in pieces of a few thousand entries, each stat'ed and counted before the
// next is read, so reading a directory of a million files takes memory for a piece of it,
// beside what the listing keeps.
//
// Used by the walk (DirectoryScanner) on its own thread and by the listing prefetcher's
// helper threads; it keeps no state but buffers per thread, so both may read at once.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "scan/sinks/FileCounting.h"
#include "scan/sinks/MaskMatcher.h"
#include "scan/walk/ExcludedNames.h"
#include "scan/walk/KeptFiles.h"

namespace mox {

enum class ReadOutcome {
  Read,        // the directory is open, or its listing complete
  Unreadable,  // the directory cannot be opened or read (permission, I/O error)
  LeftOut,     // gone, no longer a directory, or on another file system: not part of the walk
};

// Runs work(begin, end) over pieces of [0, count), on other threads as well as the caller's,
// and returns once every piece is done.
using ParallelFor =
    std::function<void(size_t count, const std::function<void(size_t begin, size_t end)>& work)>;

// The files of one stretch of a listing, counted and summed.
struct FileGroup {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

// A file with several names, listed while hard links count once: who it is (its device and
// inode) and what it adds at the name it was listed under. A walk on a tree of hard-link
// snapshots carries one for nearly every name, so it is kept small.
struct LinkedFile {
  std::uint64_t inode = 0;
  std::uint64_t bytes = 0;    // apparent or allocated, as the listing counts
  std::uint32_t device = 0;   // as the kernel keeps it: a 12-bit major and a 20-bit minor
  std::uint8_t maskBits = 0;  // bit k set when mask k occurs in this name
};

// The device of a stat in the kernel's 32 bits (every device number the kernel gives fits).
std::uint32_t KernelDevice(dev_t device);

struct Subdirectory {
  std::uint64_t inode = 0;  // the inode the listing names
  std::uint32_t nameOffset = 0;
  std::uint32_t nameLength = 0;
};

// A directory as the walk needs it: its subdirectories in the order the directory returns
// them, and its files in groups: group i holds the files listed before subdirectory i (and
// after subdirectory i - 1), the last group those after the last subdirectory, so there is
// always one group more than subdirectories. The files with several names of a group are
// not in its sums but among its linked files (only while hard links count once). Packed in
// one block of memory, shared by the copies (which read it only).
class Listing {
 public:
  size_t SubdirectoryCount() const { return data_ ? Head().subdirectories : 0; }
  const Subdirectory& SubdirectoryAt(size_t index) const { return Subdirectories()[index]; }
  // The name, followed by a NUL byte in the block.
  std::string_view Name(const Subdirectory& subdirectory) const {
    return {Names() + subdirectory.nameOffset, subdirectory.nameLength};
  }
  const FileGroup& Group(size_t index) const { return Groups()[index]; }
  // The mask sums of group index; null when no mask is set.
  const MaskSums* GroupMasks(size_t index) const {
    return Head().masks
               ? &reinterpret_cast<const MaskSums*>(Groups() + Head().subdirectories + 1)[index]
               : nullptr;
  }
  // The files with several names listed in group index, in listing order.
  std::span<const LinkedFile> LinkedFiles(size_t index) const {
    if (!data_ || Head().linkedFiles == 0) return {};
    const std::uint32_t* starts = LinkedStarts();
    return {Linked() + starts[index], Linked() + starts[index + 1]};
  }
  // Every file, kept one by one in groups (KeptFiles::ForEachIn); null unless the listing was
  // read with keepFiles.
  const KeptFiles* Files() const { return kept_.get(); }
  // The memory the listing takes.
  size_t Footprint() const {
    return (data_ ? Head().words * sizeof(std::uint64_t) : 0) + (kept_ ? kept_->Footprint() : 0);
  }

 private:
  friend ReadOutcome ReadListing(int, const MaskMatcher&, const FileCounting&, Listing&,
                                 const ParallelFor*, bool, const ExcludedNames*);
  // The block: the header, the subdirectories, the groups, their mask sums (when a mask is
  // set), the linked files, where each group's first linked file stands (when there are any),
  // the names. The pieces of 8-byte words come before those of 4-byte words.
  struct Header {
    std::uint64_t words = 0;
    std::uint32_t subdirectories = 0;
    std::uint32_t masks = 0;
    std::uint32_t linkedFiles = 0;
  };
  const Header& Head() const { return *reinterpret_cast<const Header*>(data_.get()); }
  const Subdirectory* Subdirectories() const {
    return reinterpret_cast<const Subdirectory*>(data_.get() + sizeof(Header) / 8);
  }
  const FileGroup* Groups() const {
    return reinterpret_cast<const FileGroup*>(Subdirectories() + Head().subdirectories);
  }
  const LinkedFile* Linked() const {
    const size_t groups = Head().subdirectories + 1;
    return reinterpret_cast<const LinkedFile*>(
        reinterpret_cast<const std::byte*>(Groups()) +
        groups * (sizeof(FileGroup) + (Head().masks ? sizeof(MaskSums) : 0)));
  }
  // Group i's linked files are [starts[i], starts[i + 1]).
  const std::uint32_t* LinkedStarts() const {
    return reinterpret_cast<const std::uint32_t*>(Linked() + Head().linkedFiles);
  }
  const char* Names() const {
    return reinterpret_cast<const char*>(LinkedStarts() +
                                         (Head().linkedFiles == 0 ? 0 : Head().subdirectories + 2));
  }
  std::shared_ptr<const std::uint64_t[]> data_;
  std::shared_ptr<const KeptFiles> kept_;
};

struct OpenedDirectory {
  ReadOutcome outcome = ReadOutcome::LeftOut;
  int fd = -1;                   // open when outcome is Read
  std::uint64_t inode = 0;       // the opened directory's own inode
  std::uint64_t bytes = 0;       // and its own size (st_size), which grows with its entries
  bool otherFileSystem = false;  // LeftOut: the directory is on another file system
  int error = 0;                 // Unreadable: why (an errno)
};

// Opens the directory name names relative to dirFd (a path when dirFd is AT_FDCWD) for
// listing, never following a symbolic link in the last component, and checks that it is on
// device. With expectedInode set, a directory with another inode is refused (LeftOut): a
// path that no longer leads where the listing pointed. A directory of another file system
// (a mount point) is LeftOut with otherFileSystem set.
OpenedDirectory OpenDirectory(int dirFd, const char* name, dev_t device,
                              std::uint64_t expectedInode = 0);

// Opens the parent of the open directory fd through its "..", as OpenDirectory opens a
// subdirectory, refused (LeftOut) unless it is the directory of inode parentInode on device:
// where fd's directory was moved meanwhile, ".." leads elsewhere. So a walk that goes back up
// into a directory it closed on the way down opens it in one step at any depth.
OpenedDirectory OpenParentDirectory(int fd, dev_t device, std::uint64_t parentInode);

// Lists the open directory fd into out, its files counted as counting says, and with
// keepFiles kept one by one too. With parallel, a directory of many entries has them stat'ed
// in pieces through it. An entry whose name is excluded is left out (with keepFiles, kept
// by its name alone, marked excluded).
ReadOutcome ReadListing(int fd, const MaskMatcher& masks, const FileCounting& counting,
                        Listing& out, const ParallelFor* parallel = nullptr, bool keepFiles = false,
                        const ExcludedNames* excluded = nullptr);

}  // namespace mox
