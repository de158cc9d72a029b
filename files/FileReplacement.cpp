// The steps of ReplaceFile; see FileReplacement.h.
#include "files/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "files/Descriptor.h"
#include "files/FileAttributes.h"
#include "files/LinkResolution.h"
#include "files/SaveInterruption.h"

namespace mox::files {
namespace {

// A temporary name is ".<target>.moxtally-" and six letters or digits: a name of its own, so
// that no file of another program (rsync's ".<target>.Ab12Cd") is ever taken for one.
constexpr std::string_view kTemporaryMark = ".moxtally-";
constexpr std::size_t kTemporaryTail = 6;
// So much of the target's name goes into a temporary name, which must fit in 255 bytes.
constexpr std::size_t kNameInTemporary = 255 - 1 - kTemporaryMark.size() - kTemporaryTail;

ReplaceResult Unwritten(ReplaceResult::Reason reason, int error, std::string refused = {}) {
  ReplaceResult result;
  result.reason = reason;
  result.error = error;
  result.refused = std::move(refused);
  return result;
}

ReplaceResult Failed(int error) {
  if (error == 0) return {};
  return Unwritten(ReplaceResult::Reason::Failed, error);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Runs produce into fd; 0 or the errno of the failed write.
int Produce(int fd, const Producer& produce) {
  int error = 0;
  const bool ok = produce([&](std::string_view piece) { return WriteAll(fd, piece, error); });
  if (ok) return 0;
  return error != 0 ? error : EIO;
}

// Runs produce into a fresh temporary file, starting the write-back of every few megabytes
// as it goes: the final fsync then has little left to do. It cannot be interrupted, and a
// large report would otherwise spend a long time in it.
int ProduceWritingBehind(int fd, const Producer& produce) {
  constexpr std::uint64_t kWriteBehind = 8 << 20;
  int error = 0;
  std::uint64_t written = 0, started = 0;
  const bool ok = produce([&](std::string_view piece) {
    if (!WriteAll(fd, piece, error)) return false;
    written += piece.size();
    if (written - started >= kWriteBehind) {
      // Only a hint: a file system without it writes back later, as ever.
      ::sync_file_range(fd, static_cast<off_t>(started), static_cast<off_t>(written - started),
                        SYNC_FILE_RANGE_WRITE);
      started = written;
    }
    return true;
  });
  if (ok) return 0;
  return error != 0 ? error : EIO;
}

bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTemporaryTail || !entry.starts_with(prefix)) return false;
  for (char c : entry.substr(prefix.size())) {
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alphanumeric) return false;
  }
  return true;
}

// Removes the temporary files of this target that no save holds any more: ours (same
// owner), regular, and not locked.
void RemoveStaleTemporaries(int folder, std::string_view prefix) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* listing = ::fdopendir(listed);
  if (listing == nullptr) {
    ::close(listed);
    return;
  }
  const int folderFd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryOf(entry->d_name, prefix)) continue;
    Descriptor fd(::openat(folderFd, entry->d_name,
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    // Still the file that was locked under that name.
    struct stat named {};
    if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

mode_t Umask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// The object resolved opened again with flags, through its own descriptor, so that it is the
// very object that was judged. Without /proc it is opened by its name in its folder and must
// be the same file (EAGAIN otherwise).
int Reopen(const ResolvedName& resolved, int flags) {
  flags |= O_NOCTTY | O_CLOEXEC;
  int fd = ::open(DescriptorPath(resolved.object.Get()).c_str(), flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::openat(resolved.folder.Get(), resolved.name.c_str(), flags | O_NOFOLLOW);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_dev != resolved.objectStatus.st_dev ||
                  st.st_ino != resolved.objectStatus.st_ino)) {
    ::close(fd);
    errno = EAGAIN;
    return -1;
  }
  return fd;
}

// A device, pipe, socket or terminal is written to as it is. A FIFO is opened as a shell
// opens it, waiting for its reader; anything else without waiting (a modem's carrier).
int WriteStraightTo(const ResolvedName& resolved, const Producer& produce) {
  const bool fifo = S_ISFIFO(resolved.objectStatus.st_mode);
  Descriptor fd(Reopen(resolved, O_WRONLY | (fifo ? 0 : O_NONBLOCK)));
  if (!fd.Valid()) return errno;
  if (!fifo && ::fcntl(fd.Get(), F_SETFL, 0) != 0) return errno;
  return Produce(fd.Get(), produce);
}

// The number of bytes produce hands over, none of them written.
std::uint64_t MeasureLength(const Producer& produce) {
  std::uint64_t length = 0;
  produce([&](std::string_view piece) {
    length += piece.size();
    return true;
  });
  return length;
}

// The folder of temporary files: $TMPDIR, else /tmp.
std::string TemporaryFolder() {
  const char* base = ::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// An unnamed file in folder, gone when it is closed (or the process ends).
int OpenSpool(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/.moxtally-spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Runs produce once into an unnamed file of the temporary folder, spool, which then holds
// length bytes.
ReplaceResult Spool(const Producer& produce, Descriptor& spool, std::uint64_t& length) {
  const std::string folder = TemporaryFolder();
  spool.Reset(OpenSpool(folder));
  if (!spool.Valid()) return Unwritten(ReplaceResult::Reason::SpoolFailed, errno, folder);
  if (const int error = Produce(spool.Get(), produce)) return Failed(error);
  const off_t end = ::lseek(spool.Get(), 0, SEEK_CUR);
  if (end < 0) return Failed(errno);
  length = static_cast<std::uint64_t>(end);
  return {};
}

// Hands the first length bytes of spool over in pieces.
bool CopySpool(int spool, std::uint64_t length, const WriteSink& write) {
  std::unique_ptr<char[]> buffer(new char[1 << 20]);
  for (std::uint64_t at = 0; at < length;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(1 << 20, length - at));
    const ssize_t got = ::pread(spool, buffer.get(), want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!write(std::string_view(buffer.get(), static_cast<std::size_t>(got)))) return false;
    at += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Writes the length bytes produce gives over the file's old bytes, for a folder where no
// temporary file may be made. Room for the new length is reserved first (fallocate, which also
// fills any holes), so a full disk or a quota refuses the write while the old file is whole; a
// file system that cannot reserve refuses it too, as it could not tell. Only then is the file
// written, cut to its new length and synced. posix_fallocate would not do: where the file
// system cannot reserve, glibc writes a byte into every block instead, which proves nothing on
// copy-on-write or network file systems and touches the old file.
ReplaceResult WriteInPlaceOfLength(const ResolvedName& target, const Producer& produce,
                                   std::uint64_t length) {
  // Once the old bytes change there is no way back: an interrupt waits for the end.
  CommitSection commit(true);
  Descriptor fd(Reopen(target, O_WRONLY));
  if (!fd.Valid()) return Failed(errno);
  struct stat before {};
  if (::fstat(fd.Get(), &before) != 0) return Failed(errno);
  if (length > 0 && ::fallocate(fd.Get(), 0, 0, static_cast<off_t>(length)) != 0) {
    const int error = errno;
    // A reservation that failed part of the way may have lengthened the file with zeros.
    struct stat after {};
    if (::fstat(fd.Get(), &after) == 0 && after.st_size != before.st_size) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd.Get(), before.st_size);
    }
    return Unwritten(ReplaceResult::Reason::NoRoomInPlace, error);
  }
  commit.TargetChanged();
  int error = 0;
  std::uint64_t written = 0;
  const bool ok = produce([&](std::string_view piece) {
    if (!WriteAll(fd.Get(), piece, error)) return false;
    written += piece.size();
    return true;
  });
  if (!ok && error == 0) error = EIO;
  if (error == 0 && ::ftruncate(fd.Get(), static_cast<off_t>(written)) != 0) error = errno;
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  if (error != 0) return Unwritten(ReplaceResult::Reason::InPlaceWriteFailed, error);
  return {};
}

// A producer that runs only once is spooled first, which also tells its length; any other is
// run once to measure it.
ReplaceResult WriteInPlace(const ResolvedName& target, const Producer& produce, ProducerRuns runs) {
  if (runs == ProducerRuns::Repeatable)
    return WriteInPlaceOfLength(target, produce, MeasureLength(produce));
  Descriptor spool;
  std::uint64_t length = 0;
  if (ReplaceResult spooled = Spool(produce, spool, length); !spooled.Written()) return spooled;
  return WriteInPlaceOfLength(
      target, [&](const WriteSink& write) { return CopySpool(spool.Get(), length, write); },
      length);
}

void SyncFolder(int folder) {
  Descriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) ::fsync(fd.Get());
}

// Whether the caller may write the object resolved (for the real user, as access(2) asks):
// renaming over a file ignores the file's own permission.
int MayWrite(const ResolvedName& resolved) {
  if (::faccessat(resolved.object.Get(), "", W_OK, AT_EMPTY_PATH) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A kernel that takes no empty name.
  return ::access(DescriptorPath(resolved.object.Get()).c_str(), W_OK) == 0 ? 0 : errno;
}

// The rules for the object a name holds, judged by what its descriptor shows: a folder is
// refused, and so, in a shared folder, is a FIFO or a regular file of anyone but the caller
// and the folder's owner, as the kernel's protected_fifos and protected_regular have it: it
// may have been put there for the caller to write into, or to have it taken away.
ReplaceResult Judge(const ResolvedName& resolved) {
  const struct stat& st = resolved.objectStatus;
  if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
  if (resolved.sharedFolder && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) &&
      st.st_uid != ::geteuid() && st.st_uid != resolved.folderStatus.st_uid)
    return Unwritten(ReplaceResult::Reason::AnotherUsersFile, EACCES, resolved.path);
  return {};
}

// Something took the new name after it was found free: the temporary file replaces it only
// where it would have replaced it had it been there first, a regular file it may write.
ReplaceResult PutInPlaceOfNewcomer(ResolvedName& resolved, TemporaryFile& temporary) {
  resolved.object.Reset(
      ::openat(resolved.folder.Get(), resolved.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!resolved.object.Valid() || ::fstat(resolved.object.Get(), &resolved.objectStatus) != 0)
    return Failed(errno);
  if (ReplaceResult refused = Judge(resolved); !refused.Written()) return refused;
  if (!S_ISREG(resolved.objectStatus.st_mode)) return Failed(EEXIST);
  if (const int error = MayWrite(resolved)) return Failed(error);
  return Failed(temporary.PutInPlace(resolved.name, true));
}

}  // namespace

ReplaceResult ReplaceFile(const std::string& name, mode_t newFileMode, const Producer& produce,
                          ProducerRuns runs) {
  ResolvedName resolved = ResolveName(name);
  if (resolved.refusal == LinkRefusal::AnotherUsersLink)
    return Unwritten(ReplaceResult::Reason::AnotherUsersLink, resolved.error, resolved.refusedLink);
  if (resolved.refusal == LinkRefusal::DanglingLink)
    return Unwritten(ReplaceResult::Reason::DanglingLink, resolved.error, resolved.refusedLink);
  if (resolved.error != 0) return Failed(resolved.error);
  // A descriptor of the process's own, as a shell's redirection names it: written where it
  // stands, appending where it was opened so.
  if (resolved.ownDescriptor >= 0) return Failed(Produce(resolved.ownDescriptor, produce));

  const bool exists = resolved.object.Valid();
  if (exists) {
    if (ReplaceResult refused = Judge(resolved); !refused.Written()) return refused;
    if (!S_ISREG(resolved.objectStatus.st_mode)) return Failed(WriteStraightTo(resolved, produce));
    if (const int error = MayWrite(resolved)) return Failed(error);
  }

  const int folder = resolved.folder.Get();
  const std::string prefix =
      "." + resolved.name.substr(0, kNameInTemporary) + std::string(kTemporaryMark);
  RemoveStaleTemporaries(folder, prefix);

  std::optional<TemporaryFile> temporary(std::in_place, folder, prefix);
  if (temporary->Fd() < 0) {
    const int error = errno;
    if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(resolved, produce, runs);
    return Failed(error);
  }
  // A producer that walks a tree as it writes would meet a temporary file with a name if it
  // walks this folder: its bytes are put aside first, and the file is made again to copy
  // them in.
  Descriptor spool;
  std::uint64_t length = 0;
  Producer write = produce;
  if (runs == ProducerRuns::Once && temporary->Named()) {
    temporary.reset();
    if (ReplaceResult spooled = Spool(produce, spool, length); !spooled.Written()) return spooled;
    temporary.emplace(folder, prefix);
    if (temporary->Fd() < 0) return Failed(errno);
    write = [&](const WriteSink& sink) { return CopySpool(spool.Get(), length, sink); };
  }
  const int fd = temporary->Fd();
  std::string notKept;
  if (exists) {
    // Its attributes are read through a descriptor open to read it where one may be had (as
    // also without /proc), else through the one it was judged by.
    const Descriptor readable(Reopen(resolved, O_RDONLY | O_NONBLOCK));
    const int old = readable.Valid() ? readable.Get() : resolved.object.Get();
    if (const int error = KeepAttributes(old, resolved.objectStatus, fd, notKept))
      return Failed(error);
  } else if (::fchmod(fd, newFileMode & ~Umask() & 07777) != 0) {
    return Failed(errno);
  }
  if (const int error = ProduceWritingBehind(fd, write)) return Failed(error);
  if (::fsync(fd) != 0) return Failed(errno);
  {
    CommitSection commit;
    ReplaceResult put = Failed(temporary->PutInPlace(resolved.name, exists));
    if (!exists && put.error == EEXIST) put = PutInPlaceOfNewcomer(resolved, *temporary);
    if (!put.Written()) return put;
    commit.TargetChanged();
  }
  SyncFolder(folder);
  ReplaceResult written;
  written.notKept = std::move(notKept);
  return written;
}

std::string FailureText(const std::string& name, const ReplaceResult& result) {
  switch (result.reason) {
    case ReplaceResult::Reason::Written:
      return {};
    case ReplaceResult::Reason::AnotherUsersLink:
      return "refusing to follow " + result.refused +
             ": a link owned by another user in a shared folder";
    case ReplaceResult::Reason::DanglingLink:
      return "refusing to follow " + result.refused +
             ": a link in a shared folder to a file that does not exist";
    case ReplaceResult::Reason::AnotherUsersFile:
      return "refusing to write " + result.refused +
             ": it belongs to another user in a shared folder";
    case ReplaceResult::Reason::SpoolFailed:
      return "cannot write '" + name + "' in place: no file can be made in the temporary folder '" +
             result.refused + "' to hold its text first: " + std::strerror(result.error);
    case ReplaceResult::Reason::NoRoomInPlace:
      if (result.error == EOPNOTSUPP || result.error == ENOSYS)
        return "cannot write '" + name +
               "': no new file may be made in its folder, and its file system cannot reserve "
               "the room to write it in place safely";
      return "cannot write '" + name +
             "': no new file may be made in its folder, and the room to write it in place "
             "could not be reserved (" +
             std::strerror(result.error) + "); the file is untouched";
    case ReplaceResult::Reason::InPlaceWriteFailed:
      return "cannot write '" + name + "' in place: " + std::strerror(result.error) +
             "; the file is left partly written";
    case ReplaceResult::Reason::Failed:
      break;
  }
  return "cannot write '" + name + "': " + std::strerror(result.error);
}

std::string NotKeptText(const std::string& name, const ReplaceResult& result) {
  if (result.notKept.empty()) return {};
  return "'" + name + "' is written, but it could not keep " + result.notKept;
}

}  // namespace mox::files
