// The export of a tree in ncdu's JSON format (version 1.2), which ncdu -f and gdu -f browse:
//   [1,2,{"progname":...,"progver":...,"timestamp":...},
//   [{"name":"/the/root","dev":...},
//   {"name":"file","asize":...,"dsize":...},
//   [{"name":"subdirectory"}, ...its items...],
//   ...]]
// one item a line. Every directory and every file has its name and both sizes, a size of 0
// left out as ncdu leaves it out (ncdu and gdu read a missing size as 0); a file with several
// names also its inode, "hlnkc" and its link count, and one that is not a regular file
// "notreg"; a directory that could not be read is marked "read_error", a mount point the walk
// does not enter is listed as "excluded":"otherfs", a name the walk's --exclude patterns
// leave out as {"name":...,"excluded":"pattern"} (as ncdu writes it), and the root carries
// its device. A directory's own entry counts nothing in a report, so directories are written
// with 0 bytes (no sizes): ncdu's totals of an export are the report's. Names are bytes: '"',
// '\' and the control characters are escaped as JSON escapes them, every other byte (invalid
// UTF-8 included) is written as it is, as ncdu itself writes names.
//
// The export streams: NcduExport is the walk's report, file and pump consumer at once
// (ReportSink.h, FileSink.h, ScanObservers.h) and writes each item as the walk (or an export
// read back) hands it over, in its depth-first order, so that the first name of a file with
// several names in the export is the one the walk counts. The root is named by the
// ExportRootName of the root's entry. It keeps no files and no directories, only a buffer of
// text; a failed write stops the walk through the pump. Caller: moxtally-report --format ncdu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "scan/sinks/FileSink.h"
#include "scan/sinks/ReportSink.h"
#include "scan/walk/DirectoryScanner.h"
#include "scan/walk/ScanObservers.h"
#include "scan/walk/TreeWalk.h"

namespace mox {

// Appends text as a JSON string, quotes included, escaping '"', '\' and the control bytes
// (0x00 to 0x1F and 0x7F); every other byte is appended as it is.
void AppendJsonString(std::string& out, std::string_view text);

// The root's name in an export: the directory's AbsoluteRoot (WalkRoot.h) without its trailing
// '/' ("/" itself stays "/").
std::string ExportRootName(std::string_view path);

struct NcduExportInfo {
  std::string programVersion;  // progver
  std::int64_t timestamp = 0;  // seconds since the epoch
};

class NcduExport final : public ReportSink, public FileSink, public MessagePump {
 public:
  // write takes the text in pieces and returns false once a write failed.
  NcduExport(NcduExportInfo info, std::function<bool(std::string_view)> write);

  ReportSums& Sums() override { return sums_; }
  void WalkStarted(std::uint64_t rootDevice) override;
  void DirectoryEntered(const DirectoryEntry& entry) override;
  void FileListed(DirectoryIndex directory, const FileEntry& file) override;
  void MountPointLeftOut(DirectoryIndex parent, std::string_view name) override;
  void NameExcluded(DirectoryIndex parent, std::string_view name) override;
  void DirectoryFinished(const DirectoryRecord& record) override;
  // Stop once a write has failed.
  PumpResult PumpMessages() override { return failed_ ? PumpResult::Stop : PumpResult::GoOn; }

  // Writes what is still buffered; false when a write failed (now or before).
  bool Flush();

 private:
  void CloseInfo();
  void WriteSoon();

  NcduExportInfo info_;
  std::function<bool(std::string_view)> write_;
  ReportSums sums_;
  std::string out_;
  std::uint64_t rootDevice_ = 0;
  bool infoOpen_ = false;  // the info object of the directory entered last is not closed yet
  bool failed_ = false;
};

struct NcduExportResult {
  ScanTotals totals;
  bool writeFailed = false;
};

// Walks the tree below root (ending in '/') with walk and options (its progress and threads;
// the export is the pump and the file sink) and writes the export through write. Nothing is
// written when the root cannot be read (totals.rootError) or memory runs out
// (totals.outOfMemory) before the first piece is due.
NcduExportResult ExportTree(const std::string& root, NcduExportInfo info, ScanOptions options,
                            const std::function<bool(std::string_view)>& write,
                            const TreeWalk& walk = ScanDirectory);

}  // namespace mox
