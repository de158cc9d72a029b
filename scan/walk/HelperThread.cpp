// Helper threads and the address space; see HelperThread.h.
#include "scan/walk/HelperThread.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

namespace mox {
namespace {

// The stack of a helper: ample for what it calls (the listing's buffers are on the heap).
constexpr size_t kStackBytes = 128 << 10;

// What one helper holds beyond the heap the walk shares: its stack, its listing buffers and
// the listing in its hands; the helpers together may take this share of a limit.
constexpr std::uint64_t kHelperBytes = 512 << 10;
constexpr std::uint64_t kHelpersShare = 128;

// What one arena of the allocator reserves of the address space, and the share of a limit
// the arenas beyond the first may take.
constexpr std::uint64_t kArenaBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kArenasShare = 16;

// Blocks from this size on get mappings of their own under a limit (the allocator's first
// threshold, kept from moving).
constexpr int kOwnMappingBytes = 128 << 10;

void* RunWork(void* work) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
  (*owned)();
  return nullptr;
}

}  // namespace

std::uint64_t AddressSpaceLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

unsigned HelpersWithinAddressSpace(unsigned wanted) {
  if (wanted == 0) return 0;
  const std::uint64_t room = AddressSpaceLimit() / kHelpersShare / kHelperBytes;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(room, 1, wanted));
}

void FitAllocatorToAddressSpace() {
  const std::uint64_t limit = AddressSpaceLimit();
  if (limit == UINT64_MAX) return;
  const std::uint64_t arenas = std::max<std::uint64_t>(1, limit / kArenasShare / kArenaBytes);
  mallopt(M_ARENA_MAX, static_cast<int>(std::min<std::uint64_t>(arenas, 1 << 16)));
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

HelperThread::HelperThread(std::function<void()> work) {
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    pthread_attr_setstacksize(&attributes, kStackBytes);
    error = pthread_create(&thread_, &attributes, RunWork, owned.get());
    pthread_attr_destroy(&attributes);
  }
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  owned.release();  // the thread's now
  joinable_ = true;
}

HelperThread::HelperThread(HelperThread&& other) noexcept
    : thread_(other.thread_), joinable_(std::exchange(other.joinable_, false)) {}

HelperThread::~HelperThread() {
  if (joinable_) pthread_join(thread_, nullptr);
}

}  // namespace mox
