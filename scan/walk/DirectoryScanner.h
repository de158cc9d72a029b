// The directory walk: walks one tree depth-first and hands the report each directory it
// enters and, once the directory and everything below it are done, the record of its figures
// (ReportSink.h); meanwhile it counts every file into the sink's running file count and mask
// sums (matching the options' masks), shows progress, and asks the message pump before every
// entry and every finish whether to go on.
//
// What a file adds is the choice of the options (ScanOptions::counting), counted by the rule
// every source shares (FileTally.h): its apparent or its allocated bytes; a file with several
// names (hard links) once, at its first name in the walk's depth-first order (the files a
// directory lists before its k-th subdirectory come before that subdirectory), or at every
// name. A directory's own entry adds nothing.
//
// The walk never follows a symbolic link, never leaves the file system of its root, skips
// only "." and "..", and enters a directory once: met again under another name (a bind mount
// of a directory above or beside it, or one moved while the walk goes on), it is left out
// there, as a mount point is, so it counts once, at its first name, and the walk always ends. It
// keeps no recursion on the call stack and only a bounded number of directories open, so any depth
// is safe. Listing may happen ahead on helper threads (ListingPrefetcher); the results, the order
// of lines included, are those of the plain single-threaded walk whatever the number of threads,
// also under a low descriptor limit, which the walk fits itself to with fewer helpers and fewer
// directories kept open.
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
  // Those of them that could not be read for a reason other than permission (an I/O error,
  // no memory, no descriptor to be had however long the walk waited), each of which the walk
  // named to ScanOptions::readErrors.
  std::uint64_t failedDirectories = 0;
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
  // Threads that read listings: 0 chooses by the processors the process may run on
  // (DefaultScanThreads) and what the walk meets (more, up to 64, while listings wait on the
  // disk), 1 reads on the walking thread only.
  unsigned threads = 0;
  // Keep the pump running while a helper reads a directory the walk needs (a desktop
  // program, whose windows must repaint): the walk then leaves every directory it can to the
  // helpers and waits for it, and has a helper list every large directory it opens itself
  // (the root, or one too deep for the helpers) while the pump runs. Without it the walk
  // reads such a directory itself, which is faster for a command. Without helpers (threads
  // 1) the walk reads every directory itself all the same.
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
  // Hears of every directory below the root that could not be read for a reason other than
  // permission.
  ReadErrorSink* readErrors = nullptr;
};

// Walks the tree below path, which ends in '/'. Never throws std::bad_alloc: running out of
// memory ends the walk with outOfMemory set.
ScanTotals ScanDirectory(const std::string& path, ReportSink& report,
                         const ScanOptions& options = {});

// The number of listing threads that threads == 0 starts with: as many as the processors the
// process may run on, twice as many when they are few (up to 8), and one for one processor.
unsigned DefaultScanThreads();

}  // namespace mox
