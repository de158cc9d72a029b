// Giving freed memory back to the system; see FreedMemory.h.
#include "app/FreedMemory.h"

#include <malloc.h>

#include "platform/windowing/Timers.h"

namespace mox {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ReturnFreedMemorySoon() {
  platform::SetTimer(nullptr, 0, 0,
                     [](platform::HWND, platform::UINT, std::uintptr_t id, std::uint32_t) {
                       platform::KillTimer(nullptr, id);
                       ReturnFreedMemory();
                     });
}

}  // namespace mox
