// Rank 0's half of the job's walk: the directories the ranks listed come in any order, and
// this hands the report (and the export's file sink, and the progress line) exactly the calls
// the engine's single-threaded walk makes, in its depth-first order (ReportSink.h, FileSink.h,
// ScanObservers.h): each directory entered once its parent's listing has reached it, its files
// counted group by group between its subdirectories, a file with several names at the first
// of them in that order (rank 0 alone decides, by device and inode), its record once
// everything below it is finished; the calls themselves are those of the engine's walk
// (WalkRecords.h). A directory whose listing has not come yet holds the walk where it is; the
// ones that came early wait, as their bytes, until the walk reaches them.
//
// Used by Job on rank 0, which gives it every directory's bytes (ListedDirectory.h) as they
// come and calls Advance after each batch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ListedDirectory.h"
#include "scan/walk/DirectoryScanner.h"
#include "scan/walk/WalkRecords.h"

namespace mox::mpi {

class WalkReplay {
 public:
  enum class State {
    Waiting,   // for a directory that has not come yet
    Finished,  // the root is finished
    Stopped,   // the pump answered Stop (an export whose write failed)
    Damaged,   // a directory's bytes were not as a rank writes them
  };

  // Shows the root being entered, as the walk does before it opens it.
  WalkReplay(const std::string& root, ReportSink& report, const ScanOptions& options);

  // The root could not be read (error, an errno): its denied line is the whole report.
  void RootUnreadable(int error);
  // The root was read on device, with these bytes (its id is FirstId(0)).
  void RootRead(std::uint64_t device, std::string bytes);
  // A directory listed by some rank.
  void Add(DirectoryId id, std::string_view bytes);
  // Goes as far as the directories that have come allow.
  State Advance();

  const ScanTotals& Totals() const { return totals_; }
  // Directories that came before the walk reached them, kept until it does.
  size_t WaitingCount() const { return waiting_.size(); }

 private:
  struct Frame {
    Frame(DirectoryIndex index, size_t pathLength, std::unique_ptr<std::string> bytes)
        : index(index), pathLength(pathLength), bytes(std::move(bytes)), reader(*this->bytes) {}
    DirectoryIndex index;
    size_t pathLength;
    std::unique_ptr<std::string> bytes;  // where reader reads; it stays put when frames move
    DirectoryReader reader;
    size_t next = 0;  // the next subdirectory to enter
    bool groupCounted = false;
    std::string_view nextName;  // that subdirectory's name, once its group is counted
    std::uint64_t ownBytes = 0, ownFiles = 0;
    std::uint64_t childBytes = 0, childFiles = 0;
  };

  bool CountGroup(Frame& frame);
  // Enters the next subdirectory of the last frame; false while its directory has not come.
  bool EnterNext(bool& stopped);
  void PushFrame(std::string bytes, DirectoryIndex index);
  void FinishDirectory();

  MessagePump* const pump_;
  FileSink* const files_;
  std::string path_;  // the directory being walked, ending in '/'
  std::vector<Frame> frames_;
  std::unordered_map<DirectoryId, std::string> waiting_;
  std::vector<LinkedFile> linked_;  // the group's files with several names, read
  ScanTotals totals_;
  WalkRecords records_;
};

}  // namespace mox::mpi
