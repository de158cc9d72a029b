// Matching names against the walk's exclusion patterns; see ExcludedNames.h.
#include "scan/walk/ExcludedNames.h"

#include <fnmatch.h>

namespace mox {

bool ExcludedNames::Matches(const char* name) const {
  for (const std::string& pattern : patterns_)
    if (fnmatch(pattern.c_str(), name, 0) == 0) return true;
  return false;
}

}  // namespace mox
