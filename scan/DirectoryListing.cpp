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
constexpr size_t kKeptScratchEntries = 4096;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsGone(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

}  // namespace

OpenedDirectory OpenDirectory(int dirFd, const char* name, dev_t device,
                              std::uint64_t expectedInode) {
  OpenedDirectory opened;
  int fd;
  do {
    fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd < 0) {
    const int error = errno;
    if (IsGone(error)) return opened;
    // A directory of another file system is left out even when it cannot be opened.
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        st.st_dev != device)
      return opened;
    opened.outcome = ReadOutcome::Unreadable;
    return opened;
  }
  if (fstat(fd, &st) != 0 || st.st_dev != device ||
      (expectedInode != 0 && static_cast<std::uint64_t>(st.st_ino) != expectedInode)) {
    close(fd);
    return opened;
  }
  opened.outcome = ReadOutcome::Read;
  opened.fd = fd;
  opened.inode = static_cast<std::uint64_t>(st.st_ino);
  return opened;
}

ReadOutcome ReadListing(int fd, const MaskMatcher& masks, Listing& out) {
  // Read into buffers the thread keeps, then packed into one block of the exact size.
  thread_local std::vector<char> buffer(kListingBufferSize);
  thread_local std::vector<Subdirectory> subdirectories;
  thread_local std::vector<FileGroup> groups;
  thread_local std::vector<MaskSums> groupMasks;
  thread_local std::string names;
  subdirectories.clear();
  groups.assign(1, FileGroup{});
  groupMasks.assign(masks.Any() ? 1 : 0, MaskSums{});
  names.clear();
  bool searched = false;  // an entry has been stat'ed: the directory may be searched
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
      const size_t length = std::strlen(name);
      bool isDirectory = d->d_type == DT_DIR;
      struct stat st;
      if (!isDirectory) {
        if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
          if (errno == ENOENT) continue;  // vanished since the listing
          return ReadOutcome::Unreadable;
        }
        // Only a file system that gives no types in its listings gets here with a directory.
        isDirectory = S_ISDIR(st.st_mode);
        searched = true;
      }
      if (isDirectory) {
        Subdirectory& subdirectory = subdirectories.emplace_back();
        subdirectory.inode = d->d_ino;
        subdirectory.nameOffset = static_cast<std::uint32_t>(names.size());
        subdirectory.nameLength = static_cast<std::uint32_t>(length);
        names.append(name, length + 1);  // with its NUL byte
        groups.emplace_back();
        if (masks.Any()) groupMasks.emplace_back();
        continue;
      }
      const auto size = static_cast<std::uint64_t>(st.st_size);
      FileGroup& group = groups.back();
      ++group.files;
      group.bytes += size;
      if (masks.Any()) masks.Add(std::string_view(name, length), size, groupMasks.back());
    }
  }

  // A directory that may be listed but not searched is unreadable, as when it holds files:
  // none of its entries could be stat'ed.
  for (size_t i = 0; !searched && i < subdirectories.size(); ++i) {
    struct stat st;
    if (fstatat(fd, names.data() + subdirectories[i].nameOffset, &st, AT_SYMLINK_NOFOLLOW) == 0)
      searched = true;
    else if (errno != ENOENT)
      return ReadOutcome::Unreadable;
  }

  constexpr size_t kWord = sizeof(std::uint64_t);
  const size_t subdirectoryBytes = subdirectories.size() * sizeof(Subdirectory);
  const size_t groupBytes = groups.size() * sizeof(FileGroup);
  const size_t maskBytes = groupMasks.size() * sizeof(MaskSums);
  const size_t words = (sizeof(Listing::Header) + subdirectoryBytes + groupBytes + maskBytes +
                        names.size() + kWord - 1) /
                       kWord;
  auto data = std::make_shared<std::uint64_t[]>(words);
  auto* bytes = reinterpret_cast<std::byte*>(data.get());
  Listing::Header header;
  header.words = words;
  header.subdirectories = static_cast<std::uint32_t>(subdirectories.size());
  header.masks = masks.Any() ? 1 : 0;
  // Each piece in turn (an empty one may have no storage at all).
  const auto put = [&bytes](const void* from, size_t size) {
    if (size == 0) return;
    std::memcpy(bytes, from, size);
    bytes += size;
  };
  put(&header, sizeof header);
  put(subdirectories.data(), subdirectoryBytes);
  put(groups.data(), groupBytes);
  put(groupMasks.data(), maskBytes);
  put(names.data(), names.size());
  out.data_ = std::move(data);
  // A huge directory's buffers are not kept.
  if (subdirectories.capacity() > kKeptScratchEntries) {
    std::vector<Subdirectory>().swap(subdirectories);
    std::vector<FileGroup>().swap(groups);
    std::vector<MaskSums>().swap(groupMasks);
    std::string().swap(names);
  }
  return ReadOutcome::Read;
}

}  // namespace mox
