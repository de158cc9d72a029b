// Names the walk leaves out (moxtally-report --exclude PATTERN): shell patterns, matched as
// du --exclude matches them against each entry's name, with fnmatch and no flags (so "*"
// matches a leading dot too). A file or directory whose name matches one is not there for the
// walk: it is neither stat'ed, counted, entered nor listed in the report; only a walk that
// hands over every file tells its FileSink the name (NameExcluded), for an export to mark it.
// The root itself is always walked.
#pragma once

#include <string>
#include <vector>

namespace mox {

class ExcludedNames {
 public:
  ExcludedNames() = default;
  explicit ExcludedNames(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}
  bool Empty() const { return patterns_.empty(); }
  const std::vector<std::string>& Patterns() const { return patterns_; }
  // True when name (NUL-terminated) matches one of the patterns.
  bool Matches(const char* name) const;

 private:
  std::vector<std::string> patterns_;
};

}  // namespace mox
