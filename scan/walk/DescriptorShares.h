// How a walk shares out the file descriptors the process may still open, so that it never
// runs short of them by its own doing: first the walk's own directories (its root, the one it
// is in and one it opens: with these it walks any tree), then one for each helper thread that
// lists directories ahead of it (a helper holds one directory open while it lists it), then
// directories kept open so that their subdirectories can be opened relative to them. A few
// are left over for whatever else the process opens meanwhile. Under a low limit there are
// fewer helpers and fewer directories kept open; with nothing left over for helpers the walk
// is the single-threaded walk.
//
// Called by the walk (DirectoryScanner) when it starts.
#pragma once

#include <cstddef>

namespace mox {

struct DescriptorShares {
  size_t walkWindow = 2;   // directories the walk keeps open, its root and current one included
  size_t helpers = 0;      // helper threads
  size_t keptParents = 0;  // directories kept open for their subdirectories
};

// Descriptors this process may still open: the numbers below its limit that are not in use.
size_t FreeDescriptors();

// Shares out free descriptors for a walk that may list with threads threads (the walking
// thread included).
DescriptorShares ShareDescriptors(size_t free, unsigned threads);

}  // namespace mox
