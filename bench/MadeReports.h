// Made-up saved reports of about a million lines, for the benchmarks that read, compare and
// show them: below one root, top directories of 99 leaves each, the top directory with a
// subtree line, in the path layout (mode 1) or the compact layout (mode 4). The newer version
// changes one directory in a hundred, drops one in a thousand and adds as many; with
// allChanged every directory's bytes differ.
#pragma once

#include <string>

#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"
#include "scan/model/ReportLines.h"
#include "scan/model/ReportOrder.h"

namespace bench {

inline constexpr size_t kLines = 1'000'000;

// Hands a directory to the report as the walk does, entered and at once finished.
inline mox::DirectoryIndex AddLeaf(mox::Report& report, mox::DirectoryIndex& next,
                                   mox::DirectoryIndex parent, const std::string& name,
                                   std::uint64_t bytes, std::uint64_t files) {
  const mox::DirectoryIndex index = next++;
  report.DirectoryEntered({index, parent, name});
  mox::DirectoryRecord record;
  record.index = index;
  record.parent = parent;
  record.name = name;
  record.ownBytes = record.subtreeBytes = bytes;
  record.ownFiles = record.subtreeFiles = files;
  report.DirectoryFinished(record);
  return index;
}

// The saved text of about kLines lines: version 0 the older report, 1 the newer.
inline std::string MadeReportText(int mode, int version, bool allChanged) {
  mox::Report report(mox::DisplayModeOf(mode));
  mox::DirectoryIndex next = 0;
  const std::string rootPath = "/home/user/projects/";
  report.DirectoryEntered({next++, mox::kNoDirectory, rootPath});
  std::uint64_t rootBytes = 0, rootFiles = 0;
  size_t lines = 0;
  for (size_t top = 0; lines < kLines; ++top) {
    const std::string topName = "p" + std::to_string(top);
    const mox::DirectoryIndex topIndex = next++;
    report.DirectoryEntered({topIndex, 0, topName});
    std::uint64_t childBytes = 0, childFiles = 0;
    for (size_t leaf = 0; leaf < 99; ++leaf) {
      const size_t id = top * 100 + leaf;
      if (version == 1 && id % 1000 == 7) continue;  // vanished
      std::string name = "src" + std::to_string(leaf);
      if (version == 1 && id % 1000 == 8) name = "added" + std::to_string(leaf);
      std::uint64_t bytes = (id * 2654435761u) % 10'000'000;
      if (version == 1 && (allChanged || id % 100 == 3)) bytes += 1 + (id * 40503) % 100000;
      childBytes += bytes;
      childFiles += 12;
      AddLeaf(report, next, topIndex, name, bytes, 12);
      ++lines;
    }
    const std::uint64_t own = 4096 + top;
    mox::DirectoryRecord record;
    record.index = topIndex;
    record.parent = 0;
    record.name = topName;
    record.ownBytes = own;
    record.ownFiles = 3;
    record.subtreeBytes = own + childBytes;
    record.subtreeFiles = 3 + childFiles;
    report.DirectoryFinished(record);
    rootBytes += record.subtreeBytes;
    rootFiles += record.subtreeFiles;
    lines += mode == 4 ? 1 : 2;
  }
  mox::DirectoryRecord root;
  root.name = rootPath;
  root.subtreeBytes = rootBytes;
  root.subtreeFiles = rootFiles;
  report.DirectoryFinished(root);
  // The reader does not mind the order.
  std::vector<mox::LineRef> rows;
  mox::OrderLines(report.Model(),
                  mode == 4 ? mox::DisplayMode::Compact : mox::DisplayMode::Unsorted, rows);
  report.SetOrder(std::move(rows));
  return mox::SavedAnalysisText(report);
}

}  // namespace bench
