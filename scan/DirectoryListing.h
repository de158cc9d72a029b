// Reading one directory: every entry but "." and "..", each stat'ed relative to the open
// directory without following symbolic links. A directory on another file system than the
// walk's is left out (it is neither entered nor counted); a symbolic link, a device, a pipe
// or a socket counts as a file of its own size. Entries that vanish between the listing and
// their stat are left out; an entry that cannot be stat'ed for lack of permission makes the
// whole listing unreadable, since its sizes cannot be known.
//
// Used by the walk (DirectoryScanner) on its own thread and by the listing prefetcher's
// helper threads; it keeps no state, so both may read at once.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

// Which of up to five mask texts occur in a file name (exact, case-sensitive substring).
class MaskMatcher {
 public:
  MaskMatcher() = default;
  explicit MaskMatcher(const std::array<std::string, 5>& masks) : masks_(masks) {}
  std::uint8_t Match(std::string_view name) const {
    std::uint8_t bits = 0;
    for (size_t k = 0; k < masks_.size(); ++k)
      if (!masks_[k].empty() && name.find(masks_[k]) != std::string_view::npos)
        bits |= static_cast<std::uint8_t>(1u << k);
    return bits;
  }

 private:
  std::array<std::string, 5> masks_;
};

struct ListingEntry {
  std::uint64_t size = 0;   // files: size in bytes
  std::uint64_t inode = 0;  // directories: inode number, to recognise it again when opened
  std::uint32_t nameOffset = 0;
  std::uint16_t nameLength = 0;
  bool isDirectory = false;   // a directory on the walk's file system
  std::uint8_t maskBits = 0;  // files: bit k set when mask k occurs in the name
};

struct Listing {
  std::vector<ListingEntry> entries;  // in the order the directory returns them
  std::string names;                  // every entry's name, back to back

  std::string_view Name(const ListingEntry& entry) const {
    return std::string_view(names).substr(entry.nameOffset, entry.nameLength);
  }
};

enum class ReadOutcome {
  Read,        // the listing is complete
  Unreadable,  // the directory cannot be opened or read (permission, I/O error)
  Vanished,    // the directory is gone or is no longer a directory
};

// Opens a directory for listing relative to dirFd (or by path with AT_FDCWD), never
// following a symbolic link in the last component.
int OpenDirectoryAt(int dirFd, const char* name);

// What a failed open means for the walk.
ReadOutcome ClassifyOpenError(int error);

// True when fd is the directory (device, inode) the parent's listing named.
bool IsDirectory(int fd, dev_t device, std::uint64_t inode);

// Lists the open directory fd into out (cleared first). Only directories on device are
// marked as directories to enter.
ReadOutcome ReadListing(int fd, dev_t device, const MaskMatcher& masks, Listing& out);

}  // namespace mox
