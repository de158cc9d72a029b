// A report's lines in an order (ReportOrder.h), made when they are read: the text of a line is
// formatted from its directory's figures and path (ReportLayout.h) at the moment it is asked
// for, and nothing keeps it. The report window reads the rows it draws, the saved file and the
// printed report read every row in turn.
//
// Paths are built from the model's names. Rows read one after another share the part of their
// paths they have in common (PathCursor keeps the last path and changes only where the next
// one parts from it), so reading a report in path order costs its text, not its depth. Sorted
// by size, rows seldom share much of their paths; the saved file's writer then builds a path
// from its parent's, kept from a row before (PathOfRememberingParents).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/model/ReadSoon.h"
#include "scan/model/Report.h"
#include "scan/model/ReportLayout.h"
#include "scan/model/ReportModel.h"

namespace mox {

class PathCursor {
 public:
  explicit PathCursor(const ReportModel& model) : model_(&model) {}
  // The path of directory as lines show it; valid until the next call.
  std::string_view PathOf(DirectoryIndex directory);
  // Takes the memory the longest path of the model needs at once.
  void Reserve(size_t longestPath, size_t depth);

  // PathOf for a reader whose rows seldom follow one another in the tree (sorted by size),
  // where climbing to the root for each costs a fetch of every ancestor from memory: the
  // paths of the parents of recent rows are kept, short ones only, in a table of fixed size
  // (half a MiB), and a directory whose parent's path is there is given that path and its own
  // name, without reading its ancestors.
  std::string_view PathOfRememberingParents(DirectoryIndex directory);
  // Takes the table PathOfRememberingParents keeps (its first call does otherwise).
  void ReserveRememberedParents();

 private:
  static constexpr size_t kRememberedParents = 1 << 12;
  static constexpr size_t kRememberedPathLength = 120;
  struct RememberedParent {
    DirectoryIndex directory = kNoDirectory;
    std::uint32_t length = 0;
    char path[kRememberedPathLength];
  };

  const ReportModel* model_;
  std::string path_;
  std::vector<DirectoryIndex> chain_;  // the directories of path_, the root first
  std::vector<size_t> ends_;           // where each one's part of path_ ends
  std::vector<DirectoryIndex> climb_;
  std::vector<RememberedParent> parents_;
};

// The path of directory as the file system names it, for acting on it (opening, scanning): a
// walk's names as they were listed (control bytes and all), a saved report's as the file
// writes them.
std::string FileSystemPathOf(const ReportModel& model, DirectoryIndex directory);

class ReportLines {
 public:
  // rows is read as it is when a row is read: it may grow or be replaced meanwhile.
  ReportLines(const ReportModel& model, const std::vector<LineRef>& rows, DisplayMode displayMode)
      : model_(model), rows_(rows), displayMode_(displayMode), cursor_(model) {}
  // The report's rows in its mode, as they are now (a new order or mode wants new lines).
  explicit ReportLines(const Report& report)
      : ReportLines(report.Model(), report.Rows(), report.Mode()) {}

  const ReportModel& Model() const { return model_; }
  DisplayMode Mode() const { return displayMode_; }
  size_t Size() const { return rows_.size(); }
  LineFigures Figures(size_t row) const { return FiguresOf(model_, rows_[row], displayMode_); }

  // Takes at once all the memory reading any row will take, so that reading every row then
  // allocates nothing (a writer that has begun to write must not run out of memory). Returns
  // the length of the longest line, which no saved record exceeds.
  size_t ReserveForAllRows();

  // The row's line; valid until the next call.
  const ReportLine& At(size_t row);
  // Appends the row's saved record (no line end).
  void AppendSavedRecord(size_t row, std::string& out);
  // The path of the row's directory as lines show it; valid until the next call.
  std::string_view PathOf(size_t row) { return cursor_.PathOf(rows_[row].Directory()); }

  // A reader going through the rows in turn asks for the ones it will read soon: a sorted
  // report visits its directories in no order of memory, and waiting for each costs more than
  // making its line. Asks for the directory kReadAhead rows on (both cache lines of its
  // record, which most often lies across two), and for the name of the one half as far (whose
  // directory has come in by then).
  static constexpr size_t kReadAhead = 32;
  void ReadAhead(size_t row) const {
    if (row + kReadAhead < rows_.size()) {
      const ReportModel::Directory* record = &model_.At(rows_[row + kReadAhead].Directory());
      ReadSoon(record);
      ReadSoon(reinterpret_cast<const char*>(record + 1) - 1);
    }
    if (row + kReadAhead / 2 < rows_.size())
      ReadSoon(model_.At(rows_[row + kReadAhead / 2].Directory()).name);
  }

 private:
  const ReportModel& model_;
  const std::vector<LineRef>& rows_;
  DisplayMode displayMode_;
  PathCursor cursor_;
  ReportLine line_;
};

}  // namespace mox
