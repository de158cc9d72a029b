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

#include "files/LinkResolution.h"
#include "files/SaveInterruption.h"

namespace mox::files {
namespace {

// A temporary name is ".<target>.moxtally-" and the six letters or digits mkstemp puts for
// XXXXXX: a name of its own, so that no file of another program (rsync's ".<target>.Ab12Cd")
// is ever taken for one.
constexpr std::string_view kTemporaryMark = ".moxtally-";
constexpr std::string_view kTemplateTail = "XXXXXX";
// A save whose fresh temporary file was taken away by another save's clean-up tries again.
constexpr int kTemporaryAttempts = 3;
// So much of the target's name goes into a temporary name, which must fit in 255 bytes.
constexpr std::size_t kNameInTemporary = 255 - 1 - kTemporaryMark.size() - kTemplateTail.size();

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

ReplaceResult Failed(int error) {
  if (error == 0) return {};
  return {ReplaceResult::Reason::Failed, error, {}};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
  if (entry.size() != prefix.size() + kTemplateTail.size() || !entry.starts_with(prefix))
    return false;
  for (char c : entry.substr(prefix.size())) {
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alphanumeric) return false;
  }
  return true;
}

// Removes the temporary files of this target that no save holds any more: ours (same
// owner), regular, and not locked.
void RemoveStaleTemporaries(const std::string& folder, std::string_view prefix) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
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

int WriteStraightTo(const std::string& target, const Producer& produce) {
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  if (const int error = Produce(fd.Get(), produce)) return error;
  fd.Close();
  return 0;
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

// An unnamed file in the temporary folder, gone when it is closed (or the process ends).
int OpenSpool() {
  const char* base = ::getenv("TMPDIR");
  const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/.moxtally-spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Runs produce once into spool; 0 or the errno of the failed write.
int Spool(int spool, const Producer& produce, std::uint64_t& length) {
  if (const int error = Produce(spool, produce)) return error;
  const off_t end = ::lseek(spool, 0, SEEK_CUR);
  if (end < 0) return errno;
  length = static_cast<std::uint64_t>(end);
  return 0;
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
ReplaceResult WriteInPlaceOfLength(const std::string& target, const Producer& produce,
                                   std::uint64_t length) {
  // Once the old bytes change there is no way back: an interrupt waits for the end.
  CommitSection commit(true);
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return Failed(errno);
  struct stat before {};
  if (::fstat(fd.Get(), &before) != 0) return Failed(errno);
  if (length > 0 && ::fallocate(fd.Get(), 0, 0, static_cast<off_t>(length)) != 0) {
    const int error = errno;
    // A reservation that failed part of the way may have lengthened the file with zeros.
    struct stat after {};
    if (::fstat(fd.Get(), &after) == 0 && after.st_size != before.st_size) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd.Get(), before.st_size);
    }
    return {ReplaceResult::Reason::NoRoomInPlace, error, {}};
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
  if (error != 0) return {ReplaceResult::Reason::InPlaceWriteFailed, error, {}};
  return {};
}

// A producer that runs only once is spooled first, which also tells its length; any other is
// run once to measure it.
ReplaceResult WriteInPlace(const std::string& target, const Producer& produce, ProducerRuns runs) {
  if (runs == ProducerRuns::Repeatable)
    return WriteInPlaceOfLength(target, produce, MeasureLength(produce));
  Descriptor spool(OpenSpool());
  if (spool.Get() < 0) return Failed(errno);
  std::uint64_t length = 0;
  if (const int error = Spool(spool.Get(), produce, length)) return Failed(error);
  return WriteInPlaceOfLength(
      target, [&](const WriteSink& write) { return CopySpool(spool.Get(), length, write); },
      length);
}

void SyncFolder(const std::string& folder) {
  Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

}  // namespace

ReplaceResult ReplaceFile(const std::string& name, mode_t newFileMode, const Producer& produce,
                          ProducerRuns runs) {
  const ResolvedName resolved = ResolveName(name);
  if (resolved.refusal == LinkRefusal::AnotherUsersLink)
    return {ReplaceResult::Reason::AnotherUsersLink, resolved.error, resolved.refusedLink};
  if (resolved.refusal == LinkRefusal::DanglingLink)
    return {ReplaceResult::Reason::DanglingLink, resolved.error, resolved.refusedLink};
  if (resolved.error != 0) return Failed(resolved.error);
  const std::string& target = resolved.target;

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Failed(errno);
  if (exists && S_ISDIR(old.st_mode)) return Failed(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return Failed(WriteStraightTo(target, produce));
  // Renaming over a file ignores the file's own permission: ask as opening it would.
  if (exists && ::access(target.c_str(), W_OK) != 0) return Failed(errno);

  const std::string folder = FolderOf(target);
  const std::string prefix =
      "." + target.substr(folder.size()).substr(0, kNameInTemporary) + std::string(kTemporaryMark);
  RemoveStaleTemporaries(folder, prefix);

  std::unique_ptr<TemporaryFile> temporary;
  for (int attempt = 0; attempt < kTemporaryAttempts && !temporary; ++attempt) {
    auto made = std::make_unique<TemporaryFile>(folder + prefix + std::string(kTemplateTail));
    if (made->Fd() < 0) {
      const int error = errno;
      if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(target, produce, runs);
      return Failed(error);
    }
    // Held until the rename: another save's clean-up leaves the file alone. A clean-up that
    // came first has unlinked it, and the name may be someone else's by now.
    const bool locked = ::flock(made->Fd(), LOCK_EX) == 0 || errno == ENOLCK || errno == EINVAL;
    struct stat st {};
    if (!locked)
      made->Remove();
    else if (::fstat(made->Fd(), &st) != 0 || st.st_nlink == 0)
      made->GiveUpName();
    else
      temporary = std::move(made);
  }
  if (!temporary) return Failed(EAGAIN);

  const int fd = temporary->Fd();
  if (exists) {
    // The owner and group first: changing them clears the set-id bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed to give the file away: at least its group, where that is allowed.
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) return Failed(errno);
  } else if (::fchmod(fd, newFileMode & ~Umask() & 07777) != 0) {
    return Failed(errno);
  }
  if (const int error = ProduceWritingBehind(fd, produce)) return Failed(error);
  if (::fsync(fd) != 0) return Failed(errno);
  {
    CommitSection commit;
    if (::rename(temporary->Path().c_str(), target.c_str()) != 0) return Failed(errno);
    commit.TargetChanged();
    temporary->GiveUpName();
  }
  SyncFolder(folder);
  return {};
}

std::string FailureText(const std::string& name, const ReplaceResult& result) {
  switch (result.reason) {
    case ReplaceResult::Reason::Written:
      return {};
    case ReplaceResult::Reason::AnotherUsersLink:
      return "refusing to follow " + result.link +
             ": a link owned by another user in a shared folder";
    case ReplaceResult::Reason::DanglingLink:
      return "refusing to follow " + result.link +
             ": a link in a shared folder to a file that does not exist";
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

}  // namespace mox::files
