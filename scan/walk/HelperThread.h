// The threads that list directories for the walk (ListingPrefetcher's helpers), and what they
// cost of the process's address space. Each is started with a small stack of its own (they make
// no deep calls; a thread of the standard library would get the default, 8 MiB on most
// systems). Where the address space is limited (ulimit -v), the allocator is made to share its
// arenas among the threads rather than reserve one for each (64 MiB of address space apiece on
// 64-bit glibc) and to keep large blocks apart from the heap at a fixed size (it would
// otherwise take them into the heap after freeing one, where the heap then grows in holes), and
// there are only as many helpers as the limit leaves room for, so that a walk that fits under a
// limit with one helper fits with the default number.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>

namespace mox {

// The limit of the process's address space in bytes (the largest figure when there is none).
std::uint64_t AddressSpaceLimit();

// The helpers, of wanted, that the address-space limit leaves room for (at least one when
// any are wanted).
unsigned HelpersWithinAddressSpace(unsigned wanted);

// Before helpers are started: under a limit of the address space, has the allocator share its
// arenas and keep large blocks in mappings of their own.
void FitAllocatorToAddressSpace();

class HelperThread {
 public:
  // Runs work on a new thread; throws std::system_error when no thread can be had.
  explicit HelperThread(std::function<void()> work);
  HelperThread(HelperThread&& other) noexcept;
  HelperThread& operator=(HelperThread&&) = delete;
  HelperThread(const HelperThread&) = delete;
  // Waits for work to end.
  ~HelperThread();

 private:
  pthread_t thread_{};
  bool joinable_ = false;
};

}  // namespace mox
