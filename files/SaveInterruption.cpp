// The sections of a save and the handler's view of them; see SaveInterruption.h.
#include "files/SaveInterruption.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/Descriptor.h"

namespace mox::files {
namespace {

// One word holds all the handler must see at once: whether the process is ending, whether a
// save has put its file in place, how many saves are committing and how many threads are
// making or removing a temporary file.
constexpr std::uint32_t kAbandoned = 1u << 31;
constexpr std::uint32_t kCommitted = 1u << 30;
constexpr std::uint32_t kOneCommitting = 1u << 15;
constexpr std::uint32_t kCommittingMask = ((1u << 15) - 1) << 15;
constexpr std::uint32_t kOneBusy = 1u;
constexpr std::uint32_t kBusyMask = (1u << 15) - 1;

std::atomic<std::uint32_t> g_state{0};
// The thread that commits, to hand it a signal that came to another thread meanwhile.
std::atomic<pid_t> g_committer{0};

// The named temporary files that exist, for the handler to remove: each a name in the folder
// of a descriptor that stays open while the file lives. A slot is written while it is taken
// and before it is marked used, inside a busy section, and never changes while it is used.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<bool> used{false};
  int folder = -1;
  char name[NAME_MAX + 1];
};
constexpr int kSlots = 4;
Slot g_slots[kSlots];

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

void BlockTerminationSignals(sigset_t& previous) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, &previous);
}

// The process is ending on another thread, which removes what this one made: wait for it.
[[noreturn]] void AwaitTheEnd() {
  for (;;) ::pause();
}

// Registers `one` in the state word, unless the process is ending; a new save (its
// temporary file made, or its write in place begun) clears the mark of an earlier one's
// commit, since the handler answers for the latest.
void Enter(std::uint32_t one, bool newSave) {
  std::uint32_t state = g_state.load();
  do {
    if ((state & kAbandoned) != 0) AwaitTheEnd();
  } while (!g_state.compare_exchange_weak(state, (state + one) & ~(newSave ? kCommitted : 0)));
}

void Leave(std::uint32_t one, std::uint32_t mark) {
  std::uint32_t state = g_state.load();
  while (!g_state.compare_exchange_weak(state, (state - one) | mark)) {
  }
}

// A section in which a temporary file is made or removed and its name published or taken
// back; the handler waits for it.
class BusySection {
 public:
  explicit BusySection(bool newSave = false) {
    BlockTerminationSignals(previous_);
    Enter(kOneBusy, newSave);
  }
  ~BusySection() {
    Leave(kOneBusy, 0);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BusySection(const BusySection&) = delete;
  BusySection& operator=(const BusySection&) = delete;

 private:
  sigset_t previous_;
};

int Publish(int folder, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool free = false;
    if (!g_slots[i].taken.compare_exchange_strong(free, true)) continue;
    g_slots[i].folder = folder;
    std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
    g_slots[i].used.store(true);
    return i;
  }
  return -1;  // more saves at once than slots: this one's file stays unknown to the handler
}

void Unpublish(int slot) {
  if (slot < 0) return;
  g_slots[slot].used.store(false);
  g_slots[slot].taken.store(false);
}

// A temporary file that another save's clean-up removed before this one locked it is tried
// again under a new name, and so is a name that exists already.
constexpr int kTemporaryAttempts = 16;

// Six letters or digits that no one can guess ahead.
std::string RandomTail() {
  static constexpr std::string_view kAlphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet (early at boot): the clock and a count still make the name new.
    static std::atomic<std::uint64_t> count{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                          (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                          (++count * 0x9E3779B97F4A7C15u);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mixed);
      mixed >>= 8;
    }
  }
  std::string tail;
  for (const unsigned char byte : bytes) tail += kAlphabet[byte % kAlphabet.size()];
  return tail;
}

// Held while the file lives; a file system without locks goes without.
bool Lock(int fd) {
  return ::flock(fd, LOCK_EX) == 0 || errno == ENOLCK || errno == EINVAL;
}

}  // namespace

bool AbandonSaves(int signal) noexcept {
  std::uint32_t state = g_state.load();
  for (;;) {
    if ((state & kCommitted) != 0) return false;
    if ((state & kCommittingMask) != 0) {
      // The committing thread has the signals blocked: it meets this one when it is done.
      const pid_t committer = g_committer.load();
      if (committer != 0 && committer != static_cast<pid_t>(::syscall(SYS_gettid)))
        ::syscall(SYS_tgkill, ::getpid(), committer, signal);
      return false;
    }
    // Another thread is ending the process already.
    if ((state & kAbandoned) != 0) AwaitTheEnd();
    if (g_state.compare_exchange_weak(state, state | kAbandoned)) break;
  }
  // Threads inside a busy section finish it (this thread is in none: it has the signals
  // blocked there); none starts one from now on.
  while ((g_state.load() & kBusyMask) != 0) {
  }
  for (Slot& slot : g_slots)
    if (slot.used.load()) ::unlinkat(slot.folder, slot.name, 0);
  return true;
}

TemporaryFile::TemporaryFile(int folder, std::string prefix)
    : folder_(folder), prefix_(std::move(prefix)) {
  int error = 0;
  {
    const BusySection section(true);
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    error = fd_ >= 0 ? 0 : errno;
  }
  // The file is put in place through its name in /proc: without /proc it gets a name now.
  if (fd_ >= 0 && (::access(DescriptorPath(fd_).c_str(), F_OK) != 0 || !Lock(fd_))) Close();
  if (fd_ >= 0) return;
  // A file system without unnamed files (or a kernel that takes O_TMPFILE for a folder).
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL && error != 0) {
    errno = error;
    return;
  }
  MakeNamed();
}

bool TemporaryFile::MakeNamed() {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    int error = 0;
    {
      const BusySection section(true);
      const std::string name = prefix_ + RandomTail();
      fd_ =
          ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      error = errno;
      if (fd_ >= 0) {
        name_ = name;
        slot_ = Publish(folder_, name_);
      }
    }
    if (fd_ < 0) {
      if (error == EEXIST) continue;
      errno = error;
      return false;
    }
    // A clean-up that came before the lock has unlinked the file, and the name may be someone
    // else's by now.
    struct stat st {};
    if (!Lock(fd_)) {
      Remove();
    } else if (::fstat(fd_, &st) != 0 || st.st_nlink == 0) {
      GiveUpName();
    } else {
      return true;
    }
  }
  errno = EAGAIN;
  return false;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) Remove();
}

void TemporaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int TemporaryFile::PutInPlace(const std::string& target, bool replace) {
  if (!name_.empty()) {
    int renamed = ::renameat2(folder_, name_.c_str(), folder_, target.c_str(),
                              replace ? 0 : RENAME_NOREPLACE);
    // A file system that cannot refuse to replace.
    if (renamed != 0 && errno == EINVAL && !replace)
      renamed = ::renameat(folder_, name_.c_str(), folder_, target.c_str());
    if (renamed != 0) return errno;
    GiveUpName();
    return 0;
  }
  const std::string self = DescriptorPath(fd_);
  if (!replace) {
    if (::linkat(AT_FDCWD, self.c_str(), folder_, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
      return errno;
    Close();
    return 0;
  }
  // A name of its own first, to rename over the target. No signal ends the process while
  // it commits, so the name needs no publishing.
  std::string name;
  for (int attempt = 0;; ++attempt) {
    if (attempt == kTemporaryAttempts) return EAGAIN;
    name = prefix_ + RandomTail();
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    if (errno != EEXIST) return errno;
  }
  if (::renameat(folder_, name.c_str(), folder_, target.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder_, name.c_str(), 0);
    return error;
  }
  Close();
  return 0;
}

void TemporaryFile::Remove() {
  const int savedErrno = errno;
  const BusySection section;
  Close();
  if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  name_.clear();
  Unpublish(slot_);
  slot_ = -1;
  errno = savedErrno;
}

void TemporaryFile::GiveUpName() {
  const BusySection section;
  Close();
  name_.clear();
  Unpublish(slot_);
  slot_ = -1;
}

CommitSection::CommitSection(bool newSave) {
  BlockTerminationSignals(previousMask_);
  g_committer.store(static_cast<pid_t>(::syscall(SYS_gettid)));
  Enter(kOneCommitting, newSave);
}

CommitSection::~CommitSection() {
  Leave(kOneCommitting, changed_ ? kCommitted : 0);
  // A signal that came meanwhile is delivered here, and finds the commit over.
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace mox::files
