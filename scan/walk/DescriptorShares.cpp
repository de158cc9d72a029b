// Sharing out the descriptors of a walk; see DescriptorShares.h.
#include "scan/walk/DescriptorShares.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace mox {
namespace {

// Where /proc cannot be listed, the descriptors below the limit are asked one by one, up to
// this many; a limit above it is taken as plenty.
constexpr size_t kMostAsked = 1 << 16;

// The open descriptors numbered below limit.
size_t OpenDescriptorsBelow(size_t limit) {
  if (DIR* listing = opendir("/proc/self/fd")) {
    const int own = dirfd(listing);
    size_t open = 0;
    while (const dirent* entry = readdir(listing)) {
      size_t number = 0;
      const char* end = entry->d_name + std::strlen(entry->d_name);
      if (std::from_chars(entry->d_name, end, number).ptr != end) continue;  // "." and ".."
      open += number < limit && number != static_cast<size_t>(own);
    }
    closedir(listing);
    return open;
  }
  size_t open = 0;
  for (size_t fd = 0; fd < std::min(limit, kMostAsked); ++fd)
    open += fcntl(static_cast<int>(fd), F_GETFD) != -1;
  return open;
}

}  // namespace

size_t FreeDescriptors() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  const size_t most =
      limit.rlim_cur == RLIM_INFINITY ? size_t{1} << 20 : static_cast<size_t>(limit.rlim_cur);
  const size_t open = OpenDescriptorsBelow(most);
  return most > open ? most - open : 0;
}

DescriptorShares ShareDescriptors(size_t free, unsigned threads) {
  DescriptorShares shares;
  const size_t usable = free - free / 8;
  shares.walkWindow = std::clamp<size_t>(usable / 4, 2, 64);
  const size_t walkNeeds = shares.walkWindow + 1;  // and one directory it opens
  const size_t pool = usable > walkNeeds ? usable - walkNeeds : 0;
  shares.helpers = std::min<size_t>(threads > 0 ? threads - 1 : 0, pool);
  shares.keptParents = std::min(pool - shares.helpers, usable / 4);
  return shares;
}

}  // namespace mox
