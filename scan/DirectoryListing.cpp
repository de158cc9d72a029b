// Directory listing with getdents64 and fstatat; see DirectoryListing.h.
#include "DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace mox {
namespace {

// The record the kernel's getdents64 fills in.
struct KernelDirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

constexpr size_t kListingBufferSize = 64 * 1024;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

int OpenDirectoryAt(int dirFd, const char* name) {
  int fd;
  do {
    fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ReadOutcome ClassifyOpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return ReadOutcome::Vanished;
    default:
      return ReadOutcome::Unreadable;
  }
}

bool IsDirectory(int fd, dev_t device, std::uint64_t inode) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device &&
         static_cast<std::uint64_t>(st.st_ino) == inode;
}

ReadOutcome ReadListing(int fd, dev_t device, const MaskMatcher& masks, Listing& out) {
  out.entries.clear();
  out.names.clear();
  thread_local std::vector<char> buffer(kListingBufferSize);
  for (;;) {
    const ssize_t got = getdents64(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return ReadOutcome::Unreadable;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* d = reinterpret_cast<const KernelDirent64*>(buffer.data() + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (IsDotOrDotDot(name)) continue;
      struct stat st;
      if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;  // vanished since the listing
        return ReadOutcome::Unreadable;
      }
      const size_t length = std::strlen(name);
      ListingEntry entry;
      entry.nameOffset = static_cast<std::uint32_t>(out.names.size());
      entry.nameLength = static_cast<std::uint16_t>(length);
      if (S_ISDIR(st.st_mode)) {
        if (st.st_dev != device) continue;  // another file system: not part of this walk
        entry.isDirectory = true;
        entry.inode = static_cast<std::uint64_t>(st.st_ino);
      } else {
        entry.size = static_cast<std::uint64_t>(st.st_size);
        entry.maskBits = masks.Match(std::string_view(name, length));
      }
      out.names.append(name, length);
      out.entries.push_back(entry);
    }
  }
  return ReadOutcome::Read;
}

}  // namespace mox
