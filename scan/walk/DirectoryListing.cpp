// Directory listing with getdents64 and fstatat; see DirectoryListing.h.
#include "scan/walk/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scan/sinks/ByteSums.h"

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
// Entries read, stat'ed and counted at a time.
constexpr size_t kPieceEntries = 4096;
// Buffers grown past this many entries by a huge directory are given back after it.
constexpr size_t kKeptScratchEntries = 4096;
// Directories with at least this many entries are stat'ed in pieces on several threads.
constexpr size_t kParallelStatEntries = 1024;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsGone(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

}  // namespace

std::uint32_t KernelDevice(dev_t device) {
  return static_cast<std::uint32_t>(major(device) << 20 | minor(device));
}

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
        st.st_dev != device) {
      opened.otherFileSystem = true;
      return opened;
    }
    opened.outcome = ReadOutcome::Unreadable;
    opened.error = error;
    return opened;
  }
  if (fstat(fd, &st) != 0 || st.st_dev != device ||
      (expectedInode != 0 && static_cast<std::uint64_t>(st.st_ino) != expectedInode)) {
    opened.otherFileSystem = st.st_dev != device;
    close(fd);
    return opened;
  }
  opened.outcome = ReadOutcome::Read;
  opened.fd = fd;
  opened.inode = static_cast<std::uint64_t>(st.st_ino);
  opened.bytes = static_cast<std::uint64_t>(st.st_size);
  return opened;
}

OpenedDirectory OpenParentDirectory(int fd, dev_t device, std::uint64_t parentInode) {
  return OpenDirectory(fd, "..", device, parentInode);
}

ReadOutcome ReadListing(int fd, const MaskMatcher& masks, const FileCounting& counting,
                        Listing& out, const ParallelFor* parallel, bool keepFiles,
                        const ExcludedNames* excluded) {
  // The entries are read a piece at a time: a piece is stat'ed (in pieces on several threads
  // when it is large), then counted in its order; at the end what is counted is packed into
  // one block of the exact size. Every buffer on the way is the thread's own and kept for the
  // next directory.
  struct Entry {
    std::uint64_t inode;  // the listing's; a file's from its stat
    std::uint64_t bytes;  // apparent or allocated, as counting says
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
    unsigned char type;     // the listing's type
    std::uint8_t maskBits;  // files: bit k set when mask k occurs in the name
    std::uint8_t kind;      // what the stat found
    union {
      std::uint32_t device;  // files (KernelDevice)
      int error;             // kind Unreadable: why
    };
  };
  // IsLinkedFile: a file with several names, while hard links count once. Excluded: a name
  // that matches an excluded pattern, kept (by its name only) for a listing that keeps files.
  enum Kind : std::uint8_t {
    IsFile,
    IsLinkedFile,
    IsDirectory,
    Gone,
    Unreadable,
    NotStated,
    Excluded
  };
  // What a file kept one by one holds beyond an entry (only with keepFiles), by entry.
  struct KeptStat {
    std::uint64_t apparentBytes;
    std::uint64_t allocatedBytes;
    std::uint64_t device;
    std::uint32_t links;
    bool regular;
  };
  thread_local std::vector<char> buffer(kListingBufferSize);
  thread_local std::vector<Entry> threadEntries;
  thread_local std::string threadNames;
  thread_local std::vector<KeptStat> threadKeptStats;
  // The pieces may run on other threads: they must reach this thread's buffers, not their own.
  std::vector<Entry>& entries = threadEntries;
  std::string& allNames = threadNames;
  std::vector<KeptStat>& keptStats = threadKeptStats;
  thread_local std::vector<Subdirectory> subdirectories;
  thread_local std::vector<FileGroup> groups;
  thread_local std::vector<MaskSums> groupMasks;
  thread_local std::vector<LinkedFile> linked;
  thread_local std::vector<std::uint32_t> linkedStarts;
  thread_local std::string names;
  subdirectories.clear();
  groups.assign(1, FileGroup{});
  groupMasks.assign(masks.Any() ? 1 : 0, MaskSums{});
  linked.clear();
  linkedStarts.clear();  // made when the first linked file comes: most listings have none
  names.clear();
  std::shared_ptr<KeptFiles> kept = keepFiles ? std::make_shared<KeptFiles>() : nullptr;
  bool searched = false;  // an entry has been stat'ed: the directory may be searched

  // Every entry but a directory is stat'ed, for its size: a symbolic link, a device, a pipe
  // or a socket counts as a file of its own size.
  const auto stat = [&entries, &allNames, &keptStats, fd, &masks, counting, keepFiles](size_t begin,
                                                                                       size_t end) {
    for (size_t i = begin; i < end; ++i) {
      Entry& entry = entries[i];
      if (entry.kind == IsDirectory || entry.kind == Excluded) continue;
      const char* name = allNames.data() + entry.nameOffset;
      struct stat st;
      if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.error = errno;
        entry.kind = entry.error == ENOENT ? Gone : Unreadable;  // gone: since the listing
        continue;
      }
      // Only a file system that gives no types in its listings gets here with a directory.
      if (S_ISDIR(st.st_mode)) {
        entry.kind = IsDirectory;
        entry.type = DT_UNKNOWN;  // stat'ed: the directory may be searched
        continue;
      }
      entry.inode = static_cast<std::uint64_t>(st.st_ino);
      entry.bytes = counting.BytesOf(static_cast<std::uint64_t>(st.st_size),
                                     static_cast<std::uint64_t>(st.st_blocks) * 512);
      entry.device = KernelDevice(st.st_dev);
      entry.kind = counting.ByIdentity(st.st_nlink) ? IsLinkedFile : IsFile;
      entry.maskBits = masks.Match(std::string_view(name, entry.nameLength));
      if (keepFiles)
        keptStats[i] = {
            static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_blocks) * 512,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint32_t>(std::min<std::uint64_t>(st.st_nlink, UINT32_MAX)),
            S_ISREG(st.st_mode)};
    }
  };
  // Counts a piece's entries in their order.
  const auto count = [&]() -> ReadOutcome {
    for (size_t at = 0; at < entries.size(); ++at) {
      const Entry& entry = entries[at];
      const std::string_view name(allNames.data() + entry.nameOffset, entry.nameLength);
      switch (entry.kind) {
        case Unreadable:  // a size that cannot be known makes the whole listing unreadable
          errno = entry.error;
          return ReadOutcome::Unreadable;
        case Gone:
          continue;
        case Excluded:
          kept->AddExcluded(name);
          continue;
        case IsDirectory: {
          searched = searched || entry.type != DT_DIR;
          Subdirectory& subdirectory = subdirectories.emplace_back();
          subdirectory.inode = entry.inode;
          subdirectory.nameOffset = static_cast<std::uint32_t>(names.size());
          subdirectory.nameLength = entry.nameLength;
          names.append(name).push_back('\0');
          groups.emplace_back();
          if (masks.Any()) groupMasks.emplace_back();
          if (!linked.empty()) linkedStarts.push_back(static_cast<std::uint32_t>(linked.size()));
          if (kept) kept->StartGroup();
          continue;
        }
        default:
          break;
      }
      searched = true;
      if (kept) {
        const KeptStat& stat = keptStats[at];
        kept->Add({name, stat.apparentBytes, stat.allocatedBytes, entry.inode, stat.device,
                   stat.links, stat.regular});
      }
      if (entry.kind == IsLinkedFile) {
        if (linked.empty()) linkedStarts.assign(groups.size(), 0);
        linked.push_back({entry.inode, entry.bytes, entry.device, entry.maskBits});
        continue;
      }
      FileGroup& group = groups.back();
      ++group.files;
      AddSaturating(group.bytes, entry.bytes);
      for (size_t k = 0; entry.maskBits >> k; ++k)
        if (entry.maskBits & (1u << k)) AddSaturating(groupMasks.back()[k], entry.bytes);
    }
    return ReadOutcome::Read;
  };

  for (bool end = false; !end;) {
    entries.clear();
    allNames.clear();
    while (entries.size() < kPieceEntries) {
      const ssize_t got = getdents64(fd, buffer.data(), buffer.size());
      if (got == 0) {
        end = true;
        break;
      }
      if (got < 0) {
        if (errno == EINTR) continue;
        return ReadOutcome::Unreadable;
      }
      for (ssize_t at = 0; at < got;) {
        const auto* d = reinterpret_cast<const KernelDirent64*>(buffer.data() + at);
        at += d->d_reclen;
        const char* name = d->d_name;
        if (IsDotOrDotDot(name)) continue;
        const bool left = excluded != nullptr && excluded->Matches(name);
        if (left && !keepFiles) continue;
        const size_t length = std::strlen(name);
        Entry& entry = entries.emplace_back();
        entry.inode = d->d_ino;
        entry.bytes = 0;
        entry.nameOffset = static_cast<std::uint32_t>(allNames.size());
        entry.nameLength = static_cast<std::uint32_t>(length);
        entry.type = d->d_type;
        entry.maskBits = 0;
        entry.kind = left ? Excluded : d->d_type == DT_DIR ? IsDirectory : NotStated;
        entry.device = 0;
        allNames.append(name, length + 1);  // with its NUL byte
      }
    }
    if (keepFiles) keptStats.resize(entries.size());
    if (parallel != nullptr && entries.size() >= kParallelStatEntries)
      (*parallel)(entries.size(), stat);
    else
      stat(0, entries.size());
    if (count() != ReadOutcome::Read) return ReadOutcome::Unreadable;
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
  // Where each group's linked files begin, and where the last one's end.
  if (!linked.empty()) linkedStarts.push_back(static_cast<std::uint32_t>(linked.size()));
  const size_t linkedBytes = linked.size() * sizeof(LinkedFile);
  const size_t startBytes = linked.empty() ? 0 : linkedStarts.size() * sizeof(std::uint32_t);
  const size_t words = (sizeof(Listing::Header) + subdirectoryBytes + groupBytes + maskBytes +
                        linkedBytes + startBytes + names.size() + kWord - 1) /
                       kWord;
  auto data = std::make_shared<std::uint64_t[]>(words);
  auto* bytes = reinterpret_cast<std::byte*>(data.get());
  Listing::Header header;
  header.words = words;
  header.subdirectories = static_cast<std::uint32_t>(subdirectories.size());
  header.masks = masks.Any() ? 1 : 0;
  header.linkedFiles = static_cast<std::uint32_t>(linked.size());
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
  put(linked.data(), linkedBytes);
  put(linkedStarts.data(), startBytes);
  put(names.data(), names.size());
  out.data_ = std::move(data);
  out.kept_ = std::move(kept);
  // A huge directory's buffers are not kept.
  if (subdirectories.capacity() > kKeptScratchEntries || linked.capacity() > kKeptScratchEntries) {
    std::vector<Subdirectory>().swap(subdirectories);
    std::vector<FileGroup>().swap(groups);
    std::vector<MaskSums>().swap(groupMasks);
    std::vector<LinkedFile>().swap(linked);
    std::vector<std::uint32_t>().swap(linkedStarts);
    std::string().swap(names);
  }
  return ReadOutcome::Read;
}

}  // namespace mox
