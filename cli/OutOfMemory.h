// The one message of moxtally-report when memory runs out, in the walk, the ordering, the
// reading of a saved report or the writing: nothing has been written then, and an old target
// is left as it was.
#pragma once

#include <cstdint>

namespace mox::cli {

// Says "moxtally-report: out of memory after N directories" on standard error and returns the
// exit status 1. Allocates nothing.
int OutOfMemory(std::uint64_t directories);

}  // namespace mox::cli
