// The messages of a save; see SaveMessages.h.
#include "SaveMessages.h"

#include <cstdio>

namespace mox::cli {

int SaySaved(const SaveResult& saved) {
  if (!saved.ok) {
    std::fprintf(stderr, "moxtally-report: %s\n", saved.error.c_str());
    return 1;
  }
  if (!saved.notKept.empty()) std::fprintf(stderr, "moxtally-report: %s\n", saved.notKept.c_str());
  return 0;
}

}  // namespace mox::cli
