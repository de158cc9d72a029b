// The sections of a save and the handler's view of them; see SaveInterruption.h.
#include "files/SaveInterruption.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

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

// The names of the temporary files that exist, for the handler to remove. A name is written
// while its slot is taken and before it is marked used, inside a busy section, and never
// changes while it is used.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<bool> used{false};
  char path[PATH_MAX];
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

int Publish(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool free = false;
    if (!g_slots[i].taken.compare_exchange_strong(free, true)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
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
    if (slot.used.load()) ::unlink(slot.path);
  return true;
}

TemporaryFile::TemporaryFile(std::string pathTemplate) : path_(std::move(pathTemplate)) {
  int error = 0;
  {
    const BusySection section(true);
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    error = errno;
    if (fd_ >= 0) slot_ = Publish(path_);
  }
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) Remove();
}

void TemporaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TemporaryFile::Remove() {
  const int savedErrno = errno;
  const BusySection section;
  Close();
  ::unlink(path_.c_str());
  Unpublish(slot_);
  slot_ = -1;
  errno = savedErrno;
}

void TemporaryFile::GiveUpName() {
  const BusySection section;
  Close();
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
