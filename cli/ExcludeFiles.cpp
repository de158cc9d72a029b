// Reading the exclusion files; see ExcludeFiles.h.
#include "ExcludeFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace mox::cli {

std::string ReadExcludeFiles(CommandLine& command) {
  for (const std::string& name : command.excludeFrom) {
    std::ifstream in(name, std::ios::binary);
    std::string pattern;
    for (unsigned long line = 1; in && std::getline(in, pattern); ++line) {
      if (pattern.empty()) continue;
      if (const std::string error = ExclusionPatternError(pattern); !error.empty())
        return name + ", line " + std::to_string(line) + ": " + error;
      command.excluded.push_back(pattern);
    }
    // A file that cannot be opened, or a read that fails (a directory, an I/O error).
    if (!in.eof()) return "cannot read '" + name + "': " + std::strerror(errno);
  }
  return {};
}

}  // namespace mox::cli
