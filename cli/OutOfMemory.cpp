// The out-of-memory message; see OutOfMemory.h.
#include "OutOfMemory.h"

#include <cstdio>

namespace mox::cli {

int OutOfMemory(std::uint64_t directories) {
  std::fprintf(stderr, "moxtally-report: out of memory after %llu directories\n",
               static_cast<unsigned long long>(directories));
  return 1;
}

}  // namespace mox::cli
