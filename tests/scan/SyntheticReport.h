// Saved reports of made-up trees, built line by line as the walk builds them, in any layout:
// each directory is finished after the directories below it, with a subtree line (or a long
// compact line) where the directories below hold bytes. Paths are taken as written, so a
// test can give any text, escapes included.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"
#include "SavedAnalysis.h"

namespace mox::test {

struct MadeDirectory {
  std::string path;
  std::uint64_t bytes = 0;  // own bytes
  std::uint64_t files = 0;  // own files
  bool denied = false;
};

inline Report MadeReport(int mode, std::vector<MadeDirectory> tree) {
  // Descending path order puts every directory after the ones below it.
  std::stable_sort(tree.begin(), tree.end(),
                   [](const MadeDirectory& a, const MadeDirectory& b) { return a.path > b.path; });
  Report report(mode);
  auto add = [&](ReportLine line) {
    if (mode == 3 || mode == 4)
      report.InsertLineAtTop(std::move(line));
    else
      report.AppendLine(std::move(line));
  };
  for (const MadeDirectory& d : tree) {
    if (d.denied) {
      add(BuildDeniedLine(mode, d.path));
      continue;
    }
    std::uint64_t subtreeBytes = d.bytes, subtreeFiles = d.files;
    for (const MadeDirectory& below : tree)
      if (below.path.size() > d.path.size() && below.path.starts_with(d.path)) {
        subtreeBytes += below.bytes;
        subtreeFiles += below.files;
      }
    if (subtreeBytes == d.bytes) {
      add(BuildDirectoryLine(mode, d.path, d.bytes, d.files));
    } else if (mode == 4) {
      add(BuildLongCompactLine(d.path, d.bytes, subtreeBytes, d.files));
    } else {
      report.AppendLine(BuildSubtreeLine(mode, d.path, subtreeBytes, subtreeFiles));
      add(BuildDirectoryLine(mode, d.path, d.bytes, d.files));
    }
  }
  return report;
}

// The saved file of the tree in the given layout; with mask 1 (and 3) set when withMasks.
inline std::string MadeSavedText(int mode, const std::vector<MadeDirectory>& tree,
                                 bool withMasks = false) {
  Report report = MadeReport(mode, tree);
  if (withMasks) {
    report.Fields().masks = {".log", "", "a b", "", ""};
    report.Fields().maskBytes = {1234567, 0, 42, 0, 0};
  }
  return SavedAnalysisText(report.Lines(), report.Fields());
}

}  // namespace mox::test
