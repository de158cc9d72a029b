// The directory walk: walks one tree depth-first and hands the report each directory it
// enters and, once the directory and everything below it are done, the record of its figures
// (ReportSink.h); meanwhile it counts every file into the sink's running file count and mask
// sums (matching the options' masks), shows progress, and asks the message pump before every
// entry whether to go on.
//
// What a file adds is the choice of the options (ScanOptions::counting), counted by the rule
// every source shares (FileTally.h): its apparent or its allocated bytes; a file with several
// names (hard links) once, at its first name in the walk's depth-first order (the files a
// directory lists before its k-th subdirectory come before that subdirectory), or at every
// name. A directory's own entry adds nothing.
//
// The walk never follows a symbolic link, never leaves the file system of its root, skips
// only "." and "..", and does not enter a directory that is one of its own ancestors (a bind
// mount), so it always ends. It keeps no recursion on the call stack and only a bounded
// number of directories open, so any depth is safe. Listing may happen ahead on helper
// threads (ListingPrefetcher); the results, the order of lines included, are those of the
// plain single-threaded walk whatever the number of threads.
//
// A consumer that wants every file (an export) gives a FileSink: only then are file names
// and their details kept in the listings, and handed over in the walk's order (FileSink.h).
#pragma once

#include <cstdint>
#include <string>

#include "scan/sinks/FileCounting.h"
#include "scan/sinks/FileSink.h"
#include "scan/sinks/ReportSink.h"
#include "scan/walk/ExcludedNames.h"
#include "scan/walk/ScanObservers.h"

namespace mox {

struct ScanTotals {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t deniedDirectories = 0;  // directories that could not be read (denied lines)
  int rootError = 0;     // the root itself could not be read: why (an errno); its denied line
                         // is then the whole report
  bool stopped = false;  // the pump answered Stop: the walk ended at once
  // Memory ran out (in the walk or in the report it fills): the walk ended at once, and the
  // report is incomplete. stopped is set too.
  bool outOfMemory = false;
  std::uint64_t directories = 0;  // directories entered
  // The first directory the walk finished whose bytes passed the largest sum (ByteSums.h):
  // its path, as the walk reaches it (ending in '/'); empty when none did. Its figures and
  // those of the directories above it show that largest sum.
  std::string largestSumPassedIn;
};

struct ScanOptions {
  ProgressSink* progress = nullptr;
  MessagePump* pump = nullptr;
  // Threads that read listings: 0 chooses by the machine, 1 reads on the walking thread only.
  unsigned threads = 0;
  // Keep the pump running while a helper reads a directory the walk needs (a desktop
  // program, whose windows must repaint): the walk then leaves every directory it can to the
  // helpers and waits for it. Without it the walk reads such a directory itself, which is
  // faster for a command.
  bool pumpWhileWaiting = false;
  // Run the helper threads at a lower priority than the walking thread, so that an interface
  // on that thread gets a processor at once when all of them are busy.
  bool helpersGiveWay = false;
  // Hands over every file and every mount point left out (FileSink.h).
  FileSink* files = nullptr;
  // What the walk counts: the masks whose byte sums it adds, and how a file counts.
  MaskTexts masks{};
  FileCounting counting{};
  // Names left out of the walk (ExcludedNames.h); none when null.
  const ExcludedNames* excluded = nullptr;
};

// Walks the tree below path, which ends in '/'. Never throws std::bad_alloc: running out of
// memory ends the walk with outOfMemory set.
ScanTotals ScanDirectory(const std::string& path, ReportSink& report,
                         const ScanOptions& options = {});

// The number of listing threads that threads == 0 chooses on this machine.
unsigned DefaultScanThreads();

}  // namespace mox
