// The expected text of a comparison, line by line: the three numbers right-aligned in 15
// columns with two blanks after each, then the path; the summary after an empty line.
#pragma once

#include <string>

namespace mox::test {

inline std::string Row(const std::string& change, const std::string& was, const std::string& is,
                       const std::string& path) {
  auto column = [](const std::string& s) {
    return std::string(s.size() < 15 ? 15 - s.size() : 0, ' ') + s + "  ";
  };
  return column(change) + column(was) + column(is) + path + "\n";
}

inline std::string Summary(const std::string& change, const std::string& was, const std::string& is,
                           const std::string& counts) {
  return "\n" + Row(change, was, is, "total") + "Directories: " + counts + "\n";
}

}  // namespace mox::test
