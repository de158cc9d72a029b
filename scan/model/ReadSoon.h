// A hint to the processor: the memory at an address will be read soon, so bring it into the
// caches now. Readers that go through a report's directories in an order that is not the
// order of memory (a sorted report, the paths of a comparison) ask for the next ones a little
// ahead, so that waiting for memory overlaps the work on the current one. (The compiler's own
// prefetch builtin may be dropped where its address is loaded through an object.)
#pragma once

namespace mox {

inline void ReadSoon(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

}  // namespace mox
