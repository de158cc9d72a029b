// What the directory walk hands a consumer that wants every file of the tree, not only the
// sums of the report (an export, NcduExport.h): each file with its name, sizes and identity,
// and each directory the walk lists but does not enter because it is a mount point. Given in
// ScanOptions::files; without one the walk keeps no file names at all.
//
// Order of calls, all on the walking thread, interleaved with those of ReportSink.h:
//   WalkStarted(the root's device) once the root is open, before DirectoryEntered(root);
//   then for each directory, between its DirectoryEntered and its DirectoryFinished, its
//   entries in the order the walk counts them: the files its listing gives before its first
//   subdirectory (FileListed), then that subdirectory (its DirectoryEntered ...
//   DirectoryFinished, or MountPointLeftOut, or nothing when it vanished), then the files
//   before the next one, and so on, the files after its last subdirectory last; a name that
//   is excluded comes among the files (NameExcluded). So a file
//   with several names is handed over at the name that counts it first, before its later
//   names.
#pragma once

#include <cstdint>
#include <string_view>

#include "scan/sinks/ReportSink.h"

namespace mox {

struct FileEntry {
  std::string_view name;             // as listed: bytes, control bytes and all
  std::uint64_t apparentBytes = 0;   // its size
  std::uint64_t allocatedBytes = 0;  // its blocks of 512 bytes, in bytes
  std::uint64_t inode = 0;
  std::uint64_t device = 0;
  std::uint64_t links = 1;  // its names (hard links)
  bool regular = true;      // false: a symbolic link, a device, a pipe or a socket
};

class FileSink {
 public:
  virtual ~FileSink() = default;
  virtual void WalkStarted(std::uint64_t rootDevice) = 0;
  virtual void FileListed(DirectoryIndex directory, const FileEntry& file) = 0;
  // A subdirectory of parent that the walk does not enter: on another file system, or one it
  // has entered already under another name (a bind mount of a directory above or beside it).
  virtual void MountPointLeftOut(DirectoryIndex parent, std::string_view name) = 0;
  // An entry of parent (a file or a directory) whose name matches a pattern the walk leaves
  // out (ExcludedNames.h), in its place among the files. A consumer that shows nothing of
  // such names need not hear of them.
  virtual void NameExcluded(DirectoryIndex /*parent*/, std::string_view /*name*/) {}
};

}  // namespace mox
