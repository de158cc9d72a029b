// A directory as a rank hands it to rank 0: what became of it when the rank opened it and,
// when it was read, its listing as the engine's listing code (scan/walk/DirectoryListing.h)
// made it: its subdirectories' names in listing order, and between them the groups of files
// the walk counts (their number, bytes and mask sums), each group's files with several names
// (their identity, for rank 0 to count each once in the walk's order) and, for a walk that
// hands over every file (an export), the files one by one, and the names it leaves out. The
// subdirectories are numbered from firstChild on, in listing order: those are the numbers their own
// records carry.
//
// Devices: every rank's file system numbers its devices in its own way (a network file
// system's device number is the client's), so a rank writes the device of its root as rank
// 0's, and rank 0 sees one device for the one file system. Other devices (a file bind-mounted
// over a file) are written as they are.
//
// Written by AppendDirectory on any rank; read back in the same order by DirectoryReader on
// rank 0 (WalkReplay), one group and one name at a time, so rank 0 needs no more memory than
// the bytes themselves.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "WireFormat.h"
#include "scan/sinks/FileSink.h"
#include "scan/walk/DirectoryListing.h"

namespace mox::mpi {

// Numbers of directories: the rank that numbered it in the top bits, then its own count, so
// ranks number the subdirectories they list without asking anyone.
using DirectoryId = std::uint64_t;
constexpr DirectoryId FirstId(int rank) {
  return static_cast<DirectoryId>(rank) << 40;
}

enum class DirectoryOutcome : std::uint8_t {
  Read,        // listed: the listing follows
  Unreadable,  // could not be opened or read: a denied line
  MountPoint,  // another file system, or a bind mount of a directory above: left out
  Gone,        // vanished since its parent was listed, or no longer a directory: left out
};

// Rank 0's devices for this rank's root device (both as stat gives it and in the kernel's 32
// bits, as a listing keeps a linked file's).
struct DeviceTranslation {
  std::uint64_t own = 0, job = 0;
  std::uint32_t ownKernel = 0, jobKernel = 0;
  DeviceTranslation() = default;
  DeviceTranslation(dev_t ownDevice, std::uint64_t jobDevice);
};

// Appends the directory id: its outcome and, for Read, listing.
void AppendDirectory(std::string& out, DirectoryId id, DirectoryOutcome outcome,
                     const Listing* listing = nullptr, DirectoryId firstChild = 0,
                     const DeviceTranslation& devices = {});

// Splits a batch (directories appended one after the other) into its directories; calls
// take(id, bytes) for each. false when the batch is damaged.
template <typename Take>
bool SplitBatch(std::string_view batch, Take&& take) {
  WireReader reader(batch);
  while (!reader.AtEnd()) {
    const DirectoryId id = reader.Number();
    const std::string_view bytes = reader.Text();
    if (!reader.Ok() || bytes.empty()) return false;
    take(id, bytes);
  }
  return true;
}

// Reads one directory's bytes (as SplitBatch gives them) in the order they were written: the
// head, then for each group its sums, its linked files and its kept files, and the name of the
// subdirectory after it (all but the last group).
class DirectoryReader {
 public:
  explicit DirectoryReader(std::string_view bytes);
  DirectoryOutcome Outcome() const { return outcome_; }
  size_t SubdirectoryCount() const { return subdirectories_; }
  DirectoryId FirstChild() const { return firstChild_; }
  bool HasMasks() const { return masks_; }

  // The next group's files and bytes, and its mask sums when HasMasks.
  void GroupSums(FileGroup& group, MaskSums& masks);
  // Then its files with several names: their number, and each in turn.
  size_t LinkedCount() { return static_cast<size_t>(reader_.Number()); }
  LinkedFile Linked();
  // Then its files one by one: their number, and each in turn (one whose name is excluded
  // by its name alone).
  size_t FileCount() { return static_cast<size_t>(reader_.Number()); }
  FileEntry File(bool& excluded);
  // Then, but after the last group, the name of the subdirectory that follows it.
  std::string_view SubdirectoryName() { return reader_.Text(); }

  // False once the bytes ran out or held something out of place.
  bool Ok() const { return reader_.Ok() && valid_; }

 private:
  WireReader reader_;
  DirectoryOutcome outcome_ = DirectoryOutcome::Gone;
  size_t subdirectories_ = 0;
  DirectoryId firstChild_ = 0;
  bool masks_ = false;
  bool valid_ = true;
};

}  // namespace mox::mpi
