// Reports for tests: made-up trees handed to a report sink as the walk hands over directories
// (each entered before the ones below it, which are in the order given, and finished after
// them), a report's lines as texts in its order, its saved text, and single lines as the layout
// writes them. Paths are taken as written, so a test can give any text, escapes included: the
// shortest path is the root, and every other path is its parent's path, a name and '/'. Modes
// are given by their numbers, as the settings and the command line give them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"
#include "scan/model/ReportLayout.h"
#include "scan/model/ReportLines.h"
#include "scan/model/ReportOrder.h"
#include "scan/sinks/ByteSums.h"
#include "scan/walk/DirectoryScanner.h"

namespace mox::test {

// ---- single lines, as the layout writes them ----

inline std::string DirectoryLine(int mode, const std::string& path, std::uint64_t bytes,
                                 std::uint64_t files) {
  LineFigures figures;
  figures.kind = mode == 4 ? LineKind::Compact : LineKind::Directory;
  figures.bytes = bytes;
  figures.files = files;
  return FormatLine(DisplayModeOf(mode), figures, path).text;
}

inline std::string SubtreeLine(int mode, const std::string& path, std::uint64_t bytes,
                               std::uint64_t files) {
  LineFigures figures;
  figures.kind = LineKind::Subtree;
  figures.bytes = bytes;
  figures.files = files;
  return FormatLine(DisplayModeOf(mode), figures, path).text;
}

inline std::string DeniedLine(int mode, const std::string& path) {
  if (mode == 4) return DirectoryLine(4, path, 0, 0);
  LineFigures figures;
  figures.kind = LineKind::Denied;
  return FormatLine(DisplayModeOf(mode), figures, path).text;
}

inline std::string LongCompactLine(const std::string& path, std::uint64_t own,
                                   std::uint64_t subtree, std::uint64_t files) {
  LineFigures figures;
  figures.kind = LineKind::Compact;
  figures.bytes = own;
  figures.files = files;
  figures.longCompact = true;
  figures.subtreeBytes = subtree;
  return FormatLine(DisplayMode::Compact, figures, path).text;
}

// ---- a report's lines ----

inline std::vector<LineRef> RowsOf(const ReportModel& model, DisplayMode mode) {
  std::vector<LineRef> rows;
  OrderLines(model, mode, rows);
  return rows;
}
inline std::vector<LineRef> RowsOf(const ReportModel& model, int mode) {
  return RowsOf(model, DisplayModeOf(mode));
}

inline std::vector<std::string> TextsOf(ReportLines lines) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < lines.Size(); ++i) texts.push_back(lines.At(i).text);
  return texts;
}

inline std::vector<std::string> LineTexts(const ReportModel& model, int mode) {
  const std::vector<LineRef> rows = RowsOf(model, mode);
  return TextsOf(ReportLines(model, rows, DisplayModeOf(mode)));
}

// The lines of a walk's report in the order of its mode.
inline std::vector<std::string> LineTexts(const Report& report) {
  const std::vector<LineRef> rows = RowsOf(report.Model(), report.Mode());
  return TextsOf(ReportLines(report.Model(), rows, report.Mode()));
}

// The saved file of a walk's report, its lines in the order of its mode.
inline std::string SavedTextOf(const Report& report);

// A report that shows model (which outlives it) in rows.
inline Report ReportShowing(const ReportModel& model, std::vector<LineRef> rows,
                            DisplayMode mode = DisplayMode::ByPath, MaskTexts masks = {},
                            ReportSums sums = {}, FileCounting counting = {}) {
  return Report(std::shared_ptr<const ReportModel>(std::shared_ptr<void>(), &model),
                std::move(rows), mode, std::move(masks), sums, false, counting);
}

inline std::string SavedTextOf(const Report& report) {
  return SavedAnalysisText(ReportShowing(report.Model(), RowsOf(report.Model(), report.Mode()),
                                         report.Mode(), report.Masks(), report.Sums(),
                                         report.Counting()));
}

// The report of a walk of root, counting as given.
inline Report WalkedReport(const std::string& root, int mode = 1, const MaskTexts& masks = {},
                           const FileCounting& counting = {}) {
  Report report(DisplayModeOf(mode), masks, counting);
  ScanOptions options;
  options.masks = masks;
  options.counting = counting;
  ScanDirectory(root, report, options);
  return report;
}

// ---- made-up trees ----

struct MadeDirectory {
  std::string path;
  std::uint64_t bytes = 0;  // own bytes
  std::uint64_t files = 0;  // own files
  bool denied = false;
};

// Hands the tree to sink as the walk would; the directories below one are entered in the
// order the tree lists them.
inline void FeedTree(ReportSink& sink, const std::vector<MadeDirectory>& tree) {
  if (tree.empty()) return;
  size_t root = 0;
  for (size_t i = 0; i < tree.size(); ++i)
    if (tree[i].path.size() < tree[root].path.size()) root = i;
  const auto parentPath = [](const std::string& path) {
    const size_t slash = path.rfind('/', path.size() - 2);
    return path.substr(0, slash + 1);
  };
  std::map<std::string, std::vector<size_t>> children;
  for (size_t i = 0; i < tree.size(); ++i)
    if (i != root) children[parentPath(tree[i].path)].push_back(i);
  DirectoryIndex next = 0;
  struct Sums {
    std::uint64_t bytes = 0, files = 0;
  };
  std::function<Sums(size_t, DirectoryIndex)> walk = [&](size_t i, DirectoryIndex parent) {
    const MadeDirectory& d = tree[i];
    const DirectoryIndex index = next++;
    const std::string name = i == root
                                 ? d.path
                                 : d.path.substr(parentPath(d.path).size(),
                                                 d.path.size() - parentPath(d.path).size() - 1);
    sink.DirectoryEntered({index, parent, name});
    Sums sums{d.bytes, d.files};
    if (!d.denied)
      for (size_t child : children[d.path]) {
        const Sums below = walk(child, index);
        AddSaturating(sums.bytes, below.bytes);
        sums.files += below.files;
      }
    DirectoryRecord record;
    record.index = index;
    record.parent = parent;
    record.name = name;
    record.denied = d.denied;
    if (!d.denied) {
      record.ownBytes = d.bytes;
      record.ownFiles = d.files;
      record.subtreeBytes = sums.bytes;
      record.subtreeFiles = sums.files;
    }
    sink.DirectoryFinished(record);
    return d.denied ? Sums{} : sums;
  };
  walk(root, kNoDirectory);
}

inline Report MadeReport(int mode, const std::vector<MadeDirectory>& tree,
                         const MaskTexts& masks = {}) {
  Report report(DisplayModeOf(mode), masks);
  FeedTree(report, tree);
  return report;
}

// The saved file of the tree in the given layout; with mask 1 (and 3) set when withMasks.
inline std::string MadeSavedText(int mode, const std::vector<MadeDirectory>& tree,
                                 bool withMasks = false) {
  Report report =
      withMasks ? MadeReport(mode, tree, {".log", "", "a b", "", ""}) : MadeReport(mode, tree);
  if (withMasks) report.Sums().maskBytes = {1234567, 0, 42, 0, 0};
  return SavedTextOf(report);
}

// A report with its rows, ready to be shown, saved or printed: every line in the order of its
// display mode, or the rows given.
inline Report Ordered(Report report) {
  report.Order();
  return report;
}
inline Report WithRows(Report report, std::vector<LineRef> rows) {
  report.SetOrder(std::move(rows));
  return report;
}
inline std::unique_ptr<Report> ReadyReportOf(int mode, const std::vector<MadeDirectory>& tree,
                                             const MaskTexts& masks = {}) {
  auto report = std::make_unique<Report>(MadeReport(mode, tree, masks));
  report->Order();
  return report;
}

}  // namespace mox::test
